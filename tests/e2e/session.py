# SPDX-License-Identifier: GPL-3.0-or-later
"""One run of the program on a private desktop of a given size: starting it
from a working folder that holds the two sound files, getting past the
terms-of-use window, and closing it with its own close image."""

import os
import subprocess
import time

from realparts import Desktop
from layout import RUNNING_SET, Layout
from hands import TERMS_TITLE, Operator
from reader import Reader
from watcher import Watcher

MAIN_TITLE = "DUVARIZE"


def make_sounds(folder):
    """beep.wav: 1000 Hz for 150 ms; beep1.wav (the pause sound): 500 Hz for
    300 ms. Distinct pitches and lengths make every onset easy to name."""
    for name, freq, secs in (("beep.wav", 1000, 0.15), ("beep1.wav", 500, 0.3)):
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16",
                        os.path.join(folder, name), "synth", str(secs), "sine", str(freq),
                        "vol", "0.5"], check=True)


class Session:
    """The scoreboard is `width` x `height` at the screen's top left corner.
    With `monitors` the X screen is cut into them (see Desktop); `options` go
    on the program's command line; `watcher(env, reader)` makes what takes the
    screenshots; `dpi` is the desktop's text size (see Desktop)."""

    def __init__(self, procs, env, program, workdir, width, height, slow, options=(),
                 monitors=(), watcher=Watcher, dpi=None):
        self.procs = procs
        self.slow = slow
        self.desktop = Desktop(procs, env, width, height, monitors, dpi)
        self.env = self.desktop.env
        self.layout = Layout(width, height)
        self.reader = Reader(self.layout)
        self.watcher = watcher(self.env, self.reader)
        self.op = Operator(self.env, self.layout, self.watcher, self.reader)
        self.app = procs.start("tarvelon-%dx%d" % (width, height), [program, *options], self.env,
                               cwd=workdir)
        if not self.op.wait_window(MAIN_TITLE, 30 if slow else 15):
            raise RuntimeError("the scoreboard window never appeared")

    def accept_terms(self, checks, group):
        """Handles the terms-of-use window the way a user does: the close
        button must refuse until the box is ticked, then close the window."""
        # The window manager is ready before the program starts (Desktop), so
        # the scoreboard is activated by itself and its first activation opens
        # the terms: nothing may help it along.
        window = self.op.wait_window(TERMS_TITLE, 10 if self.slow else 5)
        if not checks.check(group, "the terms-of-use window opens at start-up by itself",
                            window is not None, "" if window else "no window titled %r" % TERMS_TITLE):
            raise RuntimeError("no terms window, so nothing else can be driven")
        self._wait_placed(window)
        x, y, w, h = self.op.geometry(window)
        left = (self.layout.width - w) / 2
        top = (self.layout.height - h) / 2
        checks.check(group, "the terms window is 565x395 and centred",
                     abs(w - 565) <= 2 and abs(h - 395) <= 2
                     and abs(x - left) <= 15 and abs(y - top) <= 15,
                     "at %d,%d size %dx%d" % (x, y, w, h))
        tick, close = self.op.terms_controls(window)
        self.op.click(*close)
        time.sleep(0.6)
        checks.check(group, "'Cerrar ventana' does nothing before the box is ticked",
                     self.op.windows(TERMS_TITLE))
        self.op.click(*tick)
        time.sleep(0.3)
        self.op.click(*close)
        deadline = time.monotonic() + 3
        while self.op.windows(TERMS_TITLE) and time.monotonic() < deadline:
            time.sleep(0.1)
        checks.check(group, "ticking the box lets 'Cerrar ventana' close the window",
                     not self.op.windows(TERMS_TITLE))

    def _wait_placed(self, window):
        """Until the window manager has placed the window (its position holds
        for two looks running) and made it the active one, so that clicks land
        where they are aimed and are taken."""
        placed = None
        for _ in range(50):
            where = self.op.geometry(window)
            active = self.op.xdotool("getactivewindow").strip()
            if where == placed and active == str(window):
                return
            placed = where
            time.sleep(0.2)
        raise RuntimeError("the terms window never settled as the active window")

    def running_set_shown(self, frame):
        return self.reader.footer(frame) == RUNNING_SET | {"config", "close"}

    def close_with_image(self, checks, group, limit):
        """Clicks the grey cross; the process must be gone within `limit` s."""
        moment = self.op.click_footer("close")
        while self.app.poll() is None and time.monotonic() - moment < limit + 3:
            time.sleep(0.02)
        took = time.monotonic() - moment
        code = self.app.poll()
        checks.check(group, "the close image ends the program within %.1f s" % limit,
                     code is not None and took <= limit,
                     "exit status %s after %.2f s" % (code, took))
        checks.check(group, "the program exits with status 0", code == 0,
                     "exit status %s" % code)

    def close(self):
        self.watcher.close()
        self.procs.stop(self.app)
        self.desktop.close()
