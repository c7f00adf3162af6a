# SPDX-License-Identifier: GPL-3.0-or-later
"""A real browser for the remote pages: Debian's chromium, headless, driven
through chromium-driver by python3-selenium; what a page shows read from its
elements and from its screenshots."""

import hashlib
import hmac
import base64
import json
import os
import subprocess

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

PHONE = (390, 844)
DRIVER = "/usr/bin/chromedriver"
LAMP_COLOURS = {"red": (192, 0, 0), "yellow": (255, 255, 0), "green": (0, 192, 0)}
NUMBER_COLOURS = {"red": (255, 0, 0), "yellow": (255, 255, 0), "green": (0, 255, 0)}

# What a page shows, read from its elements in one go.
READ_PAGE = """
const q = (id) => document.getElementById(id);
const rect = (id) => { const r = q(id).getBoundingClientRect();
                       return [r.left, r.top, r.right, r.bottom]; };
const lamps = ["red", "yellow", "green"].filter((c) => !q("lamp-" + c).hidden);
return {
  state: q("state") ? q("state").textContent : "",
  number: q("number").textContent,
  colour: q("number").className.replace("number ", ""),
  lamps: lamps,
  letters: q("letter1").textContent + q("letter2").textContent,
  words: q("words") ? q("words").textContent : "",
  enabled: Array.from(document.querySelectorAll("button[data-command]"))
             .filter((b) => !b.disabled).map((b) => b.dataset.command),
  gone: !q("gone").hidden,
  goneText: q("gone").textContent,
  banner: !q("banner").hidden,
  board: rect("board"),
  lamp: lamps.length ? rect("lamp-" + lamps[0]) : null,
  numberBox: rect("number"),
  drawn: document.body.dataset.drawn || "",
};
"""


def view_token(token):
    """The audience's page's token, made from the operator's as the program makes it."""
    mac = hmac.new(token.encode(), b"tarvelon view page", hashlib.sha256).digest()[:24]
    return base64.urlsafe_b64encode(mac).decode().rstrip("=")


class Browser:
    def __init__(self, root, name, size=PHONE, extra=()):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                    "--disable-backgrounding-occluded-windows",
                    "--user-data-dir=" + os.path.join(root, "chromium-" + name), *extra):
            options.add_argument(arg)
        # The DevTools' network events, for what arrives on the page's WebSocket.
        options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        self.driver = webdriver.Chrome(service=Service(DRIVER, log_path=os.path.join(
            root, "chromedriver-%s.log" % name)), options=options)
        self.resize(*size)

    def resize(self, width, height, mobile=None):
        """The page's viewport, exactly, as a phone's or a screen's."""
        self.size = (width, height)
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1,
            "mobile": width < 600 if mobile is None else mobile})

    def open(self, url):
        self.driver.get(url)

    def read(self):
        return self.driver.execute_script(READ_PAGE)

    def frames_received(self):
        """The WebSocket messages the page received since the last call, as
        (seconds by the browser's clock, the socket's id, text), read from
        the DevTools' log."""
        frames = []
        for entry in self.driver.get_log("performance"):
            event = json.loads(entry["message"])["message"]
            if event["method"] == "Network.webSocketFrameReceived":
                params = event["params"]
                frames.append((params["timestamp"], params["requestId"],
                               params["response"]["payloadData"]))
        return frames

    def tap(self, command):
        self.driver.find_element(By.ID, command).click()

    def picture(self, path):
        png = self.driver.get_screenshot_as_png()
        with open(path, "wb") as f:
            f.write(png)
        return Picture(png)

    def new_tab(self, url):
        self.driver.switch_to.new_window("tab")
        self.driver.get(url)
        return self.driver.current_window_handle

    def close(self):
        self.driver.quit()


class Picture:
    """A screenshot's pixels, decoded by ImageMagick."""

    def __init__(self, png):
        size = subprocess.run(["identify", "-format", "%w %h", "png:-"], input=png,
                              capture_output=True, check=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.data = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png,
                                   capture_output=True, check=True).stdout

    def rgb(self, x, y):
        i = 3 * (int(y) * self.width + int(x))
        return tuple(self.data[i:i + 3])

    def share(self, box, colour, tolerance=40, step=3):
        """The share of the box's pixels near `colour`."""
        left, top, right, bottom = (int(v) for v in box)
        pts = [self.rgb(x, y) for x in range(max(left, 0), min(right, self.width), step)
               for y in range(max(top, 0), min(bottom, self.height), step)]
        hits = sum(all(abs(a - b) <= tolerance for a, b in zip(p, colour)) for p in pts)
        return hits / max(1, len(pts))

    def lit_lamp(self, box):
        """The lamp colour that fills most of the box, if one does."""
        shares = {name: self.share(box, c) for name, c in LAMP_COLOURS.items()}
        name = max(shares, key=shares.get)
        return name if shares[name] >= 0.8 else None

    def number_colour(self, box):
        """The one colour of the lit pixels of the number's box."""
        shares = {name: self.share(box, c, step=2) for name, c in NUMBER_COLOURS.items()}
        lit = sum(shares.values())
        name = max(shares, key=shares.get)
        return name if lit > 0.02 and shares[name] >= 0.9 * lit else None
