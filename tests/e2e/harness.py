# SPDX-License-Identifier: GPL-3.0-or-later
"""The frame every end-to-end driver runs in: a private folder, sound server and
recorder, a deadline, one failing step never hiding the others, and the summary
with the logs kept when something failed."""
import os
import shutil
import signal
import sys
import tempfile
import time
import traceback

from checks import Checks
from frame import save_png
from realparts import Processes, SoundServer, base_environment
from session import make_sounds
from sound import Recorder


class OutOfTime(Exception):
    pass


def _out_of_time(signum, frame):
    raise OutOfTime("signal %d" % signum)


class Args:
    def __init__(self, argv, usage):
        if len(argv) < 2:
            sys.exit(usage)
        self.program = os.path.abspath(argv[1])
        self.keep = "--keep" in argv
        self.slow = os.environ.get("TARVELON_E2E_SANITIZED") == "1"
        self.close_limit = 2.0 if self.slow else 1.0


def drive(argv, usage, prefix, deadline, steps, after=None, recorder_type=Recorder):
    """Runs each of steps(procs, env, args, checks, recorder) in turn, then
    after(checks); returns the exit status."""
    args = Args(argv, usage)
    args.root = tempfile.mkdtemp(prefix=prefix)
    home, runtime, args.workdir = (os.path.join(args.root, n) for n in ("home", "run", "work"))
    for folder in (home, runtime, args.workdir):
        os.makedirs(folder, mode=0o700)
    signal.signal(signal.SIGTERM, _out_of_time)
    signal.signal(signal.SIGALRM, _out_of_time)
    signal.alarm(deadline)
    procs, checks = Processes(args.root), Checks()
    began = time.monotonic()
    try:
        make_sounds(args.workdir)
        env = base_environment(home, runtime)
        sound = SoundServer(procs, env, runtime)
        recorder = recorder_type(procs, sound.env)
        for step in steps(procs, sound.env, args, checks, recorder):
            try:
                step()
            except OutOfTime:
                raise
            except Exception as error:  # one step's failure must not hide the others
                checks.check("run", "no step gets stuck", False, str(error))
                traceback.print_exc()
        if after:
            after(checks)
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


def leave_session(session, root, name):
    """Closes the session, keeping a last screenshot ("last-NAME.png") of a
    program still running, which a failed run leaves behind for reading."""
    if session.app.poll() is None:
        try:
            save_png(session.env, os.path.join(root, "last-%s.png" % name))
        except Exception:
            pass
    session.close()
