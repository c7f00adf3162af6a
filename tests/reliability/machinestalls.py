# SPDX-License-Identifier: GPL-3.0-or-later
"""The machine's own stalls over a run, as the witness (stallwatch.c) reports
them: the spans in which a processor did not run a thread that was ready.
The program's threads may be on any processor, so a tick or a beep that comes
late while some processor stood still may be late by the machine rather than
by the program; the judge counts against the program only the lateness the
machine does not account for."""

import subprocess
import threading


class MachineStalls:
    def __init__(self, procs, env, tool, timeout=10):
        self.procs = procs
        self._cond = threading.Condition()
        self._spans = []  # (start, end) in time.monotonic() seconds, per processor
        self.processors = None
        self.proc = procs.start("stallwatch", [tool], env, stdout=subprocess.PIPE)
        threading.Thread(target=self._listen, daemon=True).start()
        with self._cond:
            if not self._cond.wait_for(lambda: self.processors is not None, timeout):
                raise RuntimeError("the stall witness did not start")

    def _listen(self):
        for line in self.proc.stdout:
            fields = line.split()
            with self._cond:
                if fields[:1] == [b"R"] and len(fields) == 2:
                    self.processors = int(fields[1])
                elif fields[:1] == [b"S"] and len(fields) == 4:
                    self._spans.append((float(fields[2]), float(fields[3])))
                self._cond.notify_all()

    def spans(self):
        with self._cond:
            return list(self._spans)

    def within(self, start, end):
        """Seconds between `start` and `end` in which some processor stood still."""
        return stalled_within(self.spans(), start, end)

    def close(self):
        self.procs.stop(self.proc)


def stalled_within(spans, start, end):
    """The length of the union of `spans` clipped to [start, end]: stalls of
    two processors at once count once."""
    clipped = sorted((max(a, start), min(b, end)) for a, b in spans if a < end and b > start)
    total, reach = 0.0, start
    for a, b in clipped:
        a = max(a, reach)
        if b > a:
            total += b - a
            reach = b
    return total
