# SPDX-License-Identifier: GPL-3.0-or-later
"""The scoreboard driven from the operator's console with real clicks: its
buttons offered exactly as the footer offers the commands, a refused click
changing nothing, an end run and its commands given from the console, the
miniature showing what the scoreboard shows after every change, a time set
from the console's fields without the panel, and the scoreboard going on when
the console is closed."""

import threading
import time

from commandchecks import _sleep_until, _tick_before
from consoleview import mirrors
from keychecks import _shows, _tones, check_pause_sounds
from reader import describe
from timeline import segments, spacing_ok, spacings

IDLE = {"start", "pickup"}
RUNNING = {"pause", "next", "finish"}
QUIET = 1.5  # seconds a refused click is watched for any effect


class ConsoleHand:
    """Clicks the console's buttons; `press` as the keyboard's, for the
    drivers that take either."""

    def __init__(self, op, view):
        self.op, self.view = op, view

    def press(self, name):
        return self.op.click(*self.view.centre(name.lower()))


def check_offered(session, view, checks, group, wanted, what):
    frame = session.watcher.fresh()
    shown = view.enabled(frame)
    checks.check(group, "%s: the console enables exactly %s" % (what, ", ".join(sorted(wanted))),
                 shown == wanted, "enabled: %s" % ", ".join(sorted(shown)))


def check_refused(session, recorder, hand, checks, group, name):
    """A click on a disabled button: the scoreboard, the miniature and the
    sound stay as they were."""
    reader, watcher = session.reader, session.watcher
    before = watcher.fresh()
    board, mini = reader.state(before), reader.miniature.state(before)
    clicked = hand.press(name)
    time.sleep(QUIET)
    after = watcher.fresh()
    changed = (reader.state(after), reader.miniature.state(after)) != (board, mini)
    heard = _tones(recorder, clicked - 0.05, time.monotonic())
    checks.check(group, "a click on the disabled %s changes nothing for %.1f s" % (name, QUIET),
                 not changed and not heard,
                 "%s -> %s; heard %s" % (describe(board), describe(reader.state(after)), heard))


def check_mirrored(reader, since, until, checks, group):
    """Every state the scoreboard held for two screenshots running shows in
    the miniature by the last of them."""
    pairs = [p for p in reader.pairs_since(since) if p[0] <= until]
    minis = {t: m for t, _, m in pairs}
    held = [s for s in segments([(t, b) for t, b, _ in pairs]) if s.count >= 2]
    wrong = ["%s while the scoreboard showed %s" % (describe(minis[s.last]), describe(s.state))
             for s in held if not mirrors(s.state, minis[s.last])]
    checks.check(group, "the miniature shows what the scoreboard shows, in each of its %d "
                 "states" % len(held), held and not wrong, "; ".join(wrong[:5]))


def run_pick_up(session, recorder, hand, checks, group):
    before = session.reader.state(session.watcher.fresh())
    called = hand.press("pickup")
    time.sleep(2.2)
    after = session.reader.state(session.watcher.fresh())
    checks.check(group, "Pick up arrows changes nothing on the scoreboard", before == after,
                 "%s -> %s" % (describe(before), describe(after)))
    calls = _tones(recorder, called - 0.05, called + 2.2)
    checks.check(group, "Pick up arrows sounds three beeps 500 ms apart",
                 len(calls) == 3 and all(t.kind == "beep" for t in calls) and spacing_ok(calls)
                 and calls[0].start - called <= 0.4,
                 "heard %s (%s)" % (calls, spacings(calls)), sound=True)


def run_commands(session, recorder, hand, view, checks, group):
    """The second end, which starts with C and D: Pause, a refused Start while
    paused, continue, Next and Finish, all from the console."""
    watcher = session.watcher
    watcher.start_recording()
    time.sleep(0.3)
    started = hand.press("start")
    t1, s1 = _shows(session, lambda s: s.lamps == ("yellow",) and s.letters == "CD"
                    and not s.centre, started, 4, "the preparation of C and D")
    check_offered(session, view, checks, group, RUNNING, "while an end runs")
    t2, s2 = watcher.wait_change(s1, t1)
    # Pause early in a second, so that the click cannot race the next tick.
    if time.monotonic() > _tick_before(watcher, t2) + 0.5:
        t2, s2 = watcher.wait_change(s2, t2)
    paused = hand.press("pause")
    t3, s3 = watcher.wait_change(s2, t2)
    checks.check(group, "Pause: the next tick lights the red lamp and holds the count",
                 s3 == s2._replace(lamps=("red",)), "%s, then %s" % (describe(s2), describe(s3)))
    check_offered(session, view, checks, group, RUNNING, "while paused")
    check_refused(session, recorder, hand, checks, group, "start")
    # Continue early in a second too: the beat goes on while paused, and a tick
    # right after the click would show the next state before the lamp's return.
    beat = _tick_before(watcher, t3)
    if (time.monotonic() - beat) % 1.0 > 0.5:
        time.sleep(1.1 - (time.monotonic() - beat) % 1.0)
    resumed = hand.press("pause")
    t4, s4 = _shows(session, lambda s: s != s3, resumed, 3, "a change after continuing")
    checks.check(group, "Pause again continues: the lamp comes back at once",
                 s4 == s2 and t4 - resumed < 0.9,
                 "%s %.2f s after the click" % (describe(s4), t4 - resumed))
    skipped = hand.press("next")
    t5, s5 = _shows(session, lambda s: s.letters == "AB" and s.lamps == ("yellow",), skipped, 4,
                    "the second pair's preparation")
    checks.check(group, "Next skips to A and B's preparation", s5.colour == "yellow",
                 describe(s5))
    finished = hand.press("finish")
    t6, _ = _shows(session, lambda s: s.centre, finished, 2, "the centre banner")
    checks.check(group, "Finish: the centre banner at once", t6 - finished < 0.9,
                 "%.2f s after the click" % (t6 - finished))
    t7, s7 = _shows(session, lambda s: s.number == "3" and s.colour == "red", t6, 3,
                    "the shooting time in red")
    watcher.stop_recording()
    check_offered(session, view, checks, group, IDLE, "after Finish")
    check_pause_sounds(recorder, checks, group, paused, resumed, t3)
    # The beep starts with the tick just seen: let the whole of it be recorded.
    _sleep_until(t7 + 0.5)
    stop = _tones(recorder, finished, t7 + 0.5)
    checks.check(group, "Finish: one beep, on the next tick", [t.kind for t in stop] == ["beep"],
                 "heard %s" % stop, sound=True)


def run_settings(session, view, keys, checks, group):
    """A shooting time typed into the console's field and confirmed with
    Return, with the board idle: nothing changes before Return, then the
    scoreboard and the miniature show it in red at once, and the panel never
    shows on the audience's screen."""
    reader, watcher = session.reader, session.watcher
    frame = watcher.fresh()
    before, fields = reader.state(frame), view.fields(frame)
    if not checks.check(group, "the console shows the three time fields", len(fields) == 3,
                        "%d found: %s" % (len(fields), fields)):
        return
    shoot = "8" if before.number != "8" else "6"
    panel_seen, stop = [], threading.Event()

    def look():
        while not stop.is_set():
            panel_seen.append(reader.panel_open(watcher.fresh()))
            time.sleep(0.05)
    looker = threading.Thread(target=look, daemon=True)
    looker.start()
    try:
        session.op.click(*fields[1].centre())
        keys.press("ctrl+a")
        keys.type(shoot)
        time.sleep(0.5)
        typed = reader.state(watcher.fresh())
        applied = keys.press("Return")
        shown = None
        while time.monotonic() < applied + 2 and shown is None:
            frame = watcher.fresh()
            if reader.state(frame).number == shoot:
                shown = (frame.taken, reader.state(frame), reader.miniature.state(frame))
        time.sleep(0.5)
    finally:
        stop.set()
        looker.join(timeout=2)
    same = ("lamps", "number", "colour")
    checks.check(group, "typing into the console's field changes nothing before Return",
                 [getattr(typed, k) for k in same] == [getattr(before, k) for k in same],
                 "%s, then %s" % (describe(before), describe(typed)))
    checks.check(group, "Return applies the time: %s in red on the scoreboard and the miniature "
                 "within 1 s" % shoot,
                 shown and shown[0] - applied <= 1.0 and shown[1].colour == "red"
                 and shown[1].lamps == ("red",) and shown[2].number == shoot,
                 "%.2f s after Return: %s; miniature %s" % (shown[0] - applied, describe(shown[1]),
                                                            describe(shown[2]))
                 if shown else "never shown")
    checks.check(group, "the panel never shows on the audience's screen (%d screenshots)"
                 % len(panel_seen), len(panel_seen) >= 10 and not any(panel_seen))


def run_close_console(session, keys, console, checks, group):
    """Alt+F4 on the console, as a user closes a window: it goes, and the
    scoreboard runs on: S on it starts an end that counts tick by tick."""
    op, watcher = session.op, session.watcher
    keys.focus(console)
    keys.press("alt+F4")
    deadline = time.monotonic() + 3
    while op.windows("Tarvelon console") and time.monotonic() < deadline:
        time.sleep(0.1)
    checks.check(group, "Alt+F4 closes the console", not op.windows("Tarvelon console"))
    keys.focus(op.wait_window("DUVARIZE", 2))
    watcher.start_recording()
    started = keys.press("s")
    try:
        t1, s1 = _shows(session, lambda s: s.lamps == ("yellow",) and not s.centre, started, 4,
                        "a preparation")
        t2, s2 = watcher.wait_change(s1, t1)
        t3, s3 = watcher.wait_change(s2, t2)
        checks.check(group, "the scoreboard runs on: S starts an end that counts tick by tick",
                     session.app.poll() is None,
                     "%s, %s, %s" % (describe(s1), describe(s2), describe(s3)))
    finally:
        watcher.stop_recording()
