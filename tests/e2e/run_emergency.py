#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end run of the emergency stop: the real program on a private X
server and sound server, driven by real key presses (E, and every other
command's key while the hall is stopped), observed only from outside:
screenshots and a recording of the sound output.

Usage: run_emergency.py PATH-TO-TARVELON [--keep]
Set TARVELON_E2E_SANITIZED=1 for a program built with sanitizers."""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from harness import drive, leave_session  # noqa: E402
from keyboard import Keyboard  # noqa: E402
from keychecks import learn_by_keys, set_panel  # noqa: E402
from reader import Reader, describe  # noqa: E402
from run_keys import ready_for_keys  # noqa: E402
from session import Session  # noqa: E402

DEADLINE = 300  # seconds; ctest's own limit is a little longer
PREP, SHOOT, WARN = "3", "40", "5"
FIRST_PIP = 0.10  # s from the key to the first pip heard
PIPS_WITHIN = 3.0  # s in which at least five pips are heard
ALARM_HZ = (1400, 1800)  # the pips' pitch; beeps are 1000 Hz, the pause sound 500 Hz
STILL = 3.2  # s the frozen count is watched for not moving


class StopReader(Reader):
    """Reads the count above the word STOP, which shows under the digits
    while the hall is stopped (the count's own box reaches down to it)."""

    def __init__(self, layout):
        super().__init__(layout)
        self.digits_bottom = None

    def number_box(self):
        x0, x1, y0, y1 = super().number_box()
        return (x0, x1, y0, self.digits_bottom or y1)


def lowest_lit_row(frame, box):
    """The lowest row of `box` (x0, x1, y0, y1) with a bright pixel in it."""
    x0, x1, y0, y1 = box
    for y in range(y1 - 1, y0 - 1, -1):
        if any(max(frame.rgb(x, y)) > 80 for x in range(x0, x1, 2)):
            return y
    return None


def stop_band(reader):
    """The rows under the digits where the word shows, across the count."""
    x0, x1, _, y1 = Reader.number_box(reader)
    return (x0, x1, reader.digits_bottom + 2, y1)


def white_share(frame, box):
    """The share of near-white pixels in `box`: the word is white, and the
    count, the lamps and the letters never are."""
    x0, x1, y0, y1 = box
    points = [frame.rgb(x, y) for x in range(x0, x1, 3) for y in range(y0, y1, 3)]
    return sum(min(p) >= 200 for p in points) / max(1, len(points))


def grey(frame, box):
    """The box as a greyscale picture: a list of luminances, every third pixel."""
    x0, x1, y0, y1 = box
    return [round(0.299 * r + 0.587 * g + 0.114 * b)
            for r, g, b in (frame.rgb(x, y) for y in range(y0, y1, 3) for x in range(x0, x1, 3))]


def tones_between(recorder, begin, end):
    return [t for t in recorder.tones() if begin <= t.start <= end]


def pips(tones):
    return [t for t in tones if ALARM_HZ[0] <= t.frequency <= ALARM_HZ[1]]


def just_after_tick(session, state, limit=3.0):
    """Waits for the next change of the count after `state` (a tick) and
    then 0.3 s more, so a key lands well inside a second."""
    now = time.monotonic()
    changed, shown = session.watcher.wait_change(state, now, limit)
    time.sleep(max(0.0, changed + 0.3 - time.monotonic()))
    return shown


def shows_stop(session, frame):
    return white_share(frame, stop_band(session.reader)) > 0.02


def check_stop(session, recorder, keys, checks, group):
    """E during shooting: the count freezes in red under the red lamp, STOP
    shows, the pips come; nothing advances until E again, which gives one
    beep and goes on from the frozen count."""
    watcher, reader = session.watcher, session.reader
    _, shooting = watcher.wait_log(lambda s: s.colour == "green" and s.lamps == ("green",),
                                   time.monotonic() - 5, 15, "the shooting in green")
    shooting = just_after_tick(session, shooting)
    before = watcher.states_since(0)[-1][1]
    pressed = keys.press("e")
    _, stopped = watcher.wait_log(lambda s: s.lamps == ("red",) and s.colour == "red",
                                  pressed, 2, "the red lamp and the count in red")
    checks.check(group, "E freezes the count on the time left, in red under the red lamp",
                 stopped.number == before.number and stopped.letters == before.letters,
                 "before %s; stopped %s" % (describe(before), describe(stopped)))
    frame = watcher.fresh()
    checks.check(group, "a large white STOP shows under the count", shows_stop(session, frame),
                 "%.1f%% white under the digits" % (100 * white_share(frame, stop_band(reader))))
    time.sleep(STILL)
    still = [s for _, s in watcher.states_since(pressed + 0.3)]
    checks.check(group, "nothing advances while stopped: the count stays for %.1f s" % STILL,
                 still and all(s == stopped for s in still),
                 "saw %s" % sorted({describe(s) for s in still}))
    heard = tones_between(recorder, pressed - 0.05, pressed + PIPS_WITHIN)
    alarm = pips(heard)
    checks.check(group, "the first pip is heard within %d ms of the key" % (FIRST_PIP * 1000),
                 alarm and alarm[0].start - pressed <= FIRST_PIP,
                 "first after %.3f s" % (alarm[0].start - pressed) if alarm else "none: %s" % heard,
                 sound=True)
    checks.check(group, "at least five short pips within %.0f s, and nothing else" % PIPS_WITHIN,
                 len(alarm) >= 5 and len(alarm) == len(heard)
                 and all(t.length <= 0.2 for t in alarm),
                 "heard %s" % heard, sound=True)
    checks.check(group, "the pips are unlike a beep or the pause sound (pitch, length, spacing)",
                 all(t.kind == "other" for t in alarm) and len(alarm) >= 2
                 and max(b.start - a.start for a, b in zip(alarm, alarm[1:])) < 0.4,
                 "heard %s" % alarm, sound=True)
    return stopped


def check_refused(session, recorder, keys, checks, group, stopped):
    """Every other command's key while stopped: nothing changes, nothing sounds;
    the footer offers Finish alone, and a click where the cog was does nothing."""
    watcher, reader, op = session.watcher, session.reader, session.op
    quiet_from = time.monotonic() + 1.6  # the pips are over by then
    time.sleep(max(0.0, quiet_from - time.monotonic()))
    since = time.monotonic()
    for key in ("s", "Return", "p", "space", "n", "Right", "r", "Prior", "c", "F2"):
        keys.press(key)
        time.sleep(0.25)
    time.sleep(0.5)
    after = [s for _, s in watcher.states_since(since)]
    heard = tones_between(recorder, since, time.monotonic())
    checks.check(group, "Start, Pause, Next, Pick up and the panel's keys do nothing while stopped",
                 after and all(s == stopped for s in after) and not heard
                 and not reader.panel_open(watcher.fresh()),
                 "saw %s; heard %s" % (sorted({describe(s) for s in after}), heard))
    frame = op.uncover_footer()
    shown = reader.shown_images(frame)
    checks.check(group, "the footer offers Finish alone (and the close image); the cog is hidden",
                 shown == {"stop", "close"}, "shown: %s" % sorted(shown))
    since = time.monotonic()
    op.click(*session.layout.images["config"].centre())
    time.sleep(0.6)
    frame = watcher.fresh()
    checks.check(group, "a click where the cog was opens no panel and finishes nothing",
                 not reader.panel_open(frame) and reader.state(frame) == stopped
                 and shows_stop(session, frame) and not tones_between(recorder, since, time.monotonic()),
                 describe(reader.state(frame)))
    op.move(*session.layout.display_spot)


def check_resume(session, recorder, keys, checks, group, stopped):
    watcher = session.watcher
    pressed = keys.press("e")
    _, resumed = watcher.wait_log(lambda s: s.colour != "red", pressed, 2, "the count in its colour")
    frame = watcher.fresh()
    checks.check(group, "E again shows the same count in its colour, without STOP",
                 resumed.number == stopped.number and resumed.colour in ("green", "yellow")
                 and resumed.lamps == (resumed.colour,) and not shows_stop(session, frame),
                 describe(resumed))
    _, counted = watcher.wait_log(lambda s: s.number != stopped.number, pressed, 2.5, "the next second")
    checks.check(group, "the count goes on from where it froze",
                 counted.number == str(int(stopped.number) - 1), describe(counted))
    time.sleep(0.3)
    heard = tones_between(recorder, pressed - 0.05, pressed + 0.9)
    checks.check(group, "E again sounds one beep at once",
                 len(heard) == 1 and heard[0].kind == "beep" and heard[0].start - pressed <= 0.15,
                 "heard %s, %.3f s after the key" % (heard, heard[0].start - pressed if heard else -1),
                 sound=True)


def check_in_pause(session, recorder, keys, checks, group):
    """A stop given during a pause: told apart from the pause in greyscale;
    E again returns to the pause, and Pause continues it."""
    watcher, reader = session.watcher, session.reader
    just_after_tick(session, watcher.states_since(0)[-1][1])
    pressed = keys.press("p")
    _, paused = watcher.wait_log(lambda s: s.lamps == ("red",), pressed, 2.5, "the pause's red lamp")
    time.sleep(0.3)
    pause_frame = watcher.fresh()
    pressed = keys.press("e")
    _, stopped = watcher.wait_log(lambda s: s.colour == "red", pressed, 2, "the stop in a pause")
    time.sleep(0.2)
    stop_frame = watcher.fresh()
    band = stop_band(reader)
    grey_pause, grey_stop = grey(pause_frame, band), grey(stop_frame, band)
    bright_pause = sum(v >= 200 for v in grey_pause) / len(grey_pause)
    bright_stop = sum(v >= 200 for v in grey_stop) / len(grey_stop)
    checks.check(group, "in greyscale the stop is told apart from the pause (STOP, bright, under the count)",
                 bright_pause < 0.002 and bright_stop > 0.05,
                 "bright share under the count: pause %.3f, stop %.3f" % (bright_pause, bright_stop))
    checks.check(group, "the stop freezes the paused count", stopped.number == paused.number,
                 "%s, then %s" % (describe(paused), describe(stopped)))
    time.sleep(1.8)
    pressed = keys.press("e")
    _, back = watcher.wait_log(lambda s: s.colour != "red", pressed, 2, "the pause again")
    time.sleep(1.5)
    still = [s for _, s in watcher.states_since(pressed + 0.3)]
    checks.check(group, "E again returns to the pause: red lamp, the count in its colour, still",
                 back.lamps == ("red",) and back.number == paused.number
                 and all(s == back for s in still) and not shows_stop(session, watcher.fresh()),
                 "%s; then %s" % (describe(back), sorted({describe(s) for s in still})))
    pressed = keys.press("p")
    _, going = watcher.wait_log(lambda s: s.lamps != ("red",), pressed, 2, "the pause continued")
    checks.check(group, "Pause then continues as ever", going.number == paused.number,
                 describe(going))


def next_tick(session, limit=2.5):
    """When the count next changes, from screenshots taken back to back."""
    reader, watcher = session.reader, session.watcher
    shown = reader.state(watcher.fresh()).number
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        frame = watcher.fresh()
        if reader.state(frame).number != shown:
            return frame.started
    raise AssertionError("the count never moved from %r" % shown)


def check_finish(session, recorder, keys, checks, group):
    """Finish while stopped gives the end up; E while idle does nothing."""
    watcher, reader = session.watcher, session.reader
    # Screenshots back to back, unread in between, and keys timed on the
    # seconds, which go on beating while the count is stopped: Finish comes
    # early in a second, so a screenshot can show it before the next second.
    watcher.stop_recording()
    tick = next_tick(session)
    time.sleep(max(0.0, tick + 0.2 - time.monotonic()))
    keys.press("e")
    stopped = reader.state(watcher.wait_until(lambda f: reader.state(f).colour == "red", 1.5, "the stop"))
    time.sleep(max(0.0, tick + 2.1 - time.monotonic()))
    watcher.start_recording()
    pressed = keys.press("f")
    first = watcher.frame_after(pressed)
    shown = reader.state(first)
    checks.check(group, "Finish while stopped takes STOP away at once, before the next second",
                 not shows_stop(session, first) and shown.number == stopped.number
                 and first.started - pressed < 0.8,
                 "first screenshot begun %.2f s after the key: %s%s"
                 % (first.started - pressed, describe(shown), ", STOP" if shows_stop(session, first) else ""))
    _, idle = watcher.wait_log(lambda s: s.number == SHOOT and s.colour == "red", pressed, 2.5,
                               "the shooting time in red")
    heard = tones_between(recorder, pressed - 0.05, pressed + 1.6)
    checks.check(group, "at the next second: one beep, the shooting time in red under the red lamp",
                 idle.lamps == ("red",) and len(heard) == 1 and heard[0].kind == "beep",
                 "%s; heard %s" % (describe(idle), heard), sound=True)
    time.sleep(1.0)
    pressed = keys.press("e")
    time.sleep(1.5)
    after = [s for _, s in watcher.states_since(pressed)]
    heard = tones_between(recorder, pressed - 0.05, time.monotonic())
    checks.check(group, "E while idle does nothing",
                 all(s == idle for s in after) and not heard and not shows_stop(session, watcher.fresh()),
                 "saw %s; heard %s" % (sorted({describe(s) for s in after}), heard))


def run(procs, env, args, checks, recorder):
    session = Session(procs, env, args.program, args.workdir, 1024, 768, args.slow)
    session.reader = StopReader(session.layout)
    session.watcher.reader = session.reader
    session.op.reader = session.reader
    keys = Keyboard(session.env)
    try:
        ready_for_keys(session, keys, checks)
        learn_by_keys(session, keys, checks, "panel")
        frame = set_panel(session, keys, PREP, SHOOT, WARN)
        session.reader.digits_bottom = lowest_lit_row(frame, Reader.number_box(session.reader)) + 4
        shown = session.reader.state(frame)
        checks.check("panel", "the panel set to %s/%s/%s" % (PREP, SHOOT, WARN),
                     shown.number == SHOOT and shown.colour == "red", describe(shown))
        session.watcher.start_recording()
        keys.press("s")
        stopped = check_stop(session, recorder, keys, checks, "stop")
        check_refused(session, recorder, keys, checks, "refused", stopped)
        check_resume(session, recorder, keys, checks, "resume", stopped)
        check_in_pause(session, recorder, keys, checks, "in a pause")
        check_finish(session, recorder, keys, checks, "finish")
        session.watcher.stop_recording()
    finally:
        leave_session(session, args.root, "emergency")


def main(argv):
    def steps(procs, env, args, checks, recorder):
        return [lambda: run(procs, env, args, checks, recorder)]

    return drive(argv, __doc__, "tarvelon-emergency-", DEADLINE, steps)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
