# SPDX-License-Identifier: GPL-3.0-or-later
"""Judging a long run of ends on the real parts against the model of each end:
every state the audience should see, each on its own tick (no tick lost);
the seconds shown against the wall clock; the ticks of the whole run on one
grid of 1000 ms without drift; the beeps heard against the beeps due; and
memory flat once warmed up. Faults are gathered by kind and reported once,
with the first few examples, so a run of hours stays readable.

Lateness is the program's only where the machine was running: the time in
which the stall witness saw the machine stand still between a tick's beat and
its repaint (or a beep's due moment and its sound) is taken off that tick's or
that beep's lateness; the checks it touched count such cases and name the
largest."""

import collections
import statistics

from endchecks import LATEST_BEEP
from memorywatch import slope
from reader import describe
from screenchanges import without_mixes
from timeline import Segment, match

START_WITHIN = 1.1  # s from Start to the end's first tick: the next beat, and its repaint
SECONDS_OFF = 0.1  # s an end's span may differ from its count of seconds
PERIOD_OFF = 0.001  # s per tick the fitted beat may differ from 1000 ms
GRID_OFF = 0.1  # s a tick's repaint may stray from the fitted grid
DRIFT = 0.02  # s the grid's phase may move between the run's first and last tenth
BEEP_EARLY = 0.05  # s a beep may be heard before the tick's repaint dates it
STALL_NOTED = 0.001  # s of a machine's stall worth naming in a check
MEMORY_GROWTH_KB = 256  # after the warm-up, over the whole rest of the run
EXAMPLES = 3


class Judge:
    def __init__(self, checks, group, stalled):
        """`stalled(start, end)`: seconds between the two in which the machine
        stood still."""
        self.checks, self.group, self.stalled = checks, group, stalled
        self.excused = collections.defaultdict(list)  # kind: what the machine's stalls took off
        self.faults = collections.defaultdict(list)
        self.ends = collections.Counter()
        self.ticks = 0
        self.ticks_due = 0
        self.beeps_due = self.beeps_heard = 0
        self.points = []  # (tick of the run, time of its repaint less its delay)
        self.beep_offsets = []  # heard less due, s
        self.spans = []  # an end's span less its seconds, s

    def fault(self, kind, text):
        self.faults[kind].append(text)

    # --- one end --------------------------------------------------------------------
    def end(self, label, before, press, log, ticks, tones):
        """`log`: the changes seen from just before Start (`press`) to a moment
        after the end's last state; `before`: what the board showed then."""
        self.ends[label.split()[0]] += 1
        self.ticks_due += len({t.number for t in ticks})  # a flash shares its tick
        log = without_mixes(log)
        early = [(t, s) for t, s in log if t < press]
        if early:
            self.fault("idle", "%s: changed before Start to %s" % (label, describe(early[0][1])))
        segs = [Segment(s, t, t, 1) for t, s in log if t >= press]
        expected = [(before._replace(centre=False), True)] + [(t.state, t.flash) for t in ticks]
        matched, _ = match(segs, expected)
        if matched is None:
            self.fault("sequence", "%s: %s" % (label, _where([g.state for g in segs], expected)))
            return
        at, seen = {}, {}
        for tick, seg in zip(ticks, matched[1:]):
            if seg is None:
                continue
            n, t = tick.number, seg.first - tick.delay
            if n not in at or t < at[n]:
                at[n], seen[n] = t, seg.first
        self.ticks += len(at)
        at = self._less_stalls(label, at, seen)
        first, last = at[1], at[len(at)]
        if not press <= first <= press + START_WITHIN:
            self.fault("start", "%s: first tick %.2f s after Start" % (label, first - press))
        span = last - first - (len(at) - 1)
        self.spans.append(span)
        if abs(span) > SECONDS_OFF:
            self.fault("seconds", "%s: %d seconds shown in %.2f s" % (label, len(at) - 1,
                                                                       last - first))
        self._add_to_grid(at)
        self._beeps(label, at, ticks, tones)

    def _less_stalls(self, label, at, seen):
        """Each tick's moment less the machine's stalls between its beat (on
        the end's own grid) and its repaint, as far as it was late."""
        origin = _origin(at)
        own = {}
        for n, t in at.items():
            due = origin + n - 1
            own[n] = t - self._machine_share("ticks", "%s tick %d" % (label, n), due, t, seen[n])
        return own

    def _machine_share(self, kind, what, due, moment, seen):
        """How much of `moment`'s lateness against `due` the machine's stalls
        up to `seen` account for; noted under `kind` when any."""
        late = moment - due
        taken = min(max(late, 0.0), self.stalled(due, seen))
        if taken >= STALL_NOTED:
            self.excused[kind].append((taken, "%s: %.0f of its %+.0f ms" % (
                what, taken * 1000, late * 1000)))
        return taken

    def _add_to_grid(self, at):
        base = 0
        if self.points:
            index, moment = self.points[-1]
            base = index + round(at[1] - moment)
        self.points += [(base + n - 1, t) for n, t in sorted(at.items())]

    def _beeps(self, label, at, ticks, tones):
        """Each beep due at its tick (the end's ticks set on their grid), the
        second of a pair 500 ms later; nothing else heard."""
        origin = _origin(at)
        due = []
        for tick in ticks:
            if tick.beeps:
                due += [origin + tick.number - 1 + k * 0.5 for k in range(tick.beeps)]
        others = [t for t in tones if t.kind != "beep"]
        heard = [t.start for t in tones if t.kind == "beep"]
        self.beeps_due += len(due)
        self.beeps_heard += len(heard)
        if others:
            self.fault("beeps", "%s: other sounds %s" % (label, others))
        if len(heard) != len(due):
            self.fault("beeps", "%s: %d beeps heard, %d due (heard at %s; due at %s)" % (
                label, len(heard), len(due), _after(heard, origin), _after(due, origin)))
            return
        off = [h - d - self._machine_share("beeps", "%s beep at %.1f s" % (label, d - origin),
                                           d, h, h)
               for h, d in zip(heard, due)]
        self.beep_offsets += off
        wrong = [(d, o) for d, o in zip(due, off) if not -BEEP_EARLY <= o <= LATEST_BEEP]
        if wrong:
            self.fault("beeps", "%s: beeps off their tick: %s" % (label, ", ".join(
                "%+.0f ms at %.1f s" % (o * 1000, d - origin) for d, o in wrong)))

    def idle(self, label, log):
        """Changes while the board waited for Start: there must be none."""
        if log:
            self.fault("idle", "%s: changed while waiting, to %s" % (label, describe(log[0][1])))

    # --- the whole run ------------------------------------------------------------------
    def finish(self, memory, warm_until):
        c, g = self.checks, self.group
        ran = ", ".join("%d %s" % (n, mode) for mode, n in sorted(self.ends.items()))
        c.check(g, "ends of more than one mode ran", len(self.ends) > 1 and self.ticks > 0,
                "%s; %d ticks" % (ran or "none", self.ticks))
        self._report("panel", "the panel set by hand shows its shooting time in red and its letters")
        self._report("sequence", "every end shows each of its states in order, one a tick: no tick lost",
                     "%d ticks due, %d seen" % (self.ticks_due, self.ticks))
        self._report("start", "the first tick follows each Start within %.1f s" % START_WITHIN,
                     stalls="ticks")
        self._report("seconds", "each end shows as many seconds as the wall clock counts, "
                     "within %.0f ms" % (SECONDS_OFF * 1000), _spread(self.spans), stalls="ticks")
        self._report("idle", "nothing changes while the board waits for Start")
        self._report("beeps", "the beeps due from the sequence are heard, each from %.0f ms "
                     "before to %.0f ms after its tick" % (BEEP_EARLY * 1000, LATEST_BEEP * 1000),
                     "%d beeps due, %d heard; %s" % (self.beeps_due, self.beeps_heard,
                                                     _spread(self.beep_offsets)),
                     sound=True, stalls="beeps")
        self._grid()
        self.memory(memory, warm_until)

    def _report(self, kind, name, extra="", sound=False, stalls=None):
        found = self.faults.get(kind, [])
        detail = "; ".join(filter(None, (
            "%d faults: %s" % (len(found), "; ".join(found[:EXAMPLES])) if found else "", extra)))
        self.checks.check(self.group, name, not found,
                          "; ".join(filter(None, (detail, self._stall_note(stalls)))), sound=sound)

    def _stall_note(self, kind):
        """How many ticks or beeps had the machine's own stalls taken off, and
        the most taken."""
        taken = sorted(self.excused.get(kind, []), reverse=True) if kind else []
        if not taken:
            return ""
        return "the machine's own stalls taken off %d %s, most: %s" % (
            len(taken), kind, "; ".join(text for _, text in taken[:EXAMPLES]))

    def _grid(self):
        fit = slope(self.points)
        name = ("the ticks of the whole run fit one grid of 1000 +- %.0f ms, none more than "
                "%.0f ms off it, its phase moving less than %.0f ms" % (
                    PERIOD_OFF * 1000, GRID_OFF * 1000, DRIFT * 1000))
        if fit is None:
            self.checks.check(self.group, name, False, "too few ticks seen")
            return
        period, at0 = fit
        off = [t - (at0 + period * k) for k, t in self.points]
        tenth = max(1, len(off) // 10)
        drift = statistics.mean(off[-tenth:]) - statistics.mean(off[:tenth])
        worst = max(range(len(off)), key=lambda i: abs(off[i]))
        ok = abs(period - 1) <= PERIOD_OFF and abs(off[worst]) <= GRID_OFF and abs(drift) <= DRIFT
        detail = "period %.2f ms over %d ticks (%.0f s); worst %+.0f ms at tick %d; drift %+.1f ms" % (
            period * 1000, len(self.points), self.points[-1][1] - self.points[0][1],
            off[worst] * 1000, self.points[worst][0], drift * 1000) + "; off the grid: " + _spread(off)
        self.checks.check(self.group, name, ok,
                          "; ".join(filter(None, (detail, self._stall_note("ticks")))))

    def memory(self, memory, warm_until, whose="the program's"):
        """Resident memory and heap flat after the warm-up; the figures at the
        start and the end of the run go into the report."""
        judged = [s for s in memory if s[0] >= warm_until]
        for index, part in ((1, "resident memory"), (2, "heap")):
            what = "%s %s" % (whose, part)
            fit = slope([(s[0], s[index]) for s in judged])
            if fit is None:
                self.checks.check(self.group, "%s stays flat after the warm-up" % what, False,
                                  "%d samples after the warm-up" % len(judged))
                continue
            span = judged[-1][0] - judged[0][0]
            growth = fit[0] * span
            self.checks.check(
                self.group, "%s grows less than %d kB after the warm-up" % (what, MEMORY_GROWTH_KB),
                growth < MEMORY_GROWTH_KB,
                "%+.0f kB over %.0f s (%d samples; %d to %d kB; %d kB at the start, %d kB "
                "after the warm-up, %d kB at the end)" % (
                    growth, span, len(judged), min(s[index] for s in judged),
                    max(s[index] for s in judged), memory[0][index], judged[0][index],
                    judged[-1][index]))


def _where(seen, expected):
    """Where what was seen left the states due."""
    i = 0
    for state, optional in expected:
        if i < len(seen) and seen[i] == state:
            i += 1
        elif not optional:
            return "after %s: %s where %s was due" % (
                describe(seen[i - 1]) if i else "Start",
                describe(seen[i]) if i < len(seen) else "nothing more", describe(state))
    return "after its last state: %s" % describe(seen[i]) if i < len(seen) else "?"


def _origin(at):
    """The end's first beat, from all its ticks: a late one moves it little."""
    return statistics.median(t - (n - 1) for n, t in at.items())


def _after(times, origin):
    return ", ".join("%.2f" % (t - origin) for t in times) or "none"


def _spread(values):
    if not values:
        return ""
    size = sorted(abs(v) for v in values)
    return "min %+.0f ms, median %+.0f ms, max %+.0f ms, 99 %% within +-%.0f ms" % (
        min(values) * 1000, statistics.median(values) * 1000, max(values) * 1000,
        size[int(0.99 * (len(size) - 1))] * 1000)
