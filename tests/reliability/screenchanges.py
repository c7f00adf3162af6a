# SPDX-License-Identifier: GPL-3.0-or-later
"""A cheap watcher of the scoreboard, for runs of hours: the X server's DAMAGE
reports (read live from the screen watcher program) say when something was
drawn where the audience looks, and only then is a screenshot taken and read.
Each change of what the scoreboard shows is logged with the moment the server
drew it. It also takes screenshots on demand, as the operator's hands need."""

import statistics
import subprocess
import threading
import time

from frame import grab
from watcher import wait_for_frame

PAIRINGS = 20  # the watcher's clock pairings before it starts watching
WRAP = 1 << 32  # the X server's millisecond clock is 32 bits wide
SETTLE = 0.03  # the pieces of one repaint land within this
CLUSTER = 0.05  # drawings further apart than this belong to different repaints
MIX_LONGEST = 0.25  # a screenshot of a repaint half done shows for no longer


class ScreenChanges:
    def __init__(self, procs, env, tool, reader):
        self.procs, self.env, self.reader = procs, env, reader
        layout = reader.layout
        self.regions = [(b.left, b.top, b.width, b.height)
                        for b in (layout.number, *layout.lamps.values(), *layout.letters,
                                  layout.centre_banner)]
        self._cond = threading.Condition()
        self._drawn = []  # times of drawings not yet looked at
        self._offset = None  # server milliseconds minus monotonic milliseconds
        self._log = []  # (time, State) for each change
        self._last = None
        self._watching = False
        self._stopping = False
        self.error = None
        self.proc = procs.start("damagewatch", ["stdbuf", "-oL", tool], env,
                                stdout=subprocess.PIPE)
        threading.Thread(target=self._listen, daemon=True).start()
        with self._cond:
            if not self._cond.wait_for(lambda: self._offset is not None, 15):
                raise RuntimeError("the screen watcher did not start")
        threading.Thread(target=self._look, daemon=True).start()

    # --- the two threads --------------------------------------------------------------
    def _listen(self):
        pairs = []
        for line in self.proc.stdout:
            fields = line.split()
            if not fields:
                continue
            if fields[0] == b"C" and len(pairs) < PAIRINGS:
                server, before, after = (int(v) for v in fields[1:4])
                pairs.append(server - (before + after) / 2e6)
                if len(pairs) == PAIRINGS:
                    with self._cond:
                        self._offset = statistics.median(pairs)
                        self._cond.notify_all()
            elif fields[0] == b"D" and self._offset is not None and len(fields) == 7:
                stamp, received, x, y, w, h = (int(v) for v in fields[1:])
                if any(_meets(r, x, y, w, h) for r in self.regions):
                    near = received / 1e6 + self._offset
                    server = stamp + round((near - stamp) / WRAP) * WRAP
                    with self._cond:
                        self._drawn.append((server - self._offset) / 1000)
                        self._cond.notify_all()

    def _look(self):
        while True:
            with self._cond:
                self._cond.wait_for(lambda: self._drawn or self._stopping)
                if self._stopping:
                    return
            time.sleep(SETTLE)
            with self._cond:
                drawn, self._drawn = self._drawn, []
                if not self._watching:
                    continue
            try:
                state = self.reader.state(grab(self.env))
            except Exception as error:  # the X server went away, or a bad frame
                self.error = error
                continue
            with self._cond:
                if self._watching and state != self._last:
                    self._log.append((_last_repaint(drawn), state))
                    self._last = state
                    self._cond.notify_all()

    # --- for the driver -----------------------------------------------------------------
    def watch(self):
        """Starts logging changes (the reader knows the glyphs by now); returns
        what the scoreboard shows."""
        state = self.reader.state(self.fresh())
        with self._cond:
            self._log, self._last, self._watching = [], state, True
        return state

    def take(self):
        """The changes logged so far, which are forgotten."""
        with self._cond:
            log, self._log = self._log, []
            return log

    def wait_for(self, test, timeout):
        """Until a change logged since the last take() passes `test`; returns
        (time, state) or None."""
        found = []

        def seen():
            found[:] = [entry for entry in self._log if test(entry[1])][:1]
            return bool(found)
        with self._cond:
            self._cond.wait_for(seen, timeout)
        return found[0] if found else None

    def state_now(self):
        return self.reader.state(self.fresh())

    # --- what the operator's hands use ----------------------------------------------------
    def fresh(self):
        return grab(self.env)

    def wait_until(self, test, timeout, what):
        return wait_for_frame(self.fresh, test, timeout, what)

    def close(self):
        with self._cond:
            self._stopping = True
            self._cond.notify_all()
        self.procs.stop(self.proc)


def _meets(region, x, y, w, h):
    rx, ry, rw, rh = region
    return x < rx + rw and rx < x + w and y < ry + rh and ry < y + h


def _last_repaint(drawn):
    """The first drawing of the last repaint among `drawn`: the change the
    screenshot shows began then (a drawing a moment before, such as the
    pointer's, belongs to no change)."""
    start = len(drawn) - 1
    while start > 0 and drawn[start] - drawn[start - 1] <= CLUSTER:
        start -= 1
    return drawn[start] if drawn else time.monotonic()


def without_mixes(log):
    """Drops a screenshot of a repaint half done: a state shown for less than
    MIX_LONGEST whose every part is from the state before or after it; the
    change after it is dated from it, as that change began then."""
    out = list(log)
    i = 1
    while i < len(out) - 1:
        (t, state), (_, before), (t_next, after) = out[i], out[i - 1], out[i + 1]
        if t_next - t < MIX_LONGEST and all(f in (b, a) for f, b, a in zip(state, before, after)):
            out[i + 1] = (t, after)
            del out[i]
        else:
            i += 1
    return out
