#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A projector unplugged and plugged back in the middle of an end. The real
program runs with --screen PROJECTOR on an X screen cut into a projector
(1024x768) and a laptop's screen (800x600); the projector's monitor is taken
away (xrandr --delmonitor) during the preparation and given back later:

- once it is gone, the scoreboard fills the laptop's screen, laid out for
  800x600, and keeps counting; once it is back, the scoreboard fills the
  projector again, laid out for 1024x768, and keeps counting;
- no tick is lost: the shooting beep comes 20 ticks after the preparation's
  two, on the one-second grid;
- with --console, the console keeps to the laptop's screen throughout.

Usage: run_unplug.py PATH-TO-TARVELON [--keep]"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))

from boxes import read_ppm  # noqa: E402
from realparts import Desktop, Monitor  # noqa: E402
from hands import Operator  # noqa: E402
from harness import drive  # noqa: E402
from layout import Layout  # noqa: E402
from run_screens import accept_terms, crop  # noqa: E402
from session import MAIN_TITLE  # noqa: E402

DEADLINE = 200  # seconds; ctest's own limit is a little longer
PROJECTOR = Monitor("PROJECTOR", 1024, 768, 0, 0)
LAPTOP = Monitor("LAPTOP", 800, 600, 1024, 0)
PREPARATION = 20  # the default preparation time, in ticks
YELLOW = (255, 255, 0)


def unplug(env):
    subprocess.run(["xrandr", "--delmonitor", PROJECTOR.name], env=env, check=True,
                   capture_output=True)


def plug_in(env):
    subprocess.run(["xrandr", *PROJECTOR.xrandr("none")], env=env, check=True,
                   capture_output=True)


def start(procs, env, args, name, options):
    # The laptop's screen carries the X screen's one output, so the projector's
    # monitor can go without the server making up one of its own in its place.
    desktop = Desktop(procs, env, 0, 0, (LAPTOP, PROJECTOR))
    app = procs.start(name, [args.program, "--screen", PROJECTOR.name, *options], desktop.env,
                      cwd=args.workdir)
    op = Operator(desktop.env, None, None, None)
    accept_terms(op, args.slow)
    return desktop, app, op


def pixel(path, x, y):
    width, _, pixels = read_ppm(path)
    i = 3 * (y * width + x)
    return tuple(pixels[i:i + 3])


def near(rgb, want, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, want))


def laid_out_for(env, monitor, path, width, height):
    """Whether the monitor shows the preparation's yellow lamp where the
    board of a width x height screen has it, and black just beyond it where
    the board of the other size would have it."""
    crop(env, monitor, path)
    lamp = Layout(width, height).lamps["yellow"]
    other = Layout(*((1024, 768) if width == 800 else (800, 600))).lamps["yellow"]
    centre = pixel(path, lamp.left + lamp.width // 2, lamp.top + lamp.height // 2)
    beyond_x = max(lamp.right, other.right) - 4
    beyond = pixel(path, beyond_x, lamp.top + lamp.height // 2)
    return near(centre, YELLOW) and (near(beyond, (0, 0, 0)) if lamp.right < other.right
                                     else near(beyond, YELLOW))


def wait_laid_out(env, monitor, path, width, height, timeout=5):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if laid_out_for(env, monitor, path, width, height):
            return True
        time.sleep(0.2)
    return False


def counting(env, monitor, root, name):
    """Two looks at the count's corner of the monitor 1.2 s apart differ."""
    box = Monitor(monitor.name, monitor.width // 2, monitor.height // 3,
                  monitor.left + monitor.width // 2, monitor.top)
    first, second = (os.path.join(root, "%s-%d.ppm" % (name, n)) for n in (1, 2))
    crop(env, box, first)
    time.sleep(1.2)
    crop(env, box, second)
    return read_ppm(first)[2] != read_ppm(second)[2]


def board_covers(op, monitor):
    window = op.wait_window(MAIN_TITLE, 5)
    where = op.geometry(window) if window else None
    return where == (monitor.left, monitor.top, monitor.width, monitor.height), where


def unplugged_end(procs, env, args, checks, recorder):
    desktop, app, op = start(procs, env, args, "unplug", [])
    try:
        time.sleep(0.5)
        started = time.monotonic()
        op.xdotool("key", "s")
        time.sleep(3)
        moves = ((unplug, "projector unplugged", LAPTOP, "the laptop's screen"),
                 (plug_in, "projector back", PROJECTOR, "the projector"))
        for move, group, monitor, where_to in moves:
            move(desktop.env)
            shot = os.path.join(args.root, monitor.name + ".ppm")
            checks.check(group, "the scoreboard fills %s, laid out for %dx%d"
                         % (where_to, monitor.width, monitor.height),
                         wait_laid_out(desktop.env, monitor, shot, monitor.width, monitor.height))
            covers, where = board_covers(op, monitor)
            checks.check(group, "the scoreboard's window is %s's size and place" % where_to,
                         covers, "at %s" % (where,))
            checks.check(group, "the count goes on there",
                         counting(desktop.env, monitor, args.root, monitor.name))
        time.sleep(max(0.0, started + PREPARATION + 3 - time.monotonic()))
        check_beeps(recorder, checks, started, app)
    finally:
        procs.stop(app)
        desktop.close()


def check_beeps(recorder, checks, started, app):
    group = "no tick lost"
    heard = [t for t in recorder.tones() if t.start >= started]
    beeps = [t for t in heard if t.kind == "beep"]
    first = beeps[0].start if beeps else None
    apart = [b.start - first for b in beeps] if beeps else []
    # Every tone is named, not only the beeps, so a failure tells a lost
    # sound from one heard out of shape.
    checks.check(group, "the preparation's two beeps, then the shooting's one %d ticks later"
                 % PREPARATION,
                 len(beeps) == 3 and abs(apart[1] - 0.5) <= 0.1
                 and abs(apart[2] - PREPARATION) <= 0.1,
                 "heard %s after the key at %.3f; the recording lost %s" % (
                     heard, started, ", ".join("%.2f s at %.3f" % (s, t) for t, s in recorder.gaps()) or "nothing"),
                 sound=True)
    checks.check(group, "the program is still running", app.poll() is None)


def console_keeps_to_laptop(procs, env, args, checks, recorder):
    group = "console"
    desktop, app, op = start(procs, env, args, "unplug-console", ["--console"])
    try:
        seen = []
        for step in (None, unplug, plug_in):
            if step:
                step(desktop.env)
            time.sleep(2)
            window = op.wait_window("Tarvelon console", 5)
            seen.append(op.geometry(window) if window else None)
        inside = [w is not None and w[0] >= LAPTOP.left and w[0] + w[2] <= LAPTOP.right
                  and w[1] >= 0 and w[1] + w[3] <= LAPTOP.bottom for w in seen]
        checks.check(group, "the console stays on the laptop's screen: at start, with the "
                     "projector gone and back", all(inside), "at %s" % (seen,))
        checks.check(group, "the program is still running", app.poll() is None)
    finally:
        procs.stop(app)
        desktop.close()


def main(argv):
    def steps(procs, env, args, checks, recorder):
        return [lambda: unplugged_end(procs, env, args, checks, recorder),
                lambda: console_keeps_to_laptop(procs, env, args, checks, recorder)]

    return drive(argv, __doc__, "tarvelon-unplug-", DEADLINE, steps)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
