# SPDX-License-Identifier: GPL-3.0-or-later
"""The console's red Emergency stop button, clicked for real during an end:
the scoreboard stops (red lamp, red count, STOP) with the pips, the console
then enables Finish and the button (Resume) alone, and the button again goes
on; stopped once more, the console's Finish gives the end up."""

import time

from consolechecks import IDLE, RUNNING
from reader import Reader
from run_emergency import ALARM_HZ, lowest_lit_row, white_share

RED = (0xC0, 0x00, 0x00)  # the button's face while it is offered


def red_button(frame, view):
    """The centre of the red area between the miniature and the commands."""
    x, _, w, _ = view.window
    top, bottom = view.miniature.bottom, min(b.top for b in view.buttons.values())
    points = [(cx, cy) for cy in range(top, bottom, 2) for cx in range(x, x + w, 2)
              if frame.rgb(cx, cy) == RED]
    if len(points) < 20:
        return None
    return (sum(p[0] for p in points) // len(points), sum(p[1] for p in points) // len(points))


def run_console_emergency(session, recorder, hand, view, checks, group):
    watcher, reader, op = session.watcher, session.reader, session.op
    frame = watcher.fresh()
    x0, x1, _, y1 = Reader.number_box(reader)
    band = (x0, x1, lowest_lit_row(frame, Reader.number_box(reader)) + 6, y1)
    checks.check(group, "while idle the red button is not offered", red_button(frame, view) is None)

    def stop_shown():
        return white_share(watcher.fresh(), band) > 0.02

    hand.press("Start")
    watcher.wait_until(lambda f: reader.state(f).colour == "yellow", 3, "the preparation")
    time.sleep(0.3)
    button = red_button(watcher.fresh(), view)
    if not checks.check(group, "during an end the red button is offered", button is not None):
        return
    clicked = op.click(*button)
    frame = watcher.wait_until(lambda f: reader.state(f).colour == "red", 1.0, "the stop")
    state, mini = reader.state(frame), reader.miniature.state(frame)
    checks.check(group, "a click stops the scoreboard: red lamp, red count, STOP; the miniature too",
                 state.lamps == ("red",) and stop_shown() and mini.colour == "red"
                 and mini.lamps == ("red",), "%s; miniature %s" % (state, mini))
    time.sleep(0.4)
    checks.check(group, "while stopped the console enables Finish and Resume alone",
                 view.enabled(watcher.fresh()) == {"finish"}
                 and red_button(watcher.fresh(), view) is not None)
    time.sleep(2.2)
    pips = [t for t in recorder.tones() if clicked - 0.05 <= t.start <= clicked + 3
            and ALARM_HZ[0] <= t.frequency <= ALARM_HZ[1]]
    checks.check(group, "the click sounds the pips", len(pips) >= 5, "heard %s" % pips, sound=True)
    checks.check(group, "nothing moves while stopped", reader.state(watcher.fresh()) == state)
    resumed = op.click(*button)
    frame = watcher.wait_until(lambda f: reader.state(f).colour != "red", 1.0, "the resume")
    time.sleep(0.4)
    beeps = [t for t in recorder.tones() if resumed - 0.05 <= t.start <= resumed + 0.3]
    checks.check(group, "Resume goes on with one beep; the console offers the end's commands again",
                 not stop_shown() and view.enabled(watcher.fresh()) == RUNNING
                 and len(beeps) == 1 and beeps[0].kind == "beep",
                 "%s; heard %s" % (reader.state(frame), beeps), sound=True)
    op.click(*button)
    watcher.wait_until(lambda f: reader.state(f).colour == "red", 1.0, "the second stop")
    time.sleep(0.3)
    hand.press("Finish")
    time.sleep(1.6)
    frame = watcher.fresh()
    checks.check(group, "Finish in the console gives the stopped end up: idle, no STOP",
                 not stop_shown() and view.enabled(frame) == IDLE and red_button(frame, view) is None
                 and reader.state(frame).lamps == ("red",), str(reader.state(frame)))
