#!/usr/bin/env python3
"""Takes the picture of the idle scoreboard at 1024x768 used by the README.

Usage: screenshot.py PATH-TO-TARVELON [OUTPUT.png]
The default output is docs/screenshot.png in the source tree. The program runs
on a private X server and is closed again afterwards."""

import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checks import Checks  # noqa: E402
from desktop import Processes, base_environment  # noqa: E402
from frame import save_png  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from session import Session, make_sounds  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    program = os.path.abspath(argv[1])
    output = os.path.abspath(argv[2]) if len(argv) > 2 else os.path.join(SOURCE, "docs",
                                                                         "screenshot.png")
    root = tempfile.mkdtemp(prefix="tarvelon-shot-")
    home, runtime, work = (os.path.join(root, n) for n in ("home", "run", "work"))
    for folder in (home, runtime, work):
        os.makedirs(folder, mode=0o700)
    procs = Processes(root)
    try:
        make_sounds(work)
        session = Session(procs, base_environment(home, runtime), program, work, 1024, 768,
                          slow=True)
        session.accept_terms(Checks(), "screenshot")
        deadline = time.monotonic() + 10
        while session.op.windows(TERMS_TITLE):
            if time.monotonic() > deadline:
                sys.exit("the terms-of-use window does not close")
            time.sleep(0.1)
        session.op.move(*session.layout.display_spot)
        time.sleep(1.5)  # the first repaint after the terms window
        os.makedirs(os.path.dirname(output), exist_ok=True)
        save_png(session.env, output)
        session.close()
    finally:
        procs.stop_all()
        shutil.rmtree(root, ignore_errors=True)
    print("wrote " + output)


if __name__ == "__main__":
    main(sys.argv)
