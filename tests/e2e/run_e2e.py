#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end run of the real program on a private X server and sound server,
driven with real pointer and keyboard input and observed only from outside:
screenshots and a recording of the sound output.

Usage: run_e2e.py PATH-TO-TARVELON [--keep]
Set TARVELON_E2E_SANITIZED=1 for a program built with sanitizers: it starts
and exits more slowly, and the waits allow for that."""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from commandchecks import run_pause_and_finish, run_pick_up  # noqa: E402
from endchecks import run_end  # noqa: E402
from harness import drive, leave_session  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from layoutchecks import check_idle, check_uncovered, compare_sizes  # noqa: E402
from panel import configure, learn_references  # noqa: E402
from reader import State, describe  # noqa: E402
from session import Session  # noqa: E402

DEADLINE = 540  # seconds; ctest's own limit is a little longer


def wait_idle(session):
    """The scoreboard as it first shows, once the terms window is gone."""
    deadline = time.monotonic() + 10
    while session.op.windows(TERMS_TITLE) and time.monotonic() < deadline:
        time.sleep(0.1)
    time.sleep(0.5)
    return session.watcher.fresh()


def start_screen(procs, env, args, width, height, checks, sizes):
    group = "%dx%d" % (width, height)
    session = Session(procs, env, args.program, args.workdir, width, height, args.slow)
    session.accept_terms(checks, group)
    frame = wait_idle(session)
    session.reader.learn_banner(frame)
    sizes[group] = {}
    check_idle(session, frame, checks, group, sizes[group])
    check_uncovered(session, session.op.uncover_footer(), checks, group)
    return session, frame


def main_screen(procs, env, args, checks, sizes, recorder):
    session, first = start_screen(procs, env, args, 1024, 768, checks, sizes)
    try:
        group = "panel"
        session.reader.learn_letters(first, "A", "B")
        learn_references(session, checks, group)
        number = session.reader.number(first)
        checks.check("1024x768", "the countdown first shows 120 in red",
                     number == ("120", "red"), "read %s" % (number,))
        shown = session.reader.state(configure(session, "2", "3", "1", "AB"))
        want = State(("red",), "3", "red", "AB", False)
        checks.check(group, "closing the panel with 2, 3, 1 and AB shows 3 in red with A, B",
                     shown == want, describe(shown))
        run_end(session, recorder, checks, "end")
        run_pause_and_finish(session, recorder, checks, "commands")
        run_pick_up(session, recorder, checks, "commands")
        session.close_with_image(checks, "close", args.close_limit)
    finally:
        leave_session(session, args.root, "1024x768")


def other_screen(procs, env, args, checks, sizes, width, height):
    session, _ = start_screen(procs, env, args, width, height, checks, sizes)
    try:
        session.close_with_image(checks, "%dx%d" % (width, height), args.close_limit)
    finally:
        leave_session(session, args.root, "%dx%d" % (width, height))


def main(argv):
    sizes = {}

    def screens(procs, env, args, checks, recorder):
        return [lambda: main_screen(procs, env, args, checks, sizes, recorder),
                lambda: other_screen(procs, env, args, checks, sizes, 800, 600),
                lambda: other_screen(procs, env, args, checks, sizes, 1920, 1080)]

    return drive(argv, __doc__, "tarvelon-e2e-", DEADLINE, screens,
                 after=lambda checks: compare_sizes(sizes, checks, "layout"))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
