#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end run of a session of ends: the real program started with a
club's preset file (preparation 2 s, shooting 3 s, warning 1 s, one practice
end and two ends) and --clock on a private X server and sound server, driven
by real key presses, observed only from outside: the end count and the time
of day read off screenshots as words by OCR, and the beeps recorded.

Usage: run_session.py PATH-TO-TARVELON [--keep]
Set TARVELON_E2E_SANITIZED=1 for a program built with sanitizers."""

import datetime
import json
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from cornerreader import read, regions, spaced, white_share  # noqa: E402
from frame import save_png  # noqa: E402
from harness import drive, leave_session  # noqa: E402
from keyboard import Keyboard  # noqa: E402
from run_keys import ready_for_keys  # noqa: E402
from session import Session  # noqa: E402

DEADLINE = 240  # seconds; ctest's own limit is a little longer
WIDTH, HEIGHT = 1024, 768
PRESET = {"description": "A club's short ends for the test", "preparation": 2, "shooting": 3,
          "warning": 1, "option": "AB", "ends": 2, "practiceEnds": 1}
END_TICKS = 2 + 4 + 2 + 4  # two pairs, each preparing 2 s and shooting 3 s down to 0
END_BEEPS = 8  # two and one for each pair's preparation and shooting, one at each turn's end


class Corner:
    """The two regions read as words, each reading kept for a failed run."""

    def __init__(self, session, root):
        self.session, self.root, self.n = session, root, 0
        self.boxes = regions(WIDTH, HEIGHT)

    def words(self, which):
        """The words read, their spacing evened out: OCR may run a narrow
        blank between a figure and a word into nothing."""
        self.n += 1
        keep = os.path.join(self.root, "%02d-%s.png" % (self.n, which))
        return spaced(read(self.session.env, self.boxes[which], keep))

    def clock_shown(self):
        return white_share(self.session.watcher.fresh(), self.boxes["clock"]) > 0.01

    def wait_count(self, words, timeout):
        """Until the end count reads `words`; what it read last."""
        deadline, seen = time.monotonic() + timeout, None
        while time.monotonic() < deadline:
            seen = self.words("count")
            if seen == spaced(words):
                return seen
            time.sleep(0.4)
        return seen


def clock_now():
    """The time of day now, and a minute before (the clock may not have turned yet)."""
    now = datetime.datetime.now()
    return {now.strftime("%H:%M"), (now - datetime.timedelta(minutes=1)).strftime("%H:%M")}


def check_between_ends(corner, checks, group, count):
    save_png(corner.session.env, os.path.join(corner.root, "board-%s.png" % group))
    seen = corner.words("count")
    checks.check(group, "the corner reads %r" % count, seen == count, "read %r" % seen)
    clock, now = corner.words("clock"), clock_now()
    checks.check(group, "the clock reads the time of day", clock in now,
                 "read %r, the time is %s" % (clock, " or ".join(sorted(now))))


def run_end(session, corner, recorder, keys, checks, group, count, after):
    """One end started by S: the clock goes at once, the corner names the end
    while it runs and the next one once it has closed, with its beeps."""
    pressed = keys.press("s")
    time.sleep(0.6)
    checks.check(group, "Start takes the clock away at once", not corner.clock_shown())
    time.sleep(2.0)
    seen = corner.words("count")
    checks.check(group, "the corner reads %r while the end runs" % count, seen == count,
                 "read %r" % seen)
    checks.check(group, "no clock while the end runs", not corner.clock_shown())
    seen = corner.wait_count(after, END_TICKS + 6)
    closed = time.monotonic()
    checks.check(group, "once the end has closed the corner reads %r" % after, seen == after,
                 "read %r" % seen)
    time.sleep(1.5)
    beeps = [t for t in recorder.tones() if pressed <= t.start <= closed and t.kind == "beep"]
    checks.check(group, "the end sounds its %d beeps" % END_BEEPS, len(beeps) == END_BEEPS,
                 "heard %s" % beeps, sound=True)
    checks.check(group, "the clock is back between ends", corner.clock_shown())


def run(procs, env, args, checks, recorder):
    with open(os.path.join(args.workdir, "club.json"), "w") as f:
        json.dump(PRESET, f, indent=4)
    session = Session(procs, env, args.program, args.workdir, WIDTH, HEIGHT, args.slow,
                      options=("--preset", "club.json", "--clock"))
    keys = Keyboard(session.env)
    corner = Corner(session, args.root)
    try:
        ready_for_keys(session, keys, checks)
        check_between_ends(corner, checks, "before", "Practice 1 of 1")
        run_end(session, corner, recorder, keys, checks, "practice", "Practice 1 of 1", "End 1 of 2")
        check_between_ends(corner, checks, "between", "End 1 of 2")
        run_end(session, corner, recorder, keys, checks, "end 1", "End 1 of 2", "End 2 of 2")
        run_end(session, corner, recorder, keys, checks, "end 2", "End 2 of 2", "Session over")
        check_between_ends(corner, checks, "over", "Session over")
        # Start after the last end begins a new session; Finish closes its first end.
        keys.press("s")
        time.sleep(2.5)
        seen = corner.words("count")
        checks.check("again", "Start begins a new session: 'Practice 1 of 1'", seen == "Practice 1 of 1",
                     "read %r" % seen)
        keys.press("f")
        seen = corner.wait_count("End 1 of 2", 3)
        checks.check("again", "Finish closes the end: 'End 1 of 2'", seen == "End 1 of 2", "read %r" % seen)
        keys.press("ctrl+q")
        code = session.app.wait(timeout=10)
        checks.check("quit", "Ctrl+Q ends the program with status 0", code == 0, "exit status %s" % code)
    finally:
        leave_session(session, args.root, "session")


def main(argv):
    def steps(procs, env, args, checks, recorder):
        return [lambda: run(procs, env, args, checks, recorder)]

    return drive(argv, __doc__, "tarvelon-session-", DEADLINE, steps)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
