#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end run of arrows made up after an equipment failure: the real
program with --console on a private X server cut into two monitors (the
scoreboard on one, the console on the other) and a private sound server, a
club's preset for a short session, an end run from the keyboard, then one
arrow made up by pair CD from the console's Session page (its tab and button
found by their words, by OCR, and clicked). Observed from outside only: the
beeps of the make-up (its preparation's two, one as the shooting starts, one
40 s later as it ends) and the end count, read as words, left as it was.

Usage: run_makeup.py PATH-TO-TARVELON [--keep]
Set TARVELON_E2E_SANITIZED=1 for a program built with sanitizers."""

import json
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from cornerreader import click_words, read, regions, spaced, words_at  # noqa: E402
from harness import drive, leave_session  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from keyboard import Keyboard  # noqa: E402
from realparts import Monitor, wait_for  # noqa: E402
from session import MAIN_TITLE, Session  # noqa: E402

DEADLINE = 240
BOARD = Monitor("BOARD", 1024, 768, 0, 0)
DESK = Monitor("DESK", 1024, 768, 1024, 0)
PRESET = {"preparation": 2, "shooting": 3, "warning": 1, "option": "AB", "ends": 3}
MAKEUP_SECONDS = 40  # one arrow


def run(procs, env, args, checks, recorder):
    with open(os.path.join(args.workdir, "club.json"), "w") as f:
        json.dump(PRESET, f)
    session = Session(procs, env, args.program, args.workdir, BOARD.width, BOARD.height, args.slow,
                      options=("--console", "--screen", BOARD.name, "--preset", "club.json"),
                      monitors=(BOARD, DESK))
    keys = Keyboard(session.env)
    count_box = regions(BOARD.width, BOARD.height)["count"]
    try:
        session.accept_terms(checks, "start")
        wait_for(lambda: not session.op.windows(TERMS_TITLE), 10)
        console = session.op.wait_window("Tarvelon console", 5)
        board = session.op.wait_window(MAIN_TITLE, 5)
        keys.focus(board)
        time.sleep(0.5)
        keys.press("s")
        ended = wait_for(lambda: spaced(read(session.env, count_box)) == "End 2 of 3", 20, pause=0.5)
        checks.check("end", "an end from the keyboard counts: 'End 2 of 3'", ended)
        time.sleep(1.5)
        click_words(session, console, "Session", checks, "console")
        pair = [(t, cx, cy) for t, cx, cy in words_at(session.env, (DESK.left, 0, DESK.right, DESK.bottom))
                if t == "AB"]
        if pair:  # the pair's list: choose CD below AB
            session.op.click(pair[-1][1], pair[-1][2])
            time.sleep(0.5)
            keys.press("Down", "Return")
            time.sleep(0.5)
        started = time.monotonic()
        click_words(session, console, "make-up:", checks, "console")
        time.sleep(1.0)
        # The group letters, yellow, read in the green channel (the red lamp has none).
        letters = read(session.env, (0, 0, int(BOARD.width * 0.18), BOARD.height - 109), channel="G",
                       psm="6", scale=40)
        checks.check("make-up", "the board shows pair C and D", letters.replace(" ", "") == "CD",
                     "read %r" % letters)
        time.sleep(1 + MAKEUP_SECONDS + 3)
        beeps = [t for t in recorder.tones() if t.start >= started - 0.2 and t.kind == "beep"]
        checks.check("make-up", "the make-up sounds four beeps: two, one, and one at its end",
                     len(beeps) == 4, "heard %s" % beeps, sound=True)
        if len(beeps) == 4:
            shooting = beeps[3].start - beeps[2].start
            checks.check("make-up", "its shooting lasts 40 s for one arrow",
                         abs(shooting - MAKEUP_SECONDS) <= 0.5, "%.2f s" % shooting, sound=True)
        seen = spaced(read(session.env, count_box))
        checks.check("make-up", "the end count is left as it was: 'End 2 of 3'", seen == "End 2 of 3",
                     "read %r" % seen)
        keys.focus(board)
        keys.press("ctrl+q")
        code = session.app.wait(timeout=10)
        checks.check("quit", "Ctrl+Q ends the program with status 0", code == 0, "exit status %s" % code)
    finally:
        leave_session(session, args.root, "makeup")


def main(argv):
    def steps(procs, env, args, checks, recorder):
        return [lambda: run(procs, env, args, checks, recorder)]

    return drive(argv, __doc__, "tarvelon-makeup-", DEADLINE, steps)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
