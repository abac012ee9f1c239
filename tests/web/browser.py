"""Headless Chromium, emulating a phone, for the browser tests (Debian's chromium and
chromium-driver, driven through Selenium and the DevTools protocol)."""
import base64
import os
import shutil
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

PHONE = {"width": 412, "height": 915, "deviceScaleFactor": 2.625, "mobile": True}


class Phone:
    def __init__(self, user_data_dir=None):
        self.own_profile = user_data_dir is None
        self.logs = []
        self.profile = user_data_dir or tempfile.mkdtemp(prefix="gecko-chromium-")
        opts = webdriver.ChromeOptions()
        opts.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for a in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                  "--autoplay-policy=user-gesture-required", "--window-size=412,915",
                  "--user-data-dir=" + self.profile):
            opts.add_argument(a)
        if os.geteuid() == 0:
            opts.add_argument("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.driver = webdriver.Chrome(service=Service(driver), options=opts)
        self.cdp("Emulation.setDeviceMetricsOverride", PHONE)
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})

    def cdp(self, method, params=None):
        return self.driver.execute_cdp_cmd(method, params or {})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, script, timeout=60.0, what="the page"):
        end = time.time() + timeout
        while time.time() < end:
            v = self.js(script)
            if v:
                return v
            time.sleep(0.1)
        raise AssertionError("timed out waiting for " + what + ": " + script + "\n" + self.console())

    def open_game(self, url, timeout=90.0):
        self.driver.get(url)
        self.wait("return !!window.geckoFirstFrameAt",
                  timeout, "the game's first frame")

    def state(self):
        return self.js("return geckoState()")

    def frames(self):
        return self.state()["frame"]

    def tap(self, x, y):
        """A finger down and up at CSS pixel (x, y) of the viewport."""
        point = [{"x": x, "y": y, "id": 1}]
        self.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        time.sleep(0.12)
        self.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self, path):
        png = self.cdp("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(png))
        return path

    def console(self):
        """Everything the page logged so far (the driver hands each line over once)."""
        try:
            self.logs.extend(e["message"] for e in self.driver.get_log("browser"))
        except Exception:  # noqa: BLE001 - the log is only a clue
            pass
        return "\n".join(self.logs)

    def close(self):
        self.driver.quit()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)
