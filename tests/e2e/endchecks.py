# SPDX-License-Identifier: GPL-3.0-or-later
"""One whole standard end with preparation 2, shooting 3, warning 1 and "AB":
the states the audience sees tick by tick, and the beeps it hears."""

import time
from collections import namedtuple

from reader import State, describe
from timeline import clusters, match, segments, settle, spacing_ok, spacings

# state: what the screen shows; flash: it may show only in passing (or not at
# all); beeps: how many the tick that brings it sounds; delay: seconds from
# that tick to the repaint (the ticks that sound two beeps hold the window
# 500 ms first, so what they show stays up for only half a second).
Expect = namedtuple("Expect", "state flash beeps delay")
TWO_BEEP_DELAY = 0.5
# Screenshots further apart than this may miss a state that a busy machine
# showed only briefly (a late tick followed by one on time).
SPARSE = 0.25


def end_states(first, second):
    """From the idle scoreboard before Start to the closed end."""
    def s(lamp, number, colour, letters, centre=False):
        return State((lamp,), number, colour, letters, centre)
    return [
        Expect(s("red", "3", "red", first), False, 0, 0),
        Expect(s("yellow", "2", "yellow", first), False, 2, TWO_BEEP_DELAY),
        Expect(s("yellow", "1", "yellow", first), False, 0, 0),
        Expect(s("green", "3", "green", first), False, 1, 0),
        Expect(s("green", "2", "green", first), False, 0, 0),
        Expect(s("yellow", "1", "yellow", first), False, 0, 0),
        Expect(s("red", "0", "yellow", first), False, 1, 0),    # change-over
        Expect(s("yellow", "2", "yellow", second), False, 2, TWO_BEEP_DELAY),
        Expect(s("yellow", "1", "yellow", second), False, 0, 0),
        Expect(s("green", "3", "green", second), False, 1, 0),
        Expect(s("green", "2", "green", second), False, 0, 0),
        Expect(s("yellow", "1", "yellow", second), False, 0, 0),
        Expect(s("red", "0", "red", second), True, 0, 0),      # while the end closes
        Expect(s("red", "3", "red", second, True), False, 1, 0),
    ]


def run_end(session, recorder, checks, group):
    watcher = session.watcher
    watcher.start_recording()
    time.sleep(0.3)
    clicked = session.op.click_footer("start", session.running_set_shown, "the running set")
    session.op.leave_footer()
    final = State(("red",), "3", "red", "CD", True)
    try:
        seen, _ = watcher.wait_log(lambda s: s == final, clicked, 30, describe(final))
        time.sleep(1.5)  # nothing more may happen after the end
    except AssertionError as error:
        checks.check(group, "the end runs to its close", False, str(error))
        seen = time.monotonic()
    log = [(t, s) for t, s, _ in watcher.stop_recording()]
    expected = end_states("AB", "CD")
    segs = settle(segments(log))

    excusable = _ticks_heard(recorder, log, expected)

    def unseen(i, before, after):
        # Only one state a tick brought between screenshots too far apart to
        # be sure of it, and only where the sound proves that tick came: its
        # beeps heard between those screenshots.
        return (i in excusable and not unseen.used and after.first - before.last > SPARSE
                and any(before.last - 0.3 <= t <= after.first + 0.3 for t in excusable[i]))
    unseen.used = False

    def excuse(i, before, after):
        ok = unseen(i, before, after)
        unseen.used = unseen.used or ok
        return ok

    matched, excused = match(segs, [(e.state, e.flash) for e in expected], excuse)
    checks.check(group, "the screen goes through the end's states one tick at a time, in order",
                 matched is not None, _seen(segs, matched, excused, expected))
    if matched:
        check_tick_lengths(matched, expected, checks, group)
        check_end_beeps(recorder, segs, matched, expected, clicked, seen + 1.5, checks, group)
    return matched


def _seen(segs, matched, excused, expected):
    if matched is None:
        return "saw:\n      " + "\n      ".join(
            "%s (%d frames)" % (describe(g.state), g.count) for g in segs)
    return "; ".join("%s not caught between screenshots %.2f s apart"
                     % (describe(expected[i].state), gap) for i, gap in excused)


def _ticks_heard(recorder, log, expected):
    """For each state whose tick sounds beeps: the times the last beep of
    such a pattern was heard during the end."""
    if not log:
        return {}
    bursts = clusters([t for t in recorder.tones()
                       if t.kind == "beep" and log[0][0] <= t.start <= log[-1][0]])
    return {i: [b[-1].start for b in bursts if len(b) == e.beeps]
            for i, e in enumerate(expected) if e.beeps}


# The tick each expected state is brought by (the idle state before Start: 0;
# the closing step shows its red 0 and the end's last state in one tick).
def _tick_of(i, expected):
    return min(i, len(expected) - 2)


PERIOD_TOLERANCE = 0.02
LONGEST_STATE = 1.3


def check_tick_lengths(matched, expected, checks, group):
    """The ticks of the end keep a one-second beat: the moments the screen
    changed, fitted to a grid, give its period within 2 %; and no state stays
    up longer than 1.3 s, except the one before a tick whose two beeps hold
    the window 500 ms before it repaints."""
    points = []
    for i, (seg, exp) in enumerate(zip(matched, expected)):
        if i > 0 and seg is not None and not exp.flash:
            points.append((_tick_of(i, expected), seg.first - exp.delay))
    period = _slope(points)
    checks.check(group, "the end's ticks fit a grid of 1000 ms +-2 %",
                 period is not None and abs(period - 1.0) <= PERIOD_TOLERANCE,
                 "period %s over %d ticks" % ("%.0f ms" % (period * 1000) if period else "unknown",
                                             len(points)))
    shown = [(i, seg) for i, seg in enumerate(matched)
             if seg is not None and not expected[i].flash]
    long = []
    for (i, seg), (j, _) in zip(shown, shown[1:]):
        if i == 0:
            continue
        # A state excused after it took a tick of its own. The state was
        # certainly up from its first screenshot to its last; a gap between
        # screenshots never counts against it.
        allowed = LONGEST_STATE + expected[j].delay + (_tick_of(j, expected) - _tick_of(i, expected) - 1)
        if seg.last - seg.first > allowed:
            long.append("%s in screenshots %.2f s apart" % (describe(expected[i].state),
                                                           seg.last - seg.first))
    checks.check(group, "no state of the end stays up longer than a tick allows", not long,
                 "; ".join(long))


def _slope(points):
    """Least-squares slope of (tick, time) points, in seconds per tick."""
    if len(points) < 3:
        return None
    n = len(points)
    mx = sum(k for k, _ in points) / n
    my = sum(t for _, t in points) / n
    sxx = sum((k - mx) ** 2 for k, _ in points)
    return sum((k - mx) * (t - my) for k, t in points) / sxx if sxx else None


# How late a beep may be heard after the tick that plays it: the null sink's
# own latency, kept near 10 ms by the stream of silence, and the player's
# hand-over to its thread.
LATEST_BEEP = 0.1


def _change_windows(segs, matched, expected, slack=0.3):
    """For each state a tick brought: when the screen changed to it, between
    the last screenshot of the state before and the first of this one. A
    tick's beeps, the last of a pair included, sound just before its repaint,
    so the last one must be heard by LATEST_BEEP after the first screenshot
    of the new state; earlier, `slack` allows for sparse screenshots."""
    windows = {}
    for i, seg in enumerate(matched):
        if i > 0 and seg is not None and not expected[i].flash:
            before = segs[segs.index(seg) - 1]
            windows[i] = (before.last - slack, seg.first + LATEST_BEEP)
    return windows


def check_end_beeps(recorder, segs, matched, expected, begin, end, checks, group):
    """The beep patterns in order, each at the change of screen its tick made."""
    tones = [t for t in recorder.tones() if begin <= t.start <= end]
    bursts = clusters([t for t in tones if t.kind == "beep"])
    others = [t for t in tones if t.kind != "beep"]
    due = [i for i, e in enumerate(expected) if e.beeps]
    windows = _change_windows(segs, matched, expected)
    misplaced = [(describe(expected[i].state), burst) for i, burst in zip(due, bursts)
                 if i in windows and not windows[i][0] <= burst[-1].start <= windows[i][1]]
    sizes = [len(b) for b in bursts]
    wanted = [expected[i].beeps for i in due]
    ok = sizes == wanted and not misplaced and not others
    checks.check(group, "beeps: 2 at the start, 1 at shooting, 1 at the change-over, "
                 "2 and 1 for the second pair, 1 at the close", ok,
                 "heard patterns of %s%s%s%s" % (
                     sizes or "nothing", "; off their tick: %s" % misplaced if misplaced else "",
                     "; other sounds %s" % others if others else "",
                     "" if ok else _relative(tones, matched, begin)),
                 sound=True)
    pairs = [b for b in bursts if len(b) == 2]
    checks.check(group, "the two beeps of a pair are 500 ms apart",
                 len(pairs) == 2 and all(spacing_ok(b) for b in pairs),
                 "; ".join(spacings(b) for b in pairs) or "no pairs heard", sound=True)


def _relative(tones, matched, begin):
    """Tones and changes of screen in seconds after Start, for a failure report."""
    marks = ["%+.2f %s" % (t.start - begin, t) for t in tones]
    marks += ["%+.2f shows %s" % (seg.first - begin, describe(seg.state))
              for seg in matched if seg is not None]
    return "\n      " + "\n      ".join(sorted(marks, key=lambda m: float(m.split()[0])))
