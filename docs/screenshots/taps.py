#!/usr/bin/env python3
"""Writes a --script file of taps on buttons found by name in the game's own state dump, so the
screenshot scripts follow the buttons wherever the layout puts them.

usage: taps.py GECKO OUT.json 'GAME OPTIONS' NAME[#N]@FRAME [NAME[#N]@FRAME ...]

Each button is looked up in a headless dump taken at its frame, with the game options given and
the taps before it played, and tapped at its centre on that frame. The button chosen is the last
one of that name a tap reaches (an overlay's over the screen under it), or with #N the N-th of
them in the dump's order (BuyUpgradeButton#1: the first row's)."""
import json
import os
import shlex
import subprocess
import sys
import tempfile


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    gecko, out, options, wanted = sys.argv[1], sys.argv[2], shlex.split(sys.argv[3]), sys.argv[4:]
    taps = []
    with tempfile.TemporaryDirectory() as work:
        script, dump = os.path.join(work, "taps.json"), os.path.join(work, "dump.json")
        for item in wanted:
            name, _, frame = item.rpartition("@")
            frame = int(frame)
            name, _, nth = name.partition("#")
            with open(script, "w") as f:
                json.dump(taps, f)
            subprocess.run([gecko, "--headless", *options, "--script", script, "--frames", str(frame),
                            "--dump-state", dump], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            with open(dump) as f:
                buttons = [b for b in json.load(f)["buttons"] if b["name"] == name]
            reached = [b for b in buttons if b.get("reachable", True)] or buttons
            if not reached:
                sys.exit(f"taps.py: no button '{name}' on screen at frame {frame} ({' '.join(options)})")
            if nth and not 1 <= int(nth) <= len(reached):
                sys.exit(f"taps.py: no button '{name}' number {nth} at frame {frame} ({len(reached)} of them)")
            b = reached[int(nth) - 1] if nth else reached[-1]
            taps.append({"frame": frame, "x": b["x"] + b["w"] // 2, "y": b["y"] + b["h"] // 2})
    with open(out, "w") as f:
        json.dump(taps, f)


if __name__ == "__main__":
    main()
