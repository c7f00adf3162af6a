#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Takes the pictures used by the README: the idle scoreboard at 1024x768, or
with --console the operator's console on a second monitor while an end
runs (started from the keyboard, two seconds into its preparation).

Usage: screenshot.py PATH-TO-TARVELON [OUTPUT.png] [--console]
The default output is docs/screenshot.png, or docs/console.png with --console,
in the source tree. The program runs on a private X server and is closed
again afterwards."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

from checks import Checks  # noqa: E402
from realparts import Monitor, Processes, base_environment  # noqa: E402
from frame import save_png, xwd_root  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from session import MAIN_TITLE, Session, make_sounds  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# A projector for the scoreboard and the laptop's own screen for the console.
MONITORS = (Monitor("PROJECTOR", 1024, 768, 0, 0), Monitor("LAPTOP", 1024, 768, 1024, 0))


def console_picture(session, output):
    """The console window alone, two seconds into an end started by S."""
    board = session.op.wait_window(MAIN_TITLE, 5)
    session.op.xdotool("windowactivate", "--sync", board)
    session.op.xdotool("key", "s")
    time.sleep(2.5)
    console = session.op.wait_window("Tarvelon console", 5)
    x, y, w, h = session.op.geometry(console)
    xwd = xwd_root(session.env)
    subprocess.run(["convert", "xwd:-", "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                    "-strip", output], input=xwd, check=True)


def main(argv):
    console = "--console" in argv
    argv = [a for a in argv if a != "--console"]
    if len(argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(argv[1])
    output = os.path.abspath(argv[2]) if len(argv) > 2 else os.path.join(
        SOURCE, "docs", "console.png" if console else "screenshot.png")
    root = tempfile.mkdtemp(prefix="tarvelon-shot-")
    home, runtime, work = (os.path.join(root, n) for n in ("home", "run", "work"))
    for folder in (home, runtime, work):
        os.makedirs(folder, mode=0o700)
    procs = Processes(root)
    try:
        make_sounds(work)
        extra = dict(options=("--console", "--screen", "PROJECTOR"), monitors=MONITORS)
        session = Session(procs, base_environment(home, runtime), program, work, 1024, 768,
                          slow=True, **(extra if console else {}))
        session.accept_terms(Checks(), "screenshot")
        deadline = time.monotonic() + 10
        while session.op.windows(TERMS_TITLE):
            if time.monotonic() > deadline:
                sys.exit("the terms-of-use window does not close")
            time.sleep(0.1)
        session.op.move(*session.layout.display_spot)
        time.sleep(1.5)  # the first repaint after the terms window
        os.makedirs(os.path.dirname(output), exist_ok=True)
        if console:
            console_picture(session, output)
        else:
            save_png(session.env, output)
        session.close()
    finally:
        procs.stop_all()
        shutil.rmtree(root, ignore_errors=True)
    print("wrote " + output)


if __name__ == "__main__":
    main(sys.argv)
