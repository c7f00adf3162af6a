# SPDX-License-Identifier: GPL-3.0-or-later
"""The operator's hands: real pointer and keyboard input through XTEST, used
the way a person uses the scoreboard."""

import os
import subprocess
import sys
import time

from layout import px

TERMS_TITLE = "Condiciones de uso"
# With TARVELON_E2E_TRACE=1 every click and every change of the scoreboard is
# written to stderr with its time, for reading a failure afterwards.
TRACE = os.environ.get("TARVELON_E2E_TRACE") == "1"


class Operator:
    def __init__(self, env, layout, watcher, reader):
        self.env = env
        self.layout = layout
        self.watcher = watcher
        self.reader = reader
        self.position = None

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env,
                              capture_output=True, text=True).stdout

    def move(self, x, y):
        # Waiting for the move only makes sense when the pointer is elsewhere:
        # xdotool would wait for a move that never comes.
        if self.position != (x, y):
            self.xdotool("mousemove", "--sync", x, y)
            self.position = (x, y)

    def click(self, x, y):
        """Clicks at (x, y); returns the time just before the button went down."""
        self.move(x, y)
        time.sleep(0.05)
        moment = time.monotonic()
        self.xdotool("click", 1)
        if TRACE:
            print("%.3f click at %d,%d" % (moment, x, y), file=sys.stderr, flush=True)
        return moment

    def windows(self, title):
        out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % title)
        return [line for line in out.split() if line.strip()]

    def wait_window(self, title, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = self.windows(title)
            if found:
                return found[0]
            time.sleep(0.1)
        return None

    def geometry(self, window):
        """A window's inner area on the screen, without the manager's frame."""
        out = subprocess.run(["xwininfo", "-id", str(window)], env=self.env,
                             capture_output=True, text=True).stdout
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                               "Width", "Height"))

    # --- the footer -------------------------------------------------------------
    def uncover_footer(self):
        """Pointer over the display (which arms the footer banner), onto the
        banner (which hides it), then over the bare footer (which keeps it away
        for two to three seconds). Each stop is held briefly so the moves reach
        the program one by one rather than merged into the last. Returns the
        screenshot that shows the footer uncovered; without a watcher (hands
        that take no screenshots) the moves are made once and None returned."""
        for _ in range(5):
            for spot in (self.layout.display_spot, self.layout.banner_spot,
                         self.layout.footer_spot):
                self.move(*spot)
                time.sleep(0.2)
            if self.watcher is None:
                return None
            frame = self.watcher.fresh()
            if not self.reader.footer_covered(frame):
                return frame
            if TRACE:
                print("%.3f footer banner stayed" % time.monotonic(), file=sys.stderr)
        raise AssertionError("the footer banner never gave way to the pointer")

    def click_footer(self, name, shows=None, what=""):
        """Uncovers the footer (a fresh screenshot shows it bare, so the image
        takes the click) and clicks one of its images; returns the time of the
        click. The pointer then goes back over the bare footer so no tooltip
        covers anything. With `shows`, see `confirm`."""
        self.uncover_footer()
        moment = self.click(*self.layout.images[name].centre())
        self.move(*self.layout.footer_spot)
        return self.confirm(moment, shows, what)

    def click_panel(self, spot, shows, what):
        return self.confirm(self.click(*spot), shows, what)

    def confirm(self, moment, shows, what):
        """A click whose effect shows at once must show it within 2 s: a click
        without its effect fails the run. Returns the time of the click."""
        if shows is not None:
            self.watcher.wait_until(shows, 2.0, what + " after the click")
        return moment

    def leave_footer(self):
        self.move(*self.layout.display_spot)

    # --- the configuration panel --------------------------------------------------
    def type_into(self, box, text):
        self.click(*box.centre())
        self.xdotool("key", "--clearmodifiers", "ctrl+a")
        self.xdotool("type", "--delay", 20, text)

    def choose(self, option):
        box = self.layout.options[option]
        self.click(box.left + px(200), box.top + box.height // 2)

    # --- the terms-of-use window --------------------------------------------------
    def terms_controls(self, window):
        x, y, _, _ = self.geometry(window)
        tick = (x + px(180) + 8, y + px(5520) + px(345) // 2)
        close = (x + px(5850) + px(1875) // 2, y + px(5400) + px(435) // 2)
        return tick, close
