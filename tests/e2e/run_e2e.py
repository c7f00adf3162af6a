#!/usr/bin/env python3
"""End-to-end run of the real program on a private X server and sound server,
driven with real pointer and keyboard input and observed only from outside:
screenshots and a recording of the sound output.

Usage: run_e2e.py PATH-TO-TARVELON [--keep]
Set TARVELON_E2E_SANITIZED=1 for a program built with sanitizers: it starts
and exits more slowly, and the waits allow for that."""

import os
import shutil
import signal
import sys
import tempfile
import time
import traceback

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checks import Checks  # noqa: E402
from commandchecks import run_pause_and_finish, run_pick_up  # noqa: E402
from desktop import Processes, SoundServer, base_environment  # noqa: E402
from endchecks import run_end  # noqa: E402
from frame import save_png  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from layoutchecks import check_idle, check_uncovered, compare_sizes  # noqa: E402
from panel import configure, learn_references  # noqa: E402
from reader import State, describe  # noqa: E402
from session import Session, make_sounds  # noqa: E402
from sound import Recorder  # noqa: E402

DEADLINE = 540  # seconds; ctest's own limit is a little longer


class OutOfTime(Exception):
    pass


def _out_of_time(signum, frame):
    raise OutOfTime("signal %d" % signum)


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
        _leave_record(session, args, "1024x768")
        session.close()


def other_screen(procs, env, args, checks, sizes, width, height):
    session, _ = start_screen(procs, env, args, width, height, checks, sizes)
    try:
        session.close_with_image(checks, "%dx%d" % (width, height), args.close_limit)
    finally:
        _leave_record(session, args, "%dx%d" % (width, height))
        session.close()


def _leave_record(session, args, name):
    if session.app.poll() is None:
        try:
            save_png(session.env, os.path.join(args.root, "last-%s.png" % name))
        except Exception:
            pass


class Args:
    def __init__(self, argv):
        if len(argv) < 2:
            sys.exit(__doc__)
        self.program = os.path.abspath(argv[1])
        self.keep = "--keep" in argv
        self.slow = os.environ.get("TARVELON_E2E_SANITIZED") == "1"
        self.close_limit = 2.0 if self.slow else 1.0


def main(argv):
    args = Args(argv)
    args.root = tempfile.mkdtemp(prefix="tarvelon-e2e-")
    home, runtime, args.workdir = (os.path.join(args.root, n) for n in ("home", "run", "work"))
    for folder in (home, runtime, args.workdir):
        os.makedirs(folder, mode=0o700)
    signal.signal(signal.SIGTERM, _out_of_time)
    signal.signal(signal.SIGALRM, _out_of_time)
    signal.alarm(DEADLINE)
    procs, checks, sizes = Processes(args.root), Checks(), {}
    began = time.monotonic()
    try:
        make_sounds(args.workdir)
        env = base_environment(home, runtime)
        sound = SoundServer(procs, env, runtime)
        recorder = Recorder(procs, sound.env)
        screens = [lambda: main_screen(procs, sound.env, args, checks, sizes, recorder),
                   lambda: other_screen(procs, sound.env, args, checks, sizes, 800, 600),
                   lambda: other_screen(procs, sound.env, args, checks, sizes, 1920, 1080)]
        for screen in screens:
            try:
                screen()
            except OutOfTime:
                raise
            except Exception as error:  # one screen's failure must not hide the others
                checks.check("run", "no step gets stuck", False, str(error))
                traceback.print_exc()
        compare_sizes(sizes, checks, "layout")
        recorder.stop()
    except OutOfTime as error:
        checks.check("run", "finishes in time", False, str(error))
    except Exception as error:
        checks.check("run", "the private desktop and sound server start", False, str(error))
        traceback.print_exc()
    finally:
        signal.alarm(0)
        procs.stop_all()
    ok = checks.summary()
    print("took %.0f s" % (time.monotonic() - began))
    if ok and not args.keep:
        shutil.rmtree(args.root, ignore_errors=True)
    else:
        print("logs and screenshots kept in " + args.root)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
