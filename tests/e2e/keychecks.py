# SPDX-License-Identifier: GPL-3.0-or-later
"""The scoreboard driven from the keyboard alone: the references learnt and the
panel set by keys, a whole end started by a key under the footer banner, an
end run from a presenter's four keys, Escape and a held key, the key legend,
the pointer that hides at rest, and Ctrl+Q."""

import time

from commandchecks import LATEST_SOUND, _sleep_until
from endchecks import SPARSE, _ticks_heard, check_end_beeps, check_tick_lengths, end_states
from reader import State, describe
from timeline import match, segments, settle, spacing_ok, spacings

LEGEND = (0x20, 0x20, 0x20)


def _tones(recorder, begin, end, kind=None):
    return [t for t in recorder.tones() if begin <= t.start <= end
            and (kind is None or t.kind == kind)]


def check_pause_sounds(recorder, checks, group, paused, resumed, red_lamp_at):
    """A pause between `paused` and `resumed`: its sound once, on the tick that
    lit the red lamp, and one beep at once when it continues."""
    pause = _tones(recorder, paused, resumed)
    checks.check(group, "the pause sound plays once, on the tick that lights the red lamp",
                 len(pause) == 1 and pause[0].kind == "pause"
                 and abs(pause[0].start - red_lamp_at) <= 0.45,
                 "heard %s, red lamp at %.3f" % (pause, red_lamp_at), sound=True)
    # Continuing comes early in a second, so the next tick (whose beeps a
    # following Next may bring) is at least half a second away.
    cont = _tones(recorder, resumed - 0.05, resumed + 0.3)
    checks.check(group, "continuing sounds one beep at once",
                 len(cont) == 1 and cont[0].kind == "beep"
                 and cont[0].start - resumed <= LATEST_SOUND,
                 "heard %s after the press at %.3f" % (cont, resumed), sound=True)


def _shows(session, test, since, timeout, what):
    return session.watcher.wait_log(test, since, timeout, what)


# --- the panel by keys -------------------------------------------------------------
def set_panel(session, keys, prep, shoot, warn, option_moves=()):
    """C opens the panel with the preparation box focused; Tab goes on to the
    next box; arrows choose the option; Return closes it as the cross does."""
    keys.press("c")
    session.watcher.wait_until(session.reader.panel_open, 3, "the panel opened by C")
    for text, last in ((prep, False), (shoot, False), (warn, True)):
        if text is not None:
            keys.press("ctrl+a")
            keys.type(text)
        if not last:
            keys.press("Tab")
    if option_moves:
        keys.press("Tab", *option_moves)
    keys.press("Return")
    session.watcher.wait_until(lambda f: not session.reader.panel_open(f), 3,
                               "the panel closed by Return")
    time.sleep(0.2)  # let the last repaint land
    return session.watcher.fresh()


def learn_by_keys(session, keys, checks, group):
    """Every digit shown as the shooting time, set from the keyboard; C and D
    by choosing "CD" with the arrow keys (Qt moves through the options by
    their places: Down from "AB" reaches "Warmup two ends", then "CD")."""
    reader = session.reader
    for digit in "0123456789":
        frame = set_panel(session, keys, None, digit, None,
                          ("Down", "Down") if digit == "0" else ())
        reader.learn_digit(frame, digit)
        if digit == "0":
            reader.learn_letters(frame, "C", "D")
    shown = reader.state(set_panel(session, keys, "2", "3", "1", ("Up", "Up")))
    want = State(("red",), "3", "red", "AB", False)
    checks.check(group, "C, typing, Tab, the arrow keys and Return set the panel: 3 in red, A, B",
                 shown == want, describe(shown))


# --- a whole end --------------------------------------------------------------------
def run_end_by_key(session, recorder, keys, checks, group, key):
    watcher = session.watcher
    covered = session.reader.footer_covered(watcher.fresh())
    checks.check(group, "the footer banner covers the footer before the key", covered)
    watcher.start_recording()
    time.sleep(0.3)
    pressed = keys.press(key)
    final = State(("red",), "3", "red", "CD", True)
    try:
        seen, _ = watcher.wait_log(lambda s: s == final, pressed, 30, describe(final))
        time.sleep(1.5)
    except AssertionError as error:
        checks.check(group, "the end runs to its close", False, str(error))
        seen = time.monotonic()
    log = [(t, s) for t, s, _ in watcher.stop_recording()]
    expected = end_states("AB", "CD")
    segs = settle(segments(log))
    excusable = _ticks_heard(recorder, log, expected)
    used = []

    def excuse(i, before, after):
        # As the pointer-driven end: one state a tick brought may fall between
        # screenshots too far apart, where that tick's beeps were heard.
        ok = (i in excusable and not used and after.first - before.last > SPARSE
              and any(before.last - 0.3 <= t <= after.first + 0.3 for t in excusable[i]))
        used.extend([i] if ok else [])
        return ok

    matched, excused = match(segs, [(e.state, e.flash) for e in expected], excuse)
    checks.check(group, "%s starts an end that goes through its states one tick at a time"
                 % key, matched is not None,
                 "" if matched else "saw: " + "; ".join(describe(g.state) for g in segs))
    if matched:
        check_tick_lengths(matched, expected, checks, group)
        check_end_beeps(recorder, segs, matched, expected, pressed, seen + 1.5, checks, group)


# --- a presenter's four keys ---------------------------------------------------------
def run_presenter_end(session, recorder, keys, checks, group):
    """F5 starts, B pauses and continues, Page Down skips to the second pair
    and then closes the end, Page Up calls for the arrows."""
    watcher = session.watcher
    watcher.start_recording()
    time.sleep(0.3)
    started = keys.press("F5")
    t1, s1 = _shows(session, lambda s: s.lamps == ("yellow",) and s.number == "2"
                    and s.letters == "CD" and not s.centre, started, 4,
                    "the preparation of C and D")
    t2, s2 = watcher.wait_change(s1, t1)
    paused = keys.press("b")
    t3, s3 = watcher.wait_change(s2, t2)
    checks.check(group, "B: the next tick lights the red lamp and holds the count",
                 s3 == s2._replace(lamps=("red",)), "%s, then %s" % (describe(s2), describe(s3)))
    # Continue early in a second, so the next tick's own beeps come well after.
    _sleep_until(t3 + 1.3)
    still = session.reader.state(watcher.fresh())
    checks.check(group, "the pause holds", still == s3, describe(still))
    _sleep_until(t3 + 2.15)
    resumed = keys.press("b")
    t4, s4 = _shows(session, lambda s: s != s3, resumed, 3, "a change after B")
    checks.check(group, "B again restores the lamp at once", s4 == s2 and t4 - resumed < 0.9,
                 "%s %.2f s after the key" % (describe(s4), t4 - resumed))
    skipped = keys.press("Next")
    t5, s5 = _shows(session, lambda s: s.letters == "AB" and s.lamps == ("yellow",), skipped, 4,
                    "the second pair's preparation")
    checks.check(group, "Page Down skips to A and B's preparation", s5.colour == "yellow",
                 describe(s5))
    closed = keys.press("Next")
    final = State(("red",), "3", "red", "AB", True)
    t6, s6 = _shows(session, lambda s: s.centre, closed, 4, "the end closed")
    checks.check(group, "Page Down again closes the end: red lamp, 3 in red, centre banner",
                 s6 == final, describe(s6))
    time.sleep(1.2)
    before = session.reader.state(watcher.fresh())
    called = keys.press("Prior")
    time.sleep(2.2)
    after = session.reader.state(watcher.fresh())
    watcher.stop_recording()
    checks.check(group, "Page Up changes nothing on the scoreboard", before == after == final,
                 "%s -> %s" % (describe(before), describe(after)))
    check_pause_sounds(recorder, checks, group, paused, resumed, t3)
    close = _tones(recorder, closed, t6 + 0.5)
    checks.check(group, "the end closed by Page Down sounds one beep",
                 len(close) == 1 and close[0].kind == "beep", "heard %s" % close, sound=True)
    calls = _tones(recorder, called - 0.05, called + 2.2)
    checks.check(group, "Page Up sounds three beeps 500 ms apart",
                 len(calls) == 3 and all(t.kind == "beep" for t in calls) and spacing_ok(calls)
                 and calls[0].start - called <= 0.4,
                 "heard %s (%s)" % (calls, spacings(calls)), sound=True)


# --- keys that must do nothing --------------------------------------------------------
def run_escape_and_hold(session, recorder, keys, checks, group):
    """Escape during an end changes nothing; B held down pauses once; End finishes."""
    watcher = session.watcher
    watcher.start_recording()
    time.sleep(0.3)
    started = keys.press("s")
    t1, s1 = _shows(session, lambda s: s.lamps == ("yellow",) and not s.centre, started, 4,
                    "a preparation")
    escaped = keys.press("Escape")
    t2, s2 = watcher.wait_change(s1, t1)
    t3, s3 = watcher.wait_change(s2, t2)
    checks.check(group, "Escape during an end: the end goes on, tick by tick",
                 escaped < t2 and not s2.centre and not s3.centre
                 and session.app.poll() is None,
                 "%s, %s, %s" % (describe(s1), describe(s2), describe(s3)))
    held = keys.hold("b", 1.6)
    time.sleep(1.2)
    t4, s4 = _shows(session, lambda s: s.lamps == ("red",), held, 1, "the paused lamp")
    time.sleep(1.2)
    s5 = session.reader.state(watcher.fresh())
    checks.check(group, "B held down for 1.6 s pauses once and the pause holds",
                 s5 == s4, "%s then %s" % (describe(s4), describe(s5)))
    tones = _tones(recorder, held, time.monotonic())
    checks.check(group, "B held down: one pause sound, no beep of a continue",
                 [t.kind for t in tones] == ["pause"], "heard %s" % tones, sound=True)
    finished = keys.press("End")
    t6, s6 = _shows(session, lambda s: s.centre, finished, 2, "the centre banner")
    checks.check(group, "End finishes the end: the centre banner at once",
                 t6 - finished < 0.9, "%.2f s after the key" % (t6 - finished))
    t7, s7 = _shows(session, lambda s: s.number == "3" and s.colour == "red", t6, 3,
                    "the shooting time in red")
    watcher.stop_recording()
    # The beep starts with the tick just seen: let the whole of it be recorded.
    _sleep_until(t7 + 0.5)
    stop = _tones(recorder, finished, t7 + 0.5)
    checks.check(group, "End: one beep on the next tick", [t.kind for t in stop] == ["beep"],
                 "heard %s" % stop, sound=True)


# --- the key legend ---------------------------------------------------------------------
def _legend_share(session, frame):
    box = session.layout.footer
    points = [(x, y) for x in range(box.left + 2, box.right - 2, 7)
              for y in range(box.top + 2, box.bottom - 2, 5)]
    return sum(frame.rgb(x, y) == LEGEND for x, y in points) / len(points)


def _legend_top(session, frame):
    """The top row of the legend's band, up from the footer along the
    screen's right edge (the band spans the screen; its text keeps off the edge)."""
    x, y = session.layout.width - 3, session.layout.footer.top + 5
    while y > 0 and frame.rgb(x, y - 1) == LEGEND:
        y -= 1
    return y


def run_legend(session, keys, checks, group):
    watcher = session.watcher
    before = watcher.fresh()
    shown_at = keys.press("F1")
    frame = watcher.wait_until(lambda f: _legend_share(session, f) > 0.5, 2, "the key legend")
    checks.check(group, "F1 shows the key legend over the footer", True,
                 "%.0f%% of the footer" % (100 * _legend_share(session, frame)))
    top = _legend_top(session, frame)
    layout = session.layout
    changed = [(x, y) for x in range(0, layout.width, 7) for y in range(0, top, 5)
               if frame.rgb(x, y) != before.rgb(x, y)]
    checks.check(group, "the legend's band reaches up from the footer no further than a "
                 "quarter of the screen, clear of the count, lamps and letters",
                 layout.footer.top - layout.height // 4 <= top
                 and top > max(layout.letters[1].bottom, layout.lamps["green"].bottom),
                 "from row %d" % top)
    checks.check(group, "the legend leaves the scoreboard above its band as it was",
                 not changed, "%d points changed, the first at %s" % (len(changed), changed[:1]))
    watcher.wait_until(lambda f: _legend_share(session, f) < 0.05, 8, "the legend gone")
    gone = time.monotonic() - shown_at
    checks.check(group, "the legend goes after 5 s", 4.8 <= gone <= 6.0, "%.2f s" % gone)
    keys.press("question")
    watcher.wait_until(lambda f: _legend_share(session, f) > 0.5, 2, "the legend on ?")
    hidden_at = keys.press("x")
    watcher.wait_until(lambda f: _legend_share(session, f) < 0.05, 2, "the legend gone")
    checks.check(group, "? shows it too, and any key hides it at once",
                 time.monotonic() - hidden_at < 1.0)


# --- the pointer --------------------------------------------------------------------------
def run_pointer(session, pointer, checks, group):
    op, layout = session.op, session.layout
    op.move(*layout.display_spot)
    checks.check(group, "the pointer shows after a move", not pointer.hidden())
    time.sleep(3.6)
    checks.check(group, "the pointer hides after 3 s at rest over the scoreboard",
                 pointer.hidden())
    op.move(layout.display_spot[0] + 20, layout.display_spot[1])
    time.sleep(0.2)
    checks.check(group, "the next move brings it back", not pointer.hidden())
    # The footer is uncovered after an end: over a command image, the hand.
    op.move(*layout.images["start"].centre())
    time.sleep(0.3)
    width, height, hot, visible = pointer.picture()
    checks.check(group, "over a command image the pointer is the hand",
                 (width, height, hot) == (32, 32, (12, 1)) and visible > 0,
                 "%dx%d, hot spot %s" % (width, height, hot))
    time.sleep(3.6)
    checks.check(group, "it hides at rest over an image too", pointer.hidden())
    op.move(*layout.footer_spot)
    time.sleep(0.2)
    checks.check(group, "and comes back at the next move", not pointer.hidden())
