# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's memory over a long run, read from /proc every few seconds:
its resident size and the resident part of its heap."""

import threading
import time

EVERY = 2.0  # seconds


def _resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS for %d" % pid)


def _heap_kb(pid):
    """The Rss of the [heap] mapping (0 if the allocator has none)."""
    with open("/proc/%d/smaps" % pid) as f:
        in_heap = False
        for line in f:
            if line[0] in "0123456789abcdef" and "-" in line.split()[0]:
                in_heap = line.rstrip().endswith("[heap]")
            elif in_heap and line.startswith("Rss:"):
                return int(line.split()[1])
    return 0


class MemoryWatch:
    def __init__(self, pid):
        self.pid = pid
        self.samples = []  # (time, resident kB, heap kB)
        self._stop = threading.Event()
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self._stop.is_set():
            try:
                self.samples.append((time.monotonic(), _resident_kb(self.pid), _heap_kb(self.pid)))
            except (OSError, RuntimeError, ValueError):
                return  # the program has ended
            self._stop.wait(EVERY)

    def stop(self):
        self._stop.set()
        self.thread.join(timeout=5)


def slope(points):
    """Least-squares slope and intercept of (x, y) points, or None."""
    n = len(points)
    if n < 3:
        return None
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    if not sxx:
        return None
    b = sum((x - mx) * (y - my) for x, y in points) / sxx
    return b, my - b * mx
