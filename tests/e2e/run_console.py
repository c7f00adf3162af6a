#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end run of the operator's console: the real program started with
--console on a private X server cut into two monitors (the scoreboard on one,
the console on the other, as on a laptop wired to a projector) and a private
sound server, driven by real clicks on the console's buttons, observed only
from outside: screenshots of both windows and a recording of the sound output.

Usage: run_console.py PATH-TO-TARVELON [--keep]
Set TARVELON_E2E_SANITIZED=1 for a program built with sanitizers."""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from consolechecks import (IDLE, ConsoleHand, check_mirrored, check_offered,  # noqa: E402
                           check_refused, run_close_console, run_commands, run_pick_up,
                           run_settings)
from consoleemergency import run_console_emergency  # noqa: E402
from consoleview import ConsoleReader, ConsoleView, MiniatureReader  # noqa: E402
from realparts import Monitor  # noqa: E402
from harness import drive, leave_session  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from keyboard import Keyboard  # noqa: E402
from keychecks import learn_by_keys, run_end_by_key  # noqa: E402
from reader import describe  # noqa: E402
from scoreboard import classify  # noqa: E402
from session import MAIN_TITLE, Session  # noqa: E402

DEADLINE = 300  # seconds; ctest's own limit is a little longer
CONSOLE_TITLE = "Tarvelon console"
BOARD = Monitor("BOARD", 1024, 768, 0, 0)
DESK = Monitor("DESK", 1024, 768, 1024, 0)


def find_console(session, checks, group):
    """Past the terms window: the console on the other monitor, its parts
    found, and the reader that reads the miniature with the scoreboard."""
    session.accept_terms(checks, group)
    deadline = time.monotonic() + 10
    while session.op.windows(TERMS_TITLE) and time.monotonic() < deadline:
        time.sleep(0.1)
    window = session.op.wait_window(CONSOLE_TITLE, 5)
    if not checks.check(group, "the console window is open", window):
        raise RuntimeError("no console, so nothing else can be driven")
    x, y, w, h = where = session.op.geometry(window)
    checks.check(group, "the console is on the other monitor, the scoreboard's left alone",
                 DESK.left <= x and x + w <= DESK.right and y + h <= DESK.bottom,
                 "at %s" % (where,))
    time.sleep(0.5)
    view = ConsoleView(session.watcher.fresh(), where)
    reader = ConsoleReader(session.layout, MiniatureReader(view.miniature))
    session.reader = session.watcher.reader = session.op.reader = reader
    return window, view


def ready_for_keys(session, keys):
    """The keyboard on the scoreboard, for setting the panel by keys."""
    board = session.op.wait_window(MAIN_TITLE, 5)
    if session.op.xdotool("getactivewindow").strip() != board:
        keys.focus(board)
    time.sleep(0.5)
    first = session.watcher.fresh()
    session.reader.learn_banner(first)
    session.reader.learn_letters(first, "A", "B")


def check_learnt(session, checks, group):
    """Each digit the miniature showed while the scoreboard showed it is told
    apart from the others (a miniature a step behind would have shown one
    digit twice)."""
    digits = session.reader.miniature.digits
    alike = [d for d, glyph in digits.items()
             if classify(glyph, {o: g for o, g in digits.items() if o != d}) != "?"]
    checks.check(group, "the miniature showed each digit 0-9 with the scoreboard, all different",
                 len(digits) == 10 and not alike, "alike: %s" % alike)
    frame = session.watcher.fresh()
    board, mini = session.reader.state(frame), session.reader.miniature.state(frame)
    checks.check(group, "the miniature shows the idle scoreboard", board._replace(centre=False)
                 == mini, "%s against %s" % (describe(mini), describe(board)))


def run(procs, env, args, checks, recorder):
    session = Session(procs, env, args.program, args.workdir, BOARD.width, BOARD.height,
                      args.slow, options=("--console", "--screen", BOARD.name),
                      monitors=(BOARD, DESK))
    keys = Keyboard(session.env)
    try:
        console, view = find_console(session, checks, "start")
        hand = ConsoleHand(session.op, view)
        ready_for_keys(session, keys)
        learn_by_keys(session, keys, checks, "panel")
        check_learnt(session, checks, "panel")
        check_offered(session, view, checks, "idle", IDLE, "before the first end")
        check_refused(session, recorder, hand, checks, "idle", "finish")
        began = time.monotonic()
        run_end_by_key(session, recorder, hand, checks, "end", "Start")
        check_offered(session, view, checks, "end", IDLE, "after the end")
        run_pick_up(session, recorder, hand, checks, "pick up")
        run_commands(session, recorder, hand, view, checks, "commands")
        check_mirrored(session.reader, began, time.monotonic(), checks, "miniature")
        run_console_emergency(session, recorder, hand, view, checks, "emergency")
        run_settings(session, view, keys, checks, "settings")
        run_close_console(session, keys, console, checks, "closing")
        keys.press("ctrl+q")
        code = session.app.wait(timeout=10)
        checks.check("quit", "Ctrl+Q on the scoreboard ends the program with status 0",
                     code == 0, "exit status %s" % code)
    finally:
        leave_session(session, args.root, "console")


def main(argv):
    def steps(procs, env, args, checks, recorder):
        return [lambda: run(procs, env, args, checks, recorder)]

    return drive(argv, __doc__, "tarvelon-console-", DEADLINE, steps)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
