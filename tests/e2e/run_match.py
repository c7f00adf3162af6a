#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end run of an individual alternating match (--match individual):
the real program on a private X server and sound server, one set of three
arrows a side, started with S and switched with the presenter's keys (Page
Down, and Right given 300 ms after it, which must count once). Observed
from outside only: screenshots of both clocks (the side whose clock runs
framed and bright, the waiting side grey, told apart without colour) and the
beeps (two for the walk-up, one 10 s later to start, none at a switch, three
as the set closes). Then a team match on a desktop scaled by 2, its turn
read the same way; and the console's Match page (--console on a second
monitor), whose button found by OCR gives the right side the first turn.

Usage: run_match.py PATH-TO-TARVELON [--keep] [--picture=PNG]
With --picture, the board during the right side's turn is written there.
Set TARVELON_E2E_SANITIZED=1 for a program built with sanitizers."""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from cornerreader import FOOTER_ROWS, click_words, read, white_share, words_at  # noqa: E402
from frame import grab, save_png  # noqa: E402
from harness import drive, leave_session  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from keyboard import Keyboard  # noqa: E402
from realparts import Monitor, wait_for  # noqa: E402
from session import MAIN_TITLE, Session  # noqa: E402

DEADLINE = 200
WIDTH, HEIGHT = 1024, 768
WALK_UP = 10
ARROWS = 3


def halves(width=WIDTH, height=HEIGHT):
    """Inside each side's half of the board: its lamp band, its count's band
    and its arrows' band, as (left, top, right, bottom), kept clear of the
    frame at the half's edges and of the gap between the halves. The board
    is laid out on the screen's own pixels at any scale, over its footer."""
    board = height - FOOTER_ROWS
    inset = width // 40
    out = {}
    for side, (left, right) in (("left", (0, width // 2)), ("right", (width // 2, width))):
        x0, x1 = left + inset, right - inset
        out[side] = {"lamp": (x0, int(board * 0.04), x1, int(board * 0.09)),
                     "count": (x0, int(board * 0.30), x1, int(board * 0.78)),
                     "arrows": (x0, int(board * 0.81), x1, int(board * 0.90))}
    return out


def grey_share(frame, box):
    """The share of grey pixels (the waiting side's count: each channel alike, mid-dark)."""
    left, top, right, bottom = box
    pts = [frame.rgb(x, y) for x in range(left, right, 3) for y in range(top, bottom, 3)]
    grey = sum(1 for r, g, b in pts
               if 80 <= min(r, g, b) and max(r, g, b) <= 150 and max(r, g, b) - min(r, g, b) < 20)
    return grey / max(1, len(pts))


def lamp(frame, box):
    left, top, right, bottom = box
    r, g, b = frame.rgb((left + right) // 2, (top + bottom) // 2)
    if g >= 150 and r < 80:
        return "green"
    if r >= 150 and g < 80:
        return "red"
    return "(%d,%d,%d)" % (r, g, b)


def turn_seen(frame, parts):
    """Whose turn the screen shows: the side with white in its count's band
    (its bright count and frame) while the other has none; "none" when
    neither has; then each lamp."""
    white = {s: white_share(frame, p["count"]) for s, p in parts.items()}
    bright = [s for s, w in white.items() if w > 0.01]
    if len(bright) == 1 and white[[s for s in white if s not in bright][0]] == 0:
        side = bright[0]
    else:
        side = "none" if not bright else "both"
    return side, lamp(frame, parts["left"]["lamp"]), lamp(frame, parts["right"]["lamp"]), white


def check_turn(checks, session, parts, side, what):
    frame = grab(session.env)
    seen, left_lamp, right_lamp, white = turn_seen(frame, parts)
    other = "right" if side == "left" else "left"
    lamps = {"left": left_lamp, "right": right_lamp}
    checks.check("turn", "%s: the %s side's clock runs, framed and bright" % (what, side), seen == side,
                 "seen %s, white shares %s" % (seen, white))
    checks.check("turn", "%s: its lamp green, the other's red" % what,
                 lamps[side] == "green" and lamps[other] == "red", "lamps %s" % lamps)
    checks.check("turn", "%s: the waiting side's time shows, in grey" % what,
                 grey_share(frame, parts[other]["count"]) > 0.01,
                 "grey share %.3f" % grey_share(frame, parts[other]["count"]))
    return frame


def count_read(session, box):
    """The bright count of a side, read by OCR (only white passes)."""
    text = read(session.env, box, psm="7", scale=25)
    digits = "".join(c for c in text if c.isdigit())
    return int(digits) if digits else None


def run(procs, env, args, checks, recorder, picture):
    session = Session(procs, env, args.program, args.workdir, WIDTH, HEIGHT, args.slow,
                      options=("--match", "individual"))
    keys = Keyboard(session.env)
    parts = halves()
    try:
        session.accept_terms(checks, "start")
        wait_for(lambda: not session.op.windows(TERMS_TITLE), 10)
        board = session.op.wait_window(MAIN_TITLE, 5)
        keys.focus(board)
        time.sleep(1.0)
        frame = grab(session.env)
        seen = turn_seen(frame, parts)
        checks.check("idle", "before the set: both clocks, no side's turn, both lamps red",
                     seen[:3] == ("none", "red", "red"), "seen %s" % (seen,))
        started = keys.press("s")
        time.sleep(WALK_UP / 2)
        seen = turn_seen(grab(session.env), parts)
        checks.check("walk-up", "the walk-up: no side's turn yet, both lamps red",
                     seen[:3] == ("none", "red", "red"), "seen %s" % (seen,))
        time.sleep(started + WALK_UP + 2.5 - time.monotonic())
        check_turn(checks, session, parts, "left", "after the walk-up")
        left = count_read(session, parts["left"]["count"])
        # The walk-up begins at the first tick after S, within a second.
        checks.check("turn", "the left clock counts down from 20 s", left is not None and 17 <= left <= 19,
                     "read %s" % left)
        side, last = "left", None
        for arrow in range(2 * ARROWS):
            last = keys.press("Next")
            if arrow == 0:
                # The presenter's other key 300 ms later: the same switch, counted once.
                time.sleep(0.3 - (time.monotonic() - last))
                keys.press("Right")
            side = "right" if side == "left" else "left"
            time.sleep(1.5)
            if arrow < 2 * ARROWS - 1:
                check_turn(checks, session, parts, side, "after switch %d" % (arrow + 1))
                if arrow == 0 and picture:
                    save_png(session.env, picture)
        time.sleep(2.0)
        frame = grab(session.env)
        seen = turn_seen(frame, parts)
        checks.check("closed", "the set closed: no side's turn, both lamps red",
                     seen[:3] == ("none", "red", "red"), "seen %s" % (seen,))
        marks = {s: white_share(frame, p["arrows"]) for s, p in parts.items()}
        checks.check("closed", "each side's three arrows marked shot (white)",
                     all(m > 0.02 for m in marks.values()), "white shares %s" % marks)
        beeps = [t for t in recorder.tones() if t.start >= started - 0.3]
        # The set begins at the first tick after S; the close is the last switch's own.
        first = beeps[0].start if beeps and beeps[0].start - started <= 1.1 else started
        offsets = [round(t.start - first, 2) for t in beeps]
        expected = [0, 0.5, WALK_UP, last - first, last - first + 0.5, last - first + 1.0]
        checks.check("sound", "two beeps, one 10 s later, none at a switch, three as the set closes",
                     len(beeps) == 6 and all(t.kind == "beep" for t in beeps)
                     and all(abs(o - e) <= 0.35 for o, e in zip(offsets, expected)),
                     "heard %s at %s, expected at %s" % (beeps, offsets, [round(e, 2) for e in expected]),
                     sound=True)
        keys.focus(board)
        keys.press("ctrl+q")
        code = session.app.wait(timeout=10)
        checks.check("quit", "Ctrl+Q ends the program with status 0", code == 0, "exit status %s" % code)
    finally:
        leave_session(session, args.root, "match")


def run_scaled(procs, env, args, checks):
    """A team match on a desktop scaled by 2 (1920x1080 at QT_SCALE_FACTOR 2):
    the same two clocks and turn, laid out on the screen's own pixels."""
    width, height = 1920, 1080
    session = Session(procs, dict(env, QT_SCALE_FACTOR="2"), args.program, args.workdir, width, height,
                      args.slow, options=("--match", "team"))
    keys = Keyboard(session.env)
    parts = halves(width, height)
    try:
        session.accept_terms(checks, "scaled")
        wait_for(lambda: not session.op.windows(TERMS_TITLE), 10)
        keys.focus(session.op.wait_window(MAIN_TITLE, 5))
        time.sleep(1.0)
        started = keys.press("s")
        time.sleep(started + WALK_UP + 2.5 - time.monotonic())
        check_turn(checks, session, parts, "left", "scaled by 2, after the walk-up")
        keys.press("Next")
        time.sleep(1.5)
        check_turn(checks, session, parts, "right", "scaled by 2, after a switch")
    finally:
        leave_session(session, args.root, "match-scaled")


def run_console(procs, env, args, checks):
    """The console's Match page beside the board: its button gives the right
    side the first turn of the set, and its words follow the turn."""
    board_monitor = Monitor("BOARD", WIDTH, HEIGHT, 0, 0)
    desk = Monitor("DESK", WIDTH, HEIGHT, WIDTH, 0)
    session = Session(procs, env, args.program, args.workdir, WIDTH, HEIGHT, args.slow,
                      options=("--match", "individual", "--console", "--screen", board_monitor.name),
                      monitors=(board_monitor, desk))
    keys = Keyboard(session.env)
    try:
        session.accept_terms(checks, "console")
        wait_for(lambda: not session.op.windows(TERMS_TITLE), 10)
        console = session.op.wait_window("Tarvelon console", 5)
        board = session.op.wait_window(MAIN_TITLE, 5)
        time.sleep(1.0)
        # The page's button comes before the label of the right side's name.
        click_words(session, console, "Right", checks, "console")
        keys.focus(board)
        time.sleep(0.5)
        started = keys.press("s")
        time.sleep(started + WALK_UP + 2.5 - time.monotonic())
        check_turn(checks, session, parts=halves(), side="right", what="the console chose the right side")
        words = [t for t, _, _ in words_at(session.env, (desk.left, 0, desk.right, desk.bottom))]
        checks.check("console", "its words say B shoots, then A",
                     "shoots," in words and words[words.index("shoots,") - 1] == "B",
                     "words seen: %s" % words)
    finally:
        leave_session(session, args.root, "match-console")


def main(argv):
    picture = next((os.path.abspath(a.split("=", 1)[1]) for a in argv if a.startswith("--picture=")), None)

    def steps(procs, env, args, checks, recorder):
        return [lambda: run(procs, env, args, checks, recorder, picture),
                lambda: run_scaled(procs, env, args, checks),
                lambda: run_console(procs, env, args, checks)]

    return drive(argv, __doc__, "tarvelon-match-", DEADLINE, steps)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
