# SPDX-License-Identifier: GPL-3.0-or-later
"""The end-to-end suite's recording of the null sink, for runs of hours: it
keeps only the sound not yet judged, and puts each sample on the clock by
the chunks that arrived near it, so that a stretch the sound server dropped
on a busy machine shifts nothing long after it."""

import collections
import threading
import time

from sound import RATE, Recorder, find_tones

NEAR = 60.0  # seconds: chunks this close set the clock for a moment


class LongRecorder(Recorder):
    def __init__(self, procs, env):
        self.lock = threading.Lock()
        self.dropped = 0  # samples judged and let go
        self.arrivals = collections.deque()  # (samples received in all, arrival time)
        super().__init__(procs, env)

    def _read(self):
        while True:
            chunk = self.proc.stdout.read1(4096)
            now = time.monotonic()
            if not chunk:
                return
            with self.lock:
                self.data += chunk
                self.arrivals.append((self.dropped + len(self.data) // 2, now))

    def _origin(self, moment):
        """The clock time of sample 0: a chunk arrives at the earliest when
        its last sample was taken, so the smallest lag near `moment` is the
        best estimate."""
        near = [t - n / RATE for n, t in self.arrivals if abs(t - moment) <= NEAR]
        if not near:
            raise RuntimeError("nothing was recorded near %.1f" % moment)
        return min(near)

    def tones_between(self, begin, end):
        with self.lock:
            data, origin = bytes(self.data), self._origin(end) + self.dropped / RATE
        return [t for t in find_tones(data, origin) if begin <= t.start <= end]

    def forget(self, before):
        """Lets go of the sound recorded before `before` (a quiet moment)."""
        with self.lock:
            held = len(self.data) // 2
            cut = int((before - self._origin(before)) * RATE) - self.dropped
            cut = max(0, min(cut, held))
            del self.data[:2 * cut]
            self.dropped += cut
            while self.arrivals and self.arrivals[0][1] < before - 2 * NEAR:
                self.arrivals.popleft()
