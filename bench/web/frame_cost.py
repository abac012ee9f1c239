#!/usr/bin/env python3
"""The browser build's figures on the emulated phone: the compressed download, the first frame
after navigation, and the main loop's own time per frame (p50/p95) under 4x CPU throttling on a
story stage played by the bot. Needs build/ and build-web/ (scripts/web.sh).

bench/web/frame_cost.py [STAGE]  (the stage number, as --pref STAGE_INDEX takes it: 1 to 4; default 4, the
heaviest)"""
import glob
import json
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
import test_web as t  # noqa: E402


def main():
    stage = sys.argv[1] if len(sys.argv) > 1 else "4"
    gz = sum(os.path.getsize(f) for f in glob.glob(os.path.join(t.PLAY, "*.gz")))
    server = t.Server(tempfile.mkdtemp(prefix="gecko-web-bench-"))
    phone = t.Phone()
    try:
        phone.open_game(server.url + "/play/?sw=0")
        first = phone.js("return geckoFirstFrameAt")
        phone.open_game(server.url + "/play/?sw=0&arg=--story&arg=--autoplay&arg=--pref&arg=STAGE_INDEX=" + stage)
        phone.cdp("Emulation.setCPUThrottlingRate", {"rate": 4})
        time.sleep(3)
        phone.js("Module.geckoFrameCosts = []")
        time.sleep(15)
        costs = sorted(phone.js("return Module.geckoFrameCosts"))
        state = phone.state()
        phone.cdp("Emulation.setCPUThrottlingRate", {"rate": 1})
    finally:
        phone.close()
        server.stop()
    pct = lambda p: costs[min(len(costs) - 1, int(p * len(costs)))]  # noqa: E731
    figures = {"download_compressed_bytes": gz, "first_frame_ms": round(first),
               "stage": state["stage"], "frames": len(costs), "frame_ms_p50_4x": round(pct(0.5), 2),
               "frame_ms_p95_4x": round(pct(0.95), 2), "frame_ms_max_4x": round(costs[-1], 2)}
    print(json.dumps(figures, indent=2))


if __name__ == "__main__":
    main()
