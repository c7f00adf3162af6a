"""One whole standard end with preparation 2, shooting 3, warning 1 and "AB":
the states the audience sees tick by tick, and the beeps it hears."""

import time

from reader import State, describe
from timeline import clusters, match, segments, settle, spacing_ok, spacings

# Seconds between a tick and the repaint of what it shows: the ticks that
# sound two beeps hold the window for 500 ms before it can repaint.
TWO_BEEP_DELAY = 0.5


def end_states(first, second):
    """(state, optional, beeps sounded by the tick that shows it, repaint delay),
    from the idle scoreboard before Start to the closed end."""
    def s(lamp, number, colour, letters, centre=False):
        return State((lamp,), number, colour, letters, centre)
    return [
        (s("red", "3", "red", first), False, 0, 0),
        (s("yellow", "2", "yellow", first), False, 2, TWO_BEEP_DELAY),
        (s("yellow", "1", "yellow", first), False, 0, 0),
        (s("green", "3", "green", first), False, 1, 0),
        (s("green", "2", "green", first), False, 0, 0),
        (s("yellow", "1", "yellow", first), False, 0, 0),
        (s("red", "0", "yellow", first), False, 1, 0),    # change-over
        (s("yellow", "2", "yellow", second), False, 2, TWO_BEEP_DELAY),
        (s("yellow", "1", "yellow", second), False, 0, 0),
        (s("green", "3", "green", second), False, 1, 0),
        (s("green", "2", "green", second), False, 0, 0),
        (s("yellow", "1", "yellow", second), False, 0, 0),
        (s("red", "0", "red", second), True, 0, 0),       # may flash while the end closes
        (s("red", "3", "red", second, True), False, 1, 0),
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
    log = watcher.stop_recording()
    expected = end_states("AB", "CD")
    segs = settle(segments(log))
    matched = match(segs, [(e[0], e[1]) for e in expected])
    checks.check(group, "the screen goes through the end's states one tick at a time, in order",
                 matched is not None, "" if matched else "saw:\n      " +
                 "\n      ".join("%s (%d frames)" % (describe(g.state), g.count) for g in segs))
    if matched:
        check_tick_lengths(matched, expected, checks, group)
        check_end_beeps(recorder, matched, expected, clicked, seen + 1.5, checks, group)
    return matched


def tick_times(matched, expected):
    """When each tick fell; a state that may only flash in passing has none."""
    return [None if seg is None or exp[1] else seg.first - exp[3]
            for seg, exp in zip(matched, expected)]


def check_tick_lengths(matched, expected, checks, group):
    """Each state holds for about one tick: a state shown for two ticks in a
    row would be one segment twice as long."""
    times = [t for t in tick_times(matched, expected)[1:] if t is not None]
    lengths = [b - a for a, b in zip(times, times[1:])]
    checks.check(group, "each of those states holds for one tick",
                 lengths and all(0.35 <= x <= 1.75 for x in lengths),
                 "lengths " + ", ".join("%.2f" % x for x in lengths))


def _relative(tones, matched, begin):
    """Tones and state changes in seconds after Start, for a failure report."""
    marks = ["%+.2f %s" % (t.start - begin, t) for t in tones]
    marks += ["%+.2f shows %s" % (seg.first - begin, describe(seg.state))
              for seg in matched if seg is not None]
    return "\n      " + "\n      ".join(sorted(marks, key=lambda m: float(m.split()[0])))


def check_end_beeps(recorder, matched, expected, begin, end, checks, group):
    tones = [t for t in recorder.tones() if begin <= t.start <= end]
    beeps = [t for t in tones if t.kind == "beep"]
    others = [t for t in tones if t.kind != "beep"]
    wanted = {i: e[2] for i, e in enumerate(expected) if e[2]}
    heard = {}
    loose = []
    for burst in clusters(beeps):
        last = burst[-1].start
        near = [(abs(last - seg.first), i) for i, seg in enumerate(matched)
                if seg is not None and not expected[i][1] and abs(last - seg.first) <= 0.45]
        if near:
            heard[min(near)[1]] = burst
        else:
            loose.append(burst)
    pattern = {i: len(g) for i, g in heard.items()}
    detail = "; ".join("%d beep(s) with %s" % (n, describe(matched[i].state))
                       for i, n in sorted(pattern.items()))
    ok = pattern == wanted and not loose and not others
    checks.check(group, "beeps: 2 at the start, 1 at shooting, 1 at the change-over, "
                 "2 and 1 for the second pair, 1 at the close", ok,
                 "heard %s%s%s%s" % (detail or "nothing",
                                     "; unplaced %s" % loose if loose else "",
                                     "; other sounds %s" % others if others else "",
                                     "" if ok else _relative(tones, matched, begin)),
                 sound=True)
    pairs = [g for g in heard.values() if len(g) == 2]
    checks.check(group, "the two beeps of a pair are 500 ms apart",
                 len(pairs) == 2 and all(spacing_ok(g) for g in pairs),
                 "; ".join(spacings(g) for g in pairs) or "no pairs heard", sound=True)
