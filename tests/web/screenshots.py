"""Pictures of the browser game on the emulated phone (412x915 CSS pixels at 2.625, touch) into
docs/screenshots/web/: the menu, the story's play, an endless run and the pause screen. Taps go
where the state dump puts the buttons, as a player's finger would.

Run: /usr/bin/python3 tests/web/screenshots.py (after scripts/web.sh and the desktop build)."""
import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Phone  # noqa: E402
from test_web import ROOT, Server  # noqa: E402

OUT = os.path.join(ROOT, "docs", "screenshots", "web")


def wait_for(phone, predicate, what, timeout=60.0):
    end = time.time() + timeout
    while time.time() < end:
        s = phone.state()
        if predicate(s):
            return s
        time.sleep(0.2)
    raise SystemExit("screenshots: no " + what + " (screens " + str(phone.state()["screens"]) + ")")


def tap_button(phone, name):
    s = wait_for(phone, lambda s: any(b["name"] == name and b["reachable"] for b in s["buttons"]), name)
    b = next(b for b in s["buttons"] if b["name"] == name and b["reachable"])
    scale = phone.js("return canvas.width / canvas.clientWidth")
    phone.tap((b["x"] + b["w"] / 2) / scale, (b["y"] + b["h"] / 2) / scale)


def main():
    os.makedirs(OUT, exist_ok=True)
    server = Server(tempfile.mkdtemp(prefix="gecko-web-shots-"))
    phone = Phone()
    try:
        url = server.url + "/play/?fullscreen=0&sw=0"
        phone.open_game(url)
        time.sleep(1.5)  # the menu's entrance settles
        phone.screenshot(os.path.join(OUT, "menu.png"))

        phone.open_game(url + "&arg=--story")
        wait_for(phone, lambda s: s["scene"] == "GameplayScene" and s["player"] is not None, "story play")
        time.sleep(2.5)
        for x in (300, 110, 300):  # a few hops into the stage
            phone.tap(x, 500)
            time.sleep(0.9)
        phone.screenshot(os.path.join(OUT, "story.png"))
        tap_button(phone, "PauseButton")
        wait_for(phone, lambda s: any("Pause" in x for x in s["screens"]), "pause screen")
        time.sleep(0.8)
        phone.screenshot(os.path.join(OUT, "pause.png"))

        phone.open_game(url + "&arg=--endless&arg=1")
        wait_for(phone, lambda s: s["scene"] == "GameplayScene" and s["player"] is not None, "endless play")
        time.sleep(2.0)
        for x in (300, 110, 300, 110):
            phone.tap(x, 500)
            time.sleep(0.7)
        phone.screenshot(os.path.join(OUT, "endless.png"))
    finally:
        phone.close()
        server.stop()
    print("screenshots: " + OUT)


if __name__ == "__main__":
    main()
