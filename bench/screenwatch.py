# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading what the screen watcher (tarvelon_damagewatch) and the benchmark
build's notes (tarvelon_traced, TARVELON_TRACE) say, and setting each change
of the screen against the beat it belongs to. All times are CLOCK_MONOTONIC
in milliseconds."""

import bisect
import math
import os
import signal
import time

WRAP = 1 << 32  # the X server's millisecond clock is 32 bits wide


def ranked(values, fraction):
    """Nearest-rank percentile, as the in-process figures use."""
    ordered = sorted(values)
    if not ordered:
        return float("nan")
    return ordered[max(0, min(len(ordered) - 1, math.ceil(fraction * len(ordered)) - 1))]


def summary(key, values, unit="ms"):
    """{key.p50, key.p99, key.max: (value, unit)}."""
    return {"%s.%s" % (key, name): (ranked(values, f), unit)
            for name, f in (("min", 0.0), ("p50", 0.5), ("p99", 0.99), ("max", 1.0))}


class Rect:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = x, y, w, h

    def meets(self, x, y, w, h):
        return x < self.x + self.w and self.x < x + w and y < self.y + self.h and self.y < y + h


class Watch:
    """A running watcher on one X display, and what it saw."""

    def __init__(self, children, env, program, path):
        self.children, self.path = children, path
        self.out = open(path, "w")
        self.proc = children.start(os.path.basename(path), [program], env, stdout=self.out)
        # It pairs the clocks first and then starts watching.
        deadline = time.monotonic() + 15
        while sum(1 for line in open(path) if line.startswith("C")) < 20:
            if time.monotonic() > deadline or self.proc.poll() is not None:
                raise RuntimeError("the screen watcher did not start")
            time.sleep(0.05)

    def stop(self):
        """Ends it with SIGINT, so it pairs the clocks once more; reads it."""
        self.children.stop(self.proc, sig=signal.SIGINT)
        self.out.close()
        pairs, self.draws = [], []
        with open(self.path) as f:
            for line in f:
                fields = line.split()
                if fields and fields[0] == "C":
                    pairs.append(tuple(int(v) for v in fields[1:4]))
                elif fields and fields[0] == "D" and len(fields) == 7:
                    self.draws.append([int(v) for v in fields[1:]])
        # The server stamps a property change between our two readings; its
        # millisecond is whole, so the same clock shows an offset near -0.5.
        offsets = [self._unwrap(s, (b + a) / 2e6) - (b + a) / 2e6 for s, b, a in pairs]
        half = len(offsets) // 2
        self.offset_start = ranked(offsets[:half], 0.5)
        self.offset_end = ranked(offsets[half:], 0.5)
        self.times, self.lags, self.areas = [], [], []
        for stamp, received, x, y, w, h in self.draws:
            t = self._unwrap(stamp, received / 1e6) - self.offset_start
            self.times.append(t)
            self.lags.append(received / 1e6 - t)
            self.areas.append((x, y, w, h))
        order = sorted(range(len(self.times)), key=self.times.__getitem__)
        self.times = [self.times[i] for i in order]
        self.lags = [self.lags[i] for i in order]
        self.areas = [self.areas[i] for i in order]

    @staticmethod
    def _unwrap(stamp, near_ms):
        return stamp + round((near_ms - stamp) / WRAP) * WRAP

    def first_change(self, rect, after, before):
        """Time of the first drawing that meets `rect` in [after, before)."""
        i = bisect.bisect_left(self.times, after)
        while i < len(self.times) and self.times[i] < before:
            if rect is None or rect.meets(*self.areas[i]):
                return self.times[i]
            i += 1
        return None


def changes_on_beats(watch, beats, rect):
    """For each beat (ms), the lateness of the first change from 1 ms before
    it to 1 ms before the next one; None where the screen did not change."""
    return [watch.first_change(rect, b - 1, b + 999) for b in beats]


def on_screen_figures(key, beats, changed):
    """Lateness against the beat and deviation of the intervals, p50/p99/max."""
    late = [c - b for b, c in zip(beats, changed) if c is not None]
    steps = [abs(c2 - c1 - 1000) for c1, c2 in zip(changed, changed[1:])
             if c1 is not None and c2 is not None]
    figures = summary(key + ".late", late)
    figures.update(summary(key + ".interval", steps))
    figures[key + ".changes"] = (len(late), "changes")
    figures[key + ".missing"] = (sum(1 for c in changed if c is None), "beats")
    return figures


def read_beat_lines(path):
    """The floors' "B <beat> <t1> <t2>" lines, in ms."""
    rows = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 4 and fields[0] == "B":
                rows.append(tuple(int(v) / 1e6 for v in fields[1:]))
    return rows


class Trace:
    """The benchmark build's notes: ticks (K), number paints (P, with the
    text), window repaints with their flush (U), the number's place (N)."""

    def __init__(self, path):
        self.ticks, self.paints, self.updates, self.number = [], [], [], None
        with open(path) as f:
            for line in f:
                fields = line.split()
                if not fields:
                    continue
                if fields[0] == "N" and len(fields) == 5:
                    self.number = Rect(*map(int, fields[1:]))
                elif fields[0] == "K" and len(fields) == 3:
                    self.ticks.append((int(fields[1]) / 1e6, int(fields[2]) / 1e6))
                elif fields[0] == "P" and len(fields) >= 3:
                    text = fields[3] if len(fields) > 3 else ""
                    self.paints.append((int(fields[1]) / 1e6, int(fields[2]) / 1e6, text))
                elif fields[0] == "U" and len(fields) == 4:
                    self.updates.append(tuple(int(v) / 1e6 for v in fields[1:]))

    def beat_of(self):
        """The beat grid: ticks start on their beat or late, never early, so
        the earliest start against a one-second grid is the grid itself."""
        first = self.ticks[0][0]
        offsets = [(s - first) - round((s - first) / 1000) * 1000 for s, _ in self.ticks]
        base = first + min(offsets)
        return lambda t: base + round((t - base) / 1000) * 1000 if t >= base else base

    def painted(self, text):
        return any(p[2] == text for p in self.paints)


def breakdown(key, trace, watch, since, until, late_ms):
    """Each counting second of the program from `since` to `until`: the beat,
    the tick's start and end, the number's paint, the flush, the server's
    drawing, all against the beat; late changes laid at the program's door
    (beat to flush) or the server's (flush to drawing), whichever took longer."""
    beat_of = trace.beat_of()
    stages = {name: [] for name in ("tick.start", "tick.end", "paint.start", "paint.end",
                                    "flush", "settled", "server", "screen")}
    beats, changed = [], []
    late = {"program": 0, "server": 0}
    for start, end in trace.ticks:
        beat = beat_of(start)
        if not since <= beat <= until - 1000 or end - start > 400:
            continue  # outside the run, or a tick that beeped twice
        paint = next((p for p in trace.paints if start <= p[0] < beat + 1000), None)
        if paint is None:
            continue  # the number did not change in this second
        update = next((u for u in trace.updates if u[0] <= paint[0] <= u[1] and u[2]), None)
        flush = update[2] if update else None
        shown = watch.first_change(trace.number, beat - 1, beat + 999)
        beats.append(beat)
        changed.append(shown)
        if flush is None or shown is None:
            continue
        for name, t in (("tick.start", start), ("tick.end", end), ("paint.start", paint[0]),
                        ("paint.end", paint[1]), ("flush", flush), ("settled", update[1]),
                        ("screen", shown)):
            stages[name].append(t - beat)
        stages["server"].append(shown - flush)
        if shown - beat > late_ms:
            late["program" if flush - beat > shown - flush else "server"] += 1
    figures = on_screen_figures(key, beats, changed)
    for name, values in stages.items():
        figures.update(summary("%s.at.%s" % (key, name), values))
    figures[key + ".late.count"] = (sum(late.values()), "changes")
    figures[key + ".late.program"] = (late["program"], "changes")
    figures[key + ".late.server"] = (late["server"], "changes")
    return figures
