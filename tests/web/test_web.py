"""The browser game on an emulated phone (412x915 CSS pixels at 2.625, touch), served by a
gecko-server that each test class starts on a free loopback port with --web build-web/play.

Run: tests/web/run.sh (after scripts/web.sh and the desktop build). Figures go to
build-web/figures.json."""
import json
import os
import re
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Phone  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.environ.get("GECKO_BUILD_DIR", os.path.join(ROOT, "build"))
WEB = os.environ.get("GECKO_WEB_BUILD_DIR", os.path.join(ROOT, "build-web"))
PLAY = os.path.join(WEB, "play")
SERVER = os.path.join(BUILD, "src", "server", "gecko-server")
DESKTOP = os.path.join(BUILD, "gecko")
SHOTS = os.path.join(WEB, "screenshots")
FIGURES = os.path.join(WEB, "figures.json")
KEY_SETTINGS = os.path.join(ROOT, "data", "Config", "LeaderboardSettings.json")


def record(name, value):
    figures = {}
    if os.path.exists(FIGURES):
        with open(FIGURES) as f:
            figures = json.load(f)
    figures[name] = value
    with open(FIGURES, "w") as f:
        json.dump(figures, f, indent=2, sort_keys=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """gecko-server on loopback with the browser game; stopped by stop()."""

    def __init__(self, folder, port=None, extra=()):
        self.folder = folder
        self.port = port or free_port()
        self.log = open(os.path.join(folder, "server.log"), "ab")
        self.proc = subprocess.Popen(
            [SERVER, "--db", os.path.join(folder, "board.db"), "--host", "127.0.0.1", "--port", str(self.port),
             "--app-key-settings", KEY_SETTINGS, "--web", PLAY, "--insecure-scores"] + list(extra),
            stdout=self.log, stderr=subprocess.STDOUT)
        self.url = "http://127.0.0.1:%d" % self.port
        end = time.time() + 20
        while time.time() < end:
            try:
                urllib.request.urlopen(self.url + "/v1/health", timeout=1).read()
                return
            except (urllib.error.URLError, ConnectionError):
                time.sleep(0.1)
        self.stop()
        raise AssertionError("gecko-server did not start")

    def get(self, path, headers=None):
        req = urllib.request.Request(self.url + path, headers=headers or {})
        try:
            with urllib.request.urlopen(req, timeout=10) as r:
                return r.status, dict(r.headers), r.read()
        except urllib.error.HTTPError as e:
            return e.code, dict(e.headers), e.read()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.log.close()


def png_pixels(path):
    """(width, height, rows of RGB(A) bytes) of a PNG, without outside libraries."""
    with open(path, "rb") as f:
        data = f.read()
    pos, chunks, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            chunks += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(chunks), width * channels, [], bytearray(width * channels)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, channels, rows


def distinct_colours(path, step=7):
    w, h, ch, rows = png_pixels(path)
    seen = set()
    for y in range(0, h, step):
        row = rows[y]
        for x in range(0, w, step):
            seen.add(bytes(row[x * ch:x * ch + 3]))
    return len(seen)


class PhoneCase(unittest.TestCase):
    """One server and one phone for the class; each test opens the page it needs."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="gecko-web-test-")
        cls.server = Server(cls.dir)
        cls.phone = Phone()
        os.makedirs(SHOTS, exist_ok=True)

    @classmethod
    def tearDownClass(cls):
        cls.phone.close()
        cls.server.stop()

    def open(self, query=""):
        self.phone.open_game(self.server.url + "/play/" + query)

    def until(self, predicate, timeout=60.0, what="the game"):
        end = time.time() + timeout
        while time.time() < end:
            s = self.phone.state()
            if predicate(s):
                return s
            time.sleep(0.2)
        self.fail("timed out waiting for " + what + ": screens " + str(s["screens"]) + ", scene " + s["scene"] +
                  "\n" + self.phone.console()[-1500:])

    def button(self, name, timeout=30.0):
        """The centre of a button of the state dump, in CSS pixels of the page: where the player
        sees it, so a tap there must press it."""
        s = self.until(lambda s: any(b["name"] == name and b["reachable"] for b in s["buttons"]), timeout,
                       "the button " + name)
        b = next(b for b in s["buttons"] if b["name"] == name and b["reachable"])
        scale = self.phone.js("return canvas.width / canvas.clientWidth")
        return ((b["x"] + b["w"] / 2) / scale, (b["y"] + b["h"] / 2) / scale)

    def tap_button(self, name):
        self.phone.tap(*self.button(name))


class ServedFiles(PhoneCase):
    def test_play_folder_is_served_with_its_types_compression_and_policy(self):
        status, h, body = self.server.get("/play/")
        self.assertEqual(status, 200)
        self.assertIn("text/html", h["Content-Type"])
        csp = h["Content-Security-Policy"]
        self.assertIn("'wasm-unsafe-eval'", csp)
        self.assertNotIn("http", csp, "nothing may load from another origin")
        self.assertNotIn("unsafe-inline", csp)
        status, h, body = self.server.get("/play/gecko.wasm", {"Accept-Encoding": "gzip"})
        self.assertEqual((status, h["Content-Type"], h.get("Content-Encoding")), (200, "application/wasm", "gzip"))
        self.assertEqual(zlib.decompress(body, 31)[:4], b"\0asm")
        status, h, body = self.server.get("/play/gecko.wasm")
        self.assertEqual(body[:4], b"\0asm", "a client without gzip gets the plain file")
        status, h2, _ = self.server.get("/play/gecko.js", {"If-None-Match": self.server.get("/play/gecko.js")[1]["ETag"]})
        self.assertEqual(status, 304)
        for path in ("/play/nothing.js", "/play/..%2Fserver.log", "/play/%2e%2e/board.db", "/play/sub/index.html"):
            self.assertEqual(self.server.get(path)[0], 404, path)
        status, _, page = self.server.get("/")
        self.assertIn(b'href="/play/"', page, "the board page links to the game")

    def test_manifest_makes_it_installable_in_portrait(self):
        m = json.loads(self.server.get("/play/manifest.webmanifest")[2])
        self.assertEqual((m["display"], m["orientation"]), ("standalone", "portrait"))
        for icon in m["icons"]:
            status, h, body = self.server.get("/play/" + icon["src"])
            self.assertEqual((status, h["Content-Type"], body[:8]), (200, "image/png", b"\x89PNG\r\n\x1a\n"))


class MenuAndTouch(PhoneCase):
    def test_1_menu_is_drawn_crisp_on_the_phone(self):
        start = time.time()
        self.open()
        first_frame = self.phone.js("return geckoFirstFrameAt")
        record("first_frame_ms_after_navigation", round(first_frame))
        s = self.phone.state()
        self.assertEqual(s["scene"], "Main_Game_Menu_Screen")
        self.assertEqual(s["screens"], ["MainMenu"])
        w, h = self.phone.js("return [canvas.width, canvas.height]")
        self.assertEqual((w, h), (int(412 * 2.625), int(915 * 2.625)), "the canvas has the phone's real pixels")
        # The page's loading card fades out over the first frames: the picture is read once it is gone.
        self.phone.wait("return getComputedStyle(document.getElementById('loading')).opacity === '0'",
                        10, "the loading card to fade out")
        shot = self.phone.screenshot(os.path.join(SHOTS, "menu.png"))
        self.assertGreater(distinct_colours(shot), 200, "the menu is drawn, not a blank or flat canvas")
        # The dump's Play button is where the picture shows it (the green button, not the forest).
        play = next(b for b in s["buttons"] if b["name"] == "PlayButton")
        _, _, ch, rows = png_pixels(shot)
        px = play["x"] + play["w"] // 6  # beside the label, on the button's face
        r, g, b = rows[play["y"] + play["h"] // 2][px * ch:px * ch + 3]
        self.assertTrue(g > r + 40 and g > b + 40, "no Play button at the dump's place: %s" % ((r, g, b),))
        self.assertLess(first_frame, 10000, "first frame %.0f ms after navigation" % first_frame)
        self.assertFalse(self.phone.js("return document.scrollingElement.scrollHeight > innerHeight"))
        print("first frame %.0f ms after navigation (%.1f s to load in the test)" % (first_frame, time.time() - start))

    def test_2_taps_start_the_story_move_the_gecko_and_a_reload_keeps_progress(self):
        self.open()
        fresh = self.phone.state()["preferences"]
        # (Headless Chromium grants sound without a gesture; a phone's browser waits for the tap.)
        self.tap_button("PlayButton")
        self.assertEqual(self.phone.js("return geckoAudioState()"), "running", "Web Audio plays after the first tap")
        # The tap's gesture takes the page fullscreen; the portrait lock is asked for once it is
        # (headless Chromium has no screen to turn and refuses it: a phone's browser decides).
        lock = self.phone.wait("return geckoScreenLock.portrait !== 'not asked' && geckoScreenLock", 5, "fullscreen")
        self.assertEqual(lock["fullscreen"], "granted")
        self.assertTrue(self.phone.js("return document.fullscreenElement === document.documentElement"))
        self.assertRegex(lock["portrait"], "^(locked|refused: .+)$")
        self.assertEqual(self.phone.js("return [canvas.clientWidth, canvas.clientHeight]"), [412, 915],
                         "fullscreen, the canvas still fills the screen")
        record("portrait_lock_in_headless_chromium", lock["portrait"])
        sound = self.phone.state()["sound"]
        self.assertNotEqual(sound["backend"], "null", "the game's sound goes to SDL_mixer on Web Audio")
        self.assertTrue(sound["music"], "the menu's music plays")
        # The first play opens with the story's cutscene: taps lead through it to the play.
        end = time.time() + 60
        time.sleep(0.5)
        s = self.phone.state()
        self.assertIn("CutscenePanel", s["screens"], "the first tap on Play opens the story's cutscene")
        while s["scene"] != "GameplayScene" or s["player"] is None:
            self.assertLess(time.time(), end, "no play after the cutscene: " + str(s["screens"]))
            nxt = [b for b in s["buttons"] if b["name"] == "CutsceneNextButton" and b["reachable"]]
            if nxt:
                self.phone.tap(*self.button("CutsceneNextButton"))
            time.sleep(0.7)
            s = self.phone.state()
        # Past any tutorial: taps on the right half until the gecko has left its start node and
        # the stored progress has moved on from a fresh game's.
        kept = ["Money", "TotalMoney", "DISTANCE_RECORD", "REMAINING_LIFE", "STAGE_INDEX", "LEVEL_INDEX"]
        start_node = s["player"]["node"]
        end = time.time() + 90
        while s["player"]["node"] == start_node or all(s["preferences"].get(k) == fresh.get(k) for k in kept):
            self.assertLess(time.time(), end, "no progress: " + json.dumps(s["player"]) + json.dumps(s["preferences"]))
            self.phone.tap(330 if int(time.time() * 2) % 3 else 90, 500)
            time.sleep(0.8)
            s = self.phone.state()
        self.phone.screenshot(os.path.join(SHOTS, "play.png"))
        before = self.phone.state()["preferences"]
        stage = self.phone.state()["stage"]
        # Saved through to IndexedDB before the tab goes.
        self.phone.wait("return !!Module.geckoDataSaved", 10, "the data folder's save")
        self.phone.driver.refresh()
        self.phone.wait("return !!window.geckoFirstFrameAt", 90, "the game after the reload")
        after = self.phone.state()["preferences"]
        for key in kept:
            self.assertEqual(after.get(key), before.get(key), key + " after the reload")
        self.assertNotEqual(stage, 0)

    def test_3_hiding_the_page_pauses_and_the_pause_screen_waits_on_return(self):
        self.open("?arg=--story")
        self.until(lambda s: s["scene"] == "GameplayScene" and s["timeScale"] == 1, what="the play")
        self.phone.js("""Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
                         document.dispatchEvent(new Event('visibilitychange'));""")
        s = self.phone.state()
        self.assertEqual(s["timeScale"], 0, "hidden, the play stands still")
        self.phone.js("""Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'visible'});
                         document.dispatchEvent(new Event('visibilitychange'));""")
        time.sleep(0.5)
        s = self.phone.state()
        self.assertEqual(s["timeScale"], 0, "back on the page, the game waits for the player")
        self.assertTrue(any("Pause" in x for x in s["screens"]), s["screens"])
        self.phone.screenshot(os.path.join(SHOTS, "paused.png"))


class EndlessOnTheServer(PhoneCase):
    def test_an_endless_run_posts_its_score_to_the_server_that_served_the_page(self):
        # No shield: quick taps run the gecko into the first enemy in its way.
        self.open("?arg=--endless&arg=1&arg=--pref&arg=REMAINING_LIFE=0&arg=--pref&arg=REMAINING_POWER_CHARGE=0")
        end = time.time() + 120
        s = self.phone.state()
        while not (s["endless"]["distance"] > 0 and s["gameOver"]):
            self.assertLess(time.time(), end, "the run never ended: " + json.dumps(s["endless"]))
            self.phone.tap(330 if int(time.time() * 3) % 2 else 90, 500)
            time.sleep(0.25)
            s = self.phone.state()
        distance = s["endless"]["distance"]
        # The board page of the server that served the game lists the run (the API's reads
        # need a player's session).
        end = time.time() + 30
        while True:
            page = self.server.get("/")[2].decode()
            rows = re.findall(r'<td class="rank">1\.</td>.*?</tr>', page, re.S)
            if rows or time.time() > end:
                break
            time.sleep(0.5)
        self.assertTrue(rows, "nothing on the server's board:\n" + page[-1500:] + self.phone.console()[-1500:])
        self.assertIn('<td class="value">%d<' % distance, rows[0], "the board's first row is the run's distance")


class Offline(PhoneCase):
    def test_the_installed_game_starts_without_its_server(self):
        self.open()
        self.phone.wait("return navigator.serviceWorker.controller !== null || (location.reload(), false)", 30,
                        "the service worker's control")
        self.phone.wait("return !!window.geckoFirstFrameAt", 90, "the game under its service worker")
        port = self.server.port
        self.server.stop()
        self.assertRaises(Exception, urllib.request.urlopen, "http://127.0.0.1:%d/play/" % port, timeout=2)
        self.phone.driver.refresh()
        self.phone.wait("return !!window.geckoFirstFrameAt", 90, "the game offline")
        self.assertEqual(self.phone.state()["scene"], "Main_Game_Menu_Screen")
        self.phone.screenshot(os.path.join(SHOTS, "offline.png"))

    @classmethod
    def tearDownClass(cls):
        cls.phone.close()


class StoreAway(unittest.TestCase):
    """The board's Redis stands still for a moment: the server answers 503 with Retry-After and
    the game in the page asks again after the wait instead of failing its login."""

    def test_a_503_is_waited_out_and_asked_again(self):
        folder = tempfile.mkdtemp(prefix="gecko-web-503-")
        port = free_port()
        redis = subprocess.Popen(["redis-server", "--port", str(port), "--bind", "127.0.0.1", "--save", "",
                                  "--appendonly", "no", "--dir", folder], stdout=subprocess.DEVNULL)
        server = phone = None
        try:
            time.sleep(0.5)
            server = Server(folder, extra=["--redis", "127.0.0.1:%d" % port, "--redis-timeout-ms", "300"])
            phone = Phone()
            redis.send_signal(signal.SIGSTOP)
            phone.open_game(server.url + "/play/?sw=0")
            time.sleep(3)  # the first answer was a 503; the game waits the 2 s the server asks for
            redis.send_signal(signal.SIGCONT)
            end = time.time() + 20
            while "Successful login" not in phone.console() and time.time() < end:
                time.sleep(0.3)
            console = phone.console()
            self.assertIn("Successful login", console, console[-1500:])
            with open(os.path.join(folder, "server.log")) as f:
                logins = [json.loads(l)["status"] for l in f if l.startswith("{") and "/v1/auth/custom" in l]
            self.assertIn(503, logins)
            self.assertEqual(logins[-1], 200, logins)
            self.assertLessEqual(len(logins), 4, "at most three more attempts: %s" % logins)
        finally:
            redis.send_signal(signal.SIGCONT)
            if phone:
                phone.close()
            if server:
                server.stop()
            redis.terminate()
            redis.wait(10)


class LoadingScreen(PhoneCase):
    def test_progress_counts_the_code_the_wasm_and_the_content(self):
        # A phone's link (about 30 Mbit/s): the download takes long enough to be seen in steps.
        self.phone.cdp("Network.enable")
        self.phone.cdp("Network.emulateNetworkConditions",
                       {"offline": False, "latency": 20, "downloadThroughput": 4e6, "uploadThroughput": 1e6})
        try:
            self.open("?sw=0")
        finally:
            self.phone.cdp("Network.emulateNetworkConditions",
                           {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        loading = self.phone.js("return geckoLoading")
        wire = {}
        for f in ("gecko.js", "gecko.wasm", "gecko.data"):
            status, h, body = self.server.get("/play/" + f, {"Accept-Encoding": "gzip"})
            wire[f] = len(body)
        self.assertEqual(sorted(loading["files"]), sorted(wire))
        for f, size in wire.items():
            self.assertAlmostEqual(loading["files"][f], size, delta=1, msg=f + " counted whole")
        self.assertAlmostEqual(loading["total"], sum(wire.values()), delta=1)
        steps = loading["steps"]
        self.assertEqual(steps, sorted(steps), "the bar only moves forward")
        self.assertEqual(steps[-1], 100)
        self.assertGreater(len(steps), 20, "the bar moves while the files come: %s" % steps)
        # Each file came once: the game starts from what the bar counted.
        fetched = self.phone.js("""return performance.getEntriesByType('resource').map(e => e.name)
                                   .filter(n => /gecko\\.(wasm|data)$/.test(n)).length""")
        self.assertEqual(fetched, 2)
        record("download_bytes_compressed", sum(wire.values()))


class SafeArea(PhoneCase):
    def test_the_notch_and_the_gesture_bar_push_the_play_inward(self):
        def pause_button():
            self.open("?sw=0&arg=--story")
            return self.button("PauseButton")
        plain = pause_button()
        # A notch of 40 CSS pixels and a gesture bar of 20, as CSS env(safe-area-inset-*) gives them.
        self.phone.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": {"top": 40, "bottom": 20}})
        try:
            notched = pause_button()
            insets = self.phone.js("return geckoSafeArea()")
        finally:
            self.phone.cdp("Emulation.setSafeAreaInsetsOverride", {"insets": {}})
        self.assertAlmostEqual(insets[0], 40 * 2.625, delta=1)
        self.assertAlmostEqual(insets[2], 20 * 2.625, delta=1)
        self.assertEqual(notched[0], plain[0])
        self.assertAlmostEqual(notched[1] - plain[1], 40, delta=1, msg="the pause button sits below the notch")


class HeadlessRuns(PhoneCase):
    def test_runs_that_end_with_requests_on_their_way_end_cleanly(self):
        # Both quit while the login and the first events are still on their way to the server.
        servers = ["--leaderboard-url", self.server.url, "--analytics-url", self.server.url]
        for args in (["--headless", "--frames", "5"] + servers, ["--screenshot", "/tmp/shot.png", "--frames", "30"]):
            self.phone.driver.get(self.server.url + "/play/?sw=0&" + "&".join("arg=" + urllib.parse.quote(a) for a in args))
            code = self.phone.wait("return Module.geckoExitCode !== undefined && [Module.geckoExitCode]", 60,
                                   "the end of the run " + " ".join(args))
            time.sleep(0.5)  # an abort's callbacks run after the exit
            console = self.phone.console()
            self.assertEqual(code, [0], " ".join(args) + "\n" + console[-1500:])
            self.assertNotIn("Maximum call stack", console, " ".join(args))
            self.assertNotIn("Uncaught", console, " ".join(args))
            self.phone.logs.clear()


def golden_taps():
    """The golden run's taps (tests/support/FixtureTaps.h): sixty at uneven gaps on both sides,
    and the one on stage 1's stage-complete screen."""
    taps, continued = [], False
    for i in range(60):
        frame = 40 + i * 23 + (i % 4) * 7
        if not continued and frame > 588:
            taps.append({"frame": 588, "x": 540, "y": 1282})
            continued = True
        taps.append({"frame": frame, "x": 220 if i % 3 == 1 else 860, "y": 1100})
    return taps


class SameSimulation(PhoneCase):
    # The golden run of tests/integration/GoldenRunTest.cpp (the fixture story, its taps and seed)
    # and the bot on the real story.
    GOLDEN = ["--headless", "--story", "--seed", "20261224", "--resources", "/fixtures/story", "--script",
              "/fixtures/taps.json", "--pref", "isEndlessStageNotificationShown_2=1", "--frames", "1800",
              "--state-hash"]
    AUTOPLAY = ["--headless", "--story", "--autoplay", "--seed", "20261224", "--frames", "1200", "--state-hash"]
    GOLDEN_HASH = "0x02b106ca52a8f65f"  # GoldenRunTest's kExpected

    def browser_hash(self, args):
        self.phone.logs.clear()
        self.phone.driver.get(self.server.url + "/play/?sw=0&" + "&".join("arg=" + a for a in args))
        end = time.time() + 120
        found = None
        while time.time() < end and not found:
            found = re.search(r"State hash (0x[0-9a-f]+)", self.phone.console())
            time.sleep(0.3)
        self.assertIsNotNone(found, self.phone.console()[-2000:])
        return found.group(1)

    def test_the_browser_plays_the_golden_run_as_the_desktop_does(self):
        # The fixture story and the taps go into the page's file system before main runs.
        fixtures = os.path.join(ROOT, "tests", "fixtures", "story")
        files = {"/fixtures/taps.json": json.dumps(golden_taps())}
        for folder, _, names in os.walk(fixtures):
            for n in names:
                with open(os.path.join(folder, n)) as f:
                    files["/fixtures/story/" + os.path.relpath(os.path.join(folder, n), fixtures)] = f.read()
        script = ("window.Module = {preRun: [function () { var files = %s; Object.keys(files).forEach(function (p) {"
                  " FS.mkdirTree(p.substring(0, p.lastIndexOf('/'))); FS.writeFile(p, files[p]); }); }]};"
                  % json.dumps(files))
        added = self.phone.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        with tempfile.TemporaryDirectory() as d:
            os.makedirs(os.path.join(d, "fixtures"))
            with open(os.path.join(d, "fixtures", "taps.json"), "w") as f:
                json.dump(golden_taps(), f)
            where = {"/fixtures/story": fixtures, "/fixtures/taps.json": os.path.join(d, "fixtures", "taps.json")}
            args = [where.get(a, a) for a in self.GOLDEN]
            out = subprocess.run([DESKTOP] + args, capture_output=True, text=True, timeout=120)
        desktop = re.search(r"State hash (0x[0-9a-f]+)", out.stdout + out.stderr).group(1)
        try:
            browser = self.browser_hash(self.GOLDEN)
        finally:
            self.phone.cdp("Page.removeScriptToEvaluateOnNewDocument", {"identifier": added["identifier"]})
        record("golden_hash_browser", browser)
        record("golden_hash_desktop", desktop)
        self.assertEqual(desktop, self.GOLDEN_HASH, "the desktop's command line replays the golden test")
        self.assertEqual(browser, desktop)

    def test_the_bot_plays_the_story_in_the_browser_as_on_the_desktop(self):
        out = subprocess.run([DESKTOP] + self.AUTOPLAY, capture_output=True, text=True, timeout=120)
        desktop = re.search(r"State hash (0x[0-9a-f]+)", out.stdout + out.stderr).group(1)
        browser = self.browser_hash(self.AUTOPLAY)
        record("autoplay_hash_browser", browser)
        record("autoplay_hash_desktop", desktop)
        self.assertEqual(browser, desktop)


if __name__ == "__main__":
    unittest.main(verbosity=2)
