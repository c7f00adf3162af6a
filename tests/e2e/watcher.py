# SPDX-License-Identifier: GPL-3.0-or-later
"""A thread that takes screenshots back to back, keeps the latest one for the
operator, and, while asked to, logs what the scoreboard shows in each."""

import sys
import threading
import time

from frame import grab
from hands import TRACE
from reader import describe



def wait_for_frame(fresh, test, timeout, what):
    """Takes screenshots with `fresh` until one passes `test`; returns it."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        frame = fresh()
        if test(frame):
            return frame
    raise AssertionError("the screen never showed " + what)

class Watcher:
    def __init__(self, env, reader):
        self.env = env
        self.reader = reader
        self.latest = None
        self.log = []  # (time, State, footer) while recording
        self.recording = False
        self.error = None
        self._stop = False
        self._cond = threading.Condition()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self._stop:
            try:
                frame = grab(self.env)
                if self.recording:
                    state, footer = self.reader.state(frame), self.reader.footer(frame)
                else:
                    state = footer = None
            except Exception as error:  # the X server went away, or a bad frame
                self.error = error
                time.sleep(0.1)
                continue
            with self._cond:
                self.latest = frame
                if state is not None:
                    if TRACE and (not self.log or self.log[-1][1] != state):
                        print("%.3f %s" % (frame.taken, describe(state)), file=sys.stderr,
                              flush=True)
                    self.log.append((frame.taken, state, footer))
                self._cond.notify_all()

    def frame_after(self, moment, timeout=5.0):
        """The first screenshot begun after `moment` (driver clock)."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while self.latest is None or self.latest.started < moment:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise RuntimeError("no screenshot arrived (%s)" % self.error)
                self._cond.wait(left)
            return self.latest

    def fresh(self):
        return self.frame_after(time.monotonic())

    def wait_until(self, test, timeout, what):
        return wait_for_frame(self.fresh, test, timeout, what)

    def start_recording(self):
        with self._cond:
            self.log = []
            self.recording = True

    def stop_recording(self):
        with self._cond:
            self.recording = False
            return list(self.log)

    def states_since(self, moment):
        with self._cond:
            return [(t, s) for t, s, _ in self.log if t >= moment]

    def footer_at(self, moment):
        """What the footer showed in the screenshot taken at `moment`."""
        with self._cond:
            return next(f for t, _, f in self.log if t == moment)

    def wait_log(self, test, since, timeout, what):
        """The first logged (time, state) after `since` whose state passes `test`."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                for moment, state, _ in self.log:
                    if moment >= since and test(state):
                        return moment, state
                left = deadline - time.monotonic()
                if left <= 0:
                    last = self.log[-1][1] if self.log else None
                    raise AssertionError("the scoreboard never showed %s (last seen: %s)"
                                         % (what, last))
                self._cond.wait(left)

    def wait_change(self, state, since, timeout=3.0):
        """The first state after `since` that differs from `state` and shows in
        two screenshots running (a half-repainted screen shows in one only)."""
        deadline = time.monotonic() + timeout
        with self._cond:
            while True:
                later = [(t, s) for t, s, _ in self.log if t >= since]
                for (t, s), (_, nxt) in zip(later, later[1:]):
                    if s != state and s == nxt:
                        return t, s
                left = deadline - time.monotonic()
                if left <= 0:
                    raise AssertionError("the scoreboard stayed at " + describe(state))
                self._cond.wait(left)

    def close(self):
        self._stop = True
        self.thread.join(timeout=5)
