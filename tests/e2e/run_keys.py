#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end run of the keyboard: the real program on a private X server and
sound server, driven by real key presses (only the terms of use are answered
with the pointer, and the pointer's own checks move it at the end), observed
only from outside: screenshots, a recording of the sound output, and the
pointer's picture.

Usage: run_keys.py PATH-TO-TARVELON [--keep]
Set TARVELON_E2E_SANITIZED=1 for a program built with sanitizers."""

import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from cursor import Pointer  # noqa: E402
from harness import drive, leave_session  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from keyboard import Keyboard  # noqa: E402
from keychecks import (learn_by_keys, run_end_by_key, run_escape_and_hold,  # noqa: E402
                       run_legend, run_pointer, run_presenter_end)
from session import MAIN_TITLE, Session  # noqa: E402

DEADLINE = 400  # seconds; ctest's own limit is a little longer


def ready_for_keys(session, keys, checks):
    """Past the terms window, with the keyboard on the scoreboard."""
    session.accept_terms(checks, "start")
    deadline = time.monotonic() + 10
    while session.op.windows(TERMS_TITLE) and time.monotonic() < deadline:
        time.sleep(0.1)
    window = session.op.wait_window(MAIN_TITLE, 5)
    active = session.op.xdotool("getactivewindow").strip()
    if active != window:
        keys.focus(window)
    time.sleep(0.5)
    first = session.watcher.fresh()
    session.reader.learn_banner(first)
    session.reader.learn_letters(first, "A", "B")


def quit_by_key(session, keys, checks, limit):
    pressed = keys.press("ctrl+q")
    while session.app.poll() is None and time.monotonic() - pressed < limit + 3:
        time.sleep(0.02)
    took = time.monotonic() - pressed
    code = session.app.poll()
    checks.check("quit", "Ctrl+Q ends the program within %.1f s with status 0" % limit,
                 code == 0 and took <= limit, "exit status %s after %.2f s" % (code, took))


def run(procs, env, args, checks, recorder):
    session = Session(procs, env, args.program, args.workdir, 1024, 768, args.slow)
    keys = Keyboard(session.env)
    pointer = None
    try:
        ready_for_keys(session, keys, checks)
        learn_by_keys(session, keys, checks, "panel")
        run_end_by_key(session, recorder, keys, checks, "end", "s")
        run_presenter_end(session, recorder, keys, checks, "presenter")
        run_escape_and_hold(session, recorder, keys, checks, "no-ops")
        run_legend(session, keys, checks, "legend")
        pointer = Pointer(session.env["DISPLAY"])
        run_pointer(session, pointer, checks, "pointer")
        quit_by_key(session, keys, checks, args.close_limit)
    finally:
        if pointer:
            pointer.close()
        leave_session(session, args.root, "keys")


def main(argv):
    def steps(procs, env, args, checks, recorder):
        return [lambda: run(procs, env, args, checks, recorder)]

    return drive(argv, __doc__, "tarvelon-keys-", DEADLINE, steps)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
