# SPDX-License-Identifier: GPL-3.0-or-later
"""The operator's keyboard: real key presses through XTEST to the focused
window, with the pointer left where it is."""

import subprocess
import sys
import time

from hands import TRACE


class Keyboard:
    def __init__(self, env):
        self.env = env

    def _xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True, capture_output=True)

    def press(self, *keys):
        """Presses and releases each key in turn (X key names, e.g. "F5",
        "Next" for Page Down, "ctrl+q"); returns the time just before."""
        moment = time.monotonic()
        self._xdotool("key", "--clearmodifiers", "--delay", "60", *keys)
        if TRACE:
            print("%.3f keys %s" % (moment, " ".join(keys)), file=sys.stderr, flush=True)
        return moment

    def type(self, text):
        self._xdotool("type", "--delay", "40", text)

    def hold(self, key, seconds):
        """Holds a key down long enough for the keyboard to repeat it."""
        moment = time.monotonic()
        self._xdotool("keydown", key)
        time.sleep(seconds)
        self._xdotool("keyup", key)
        return moment

    def focus(self, window):
        """Gives the keyboard focus to a window, as the window manager does for
        the window a user brings to the front."""
        self._xdotool("windowactivate", "--sync", str(window))
