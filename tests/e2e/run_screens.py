#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The scoreboard on a chosen screen. The real program runs on a private X
server whose screen is cut into two monitors of different sizes (xrandr
--setmonitor), which Qt reports as two screens, and is observed from outside:

- --list-screens prints both, numbered from 1, with name, size and which is
  primary, and exits with status 0;
- an unknown screen (a name, 0, one past the last) prints one line naming the
  screens there are and exits with status 2, and no window is mapped;
- --screen NUMBER and --screen NAME put the full-screen scoreboard on that
  monitor with the terms of use over it, drawn as on a screen of that size
  alone: the whole red 120, pixel for pixel as the program draws it on a
  private X server of just that size, and nothing of it on the other monitor;
- with one screen of 1024x768, --console opens the console folded to a strip
  above the footer, clear of what the audience reads (the count, lamp and
  letters show as on the board alone) and of the footer's images, above the
  scoreboard, and a click on the scoreboard leaves it there.

Usage: run_screens.py PATH-TO-TARVELON [--keep]"""

import os
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))

from realparts import Desktop, Monitor  # noqa: E402
from boxes import differences, parts  # noqa: E402
from frame import grab, xwd_root  # noqa: E402
from layout import Layout  # noqa: E402
from hands import TERMS_TITLE, Operator  # noqa: E402
from harness import drive  # noqa: E402
from scoreboard import colour_counts  # noqa: E402
from session import MAIN_TITLE  # noqa: E402

DEADLINE = 200  # seconds; ctest's own limit is a little longer
SHOT_CHECK = os.path.join(HERE, "..", "firststart", "scoreboard-shot.py")
# A projector and a laptop's own screen, side by side.
MONITORS = (Monitor("PROJECTOR", 1024, 768, 0, 0), Monitor("LAPTOP", 800, 600, 1024, 0))


class RootWatch:
    """The windows mapped on the screen while it runs, as xev sees them, each
    with the moment it was read: a window the desktop maps as it settles,
    before the program starts, is not the program's."""

    def __init__(self, env):
        # Line-buffered, so nothing is lost when it is stopped.
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                     env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True)
        self.events = []  # [moment read, the event's lines joined]
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()
        time.sleep(0.5)  # until xev has chosen its events

    def read(self):
        event = None
        for line in self.proc.stdout:
            if line.startswith("MapNotify"):
                event = [time.monotonic(), line.strip()]
                self.events.append(event)
            elif event and line.strip():
                event[1] += " " + line.strip()  # the mapped window and its parent
            else:
                event = None

    def mapped(self, since):
        """The windows mapped from `since` (a monotonic time) on."""
        time.sleep(0.5)  # the last events reach xev
        self.proc.terminate()
        self.reader.join(5)
        return [text for moment, text in self.events if moment >= since]


def crop(env, monitor, path):
    """A screenshot of one monitor, as the PPM the screenshot check reads."""
    xwd = xwd_root(env)
    geometry = "%dx%d+%d+%d" % (monitor.width, monitor.height, monitor.left, monitor.top)
    subprocess.run(["convert", "xwd:-", "-crop", geometry, "+repage", "-depth", "8",
                    "ppm:" + path], input=xwd, check=True)


def shot_check(path, reference=None):
    """The screenshot check's verdict: "" when the whole red 120 shows (and
    the display equals the reference), else its reason."""
    out = subprocess.run([sys.executable, SHOT_CHECK, path] + ([reference] if reference else []),
                         capture_output=True, text=True)
    return "" if out.returncode == 0 else (out.stdout + out.stderr).strip()


def start(procs, env, args, name, options):
    app = procs.start(name, [args.program, *options], env, cwd=args.workdir)
    op = Operator(env, None, None, None)
    return app, op


def accept_terms(op, slow):
    """From the keyboard once the terms have the focus: Tab to the box, tick
    it, Tab to the button, press it. Returns the terms window's geometry."""
    window = op.wait_window(TERMS_TITLE, 20 if slow else 10)
    if window is None:
        raise RuntimeError("no terms of use on the screen")
    deadline = time.monotonic() + 10
    while op.xdotool("getactivewindow").strip() != window:
        if time.monotonic() > deadline:
            raise RuntimeError("the terms of use never had the focus")
        time.sleep(0.1)
    where = op.geometry(window)
    op.xdotool("key", "--delay", 100, "Tab", "space", "Tab", "space")
    deadline = time.monotonic() + 5
    while op.windows(TERMS_TITLE):
        if time.monotonic() > deadline:
            raise RuntimeError("the terms of use did not close")
        time.sleep(0.1)
    return where


def wait_shown(env, monitor, path, reference, slow):
    """Screenshots of the monitor until one passes the check, for up to 10 s
    (the repaint after the terms may lag); the last verdict."""
    deadline = time.monotonic() + (20 if slow else 10)
    while True:
        crop(env, monitor, path)
        verdict = shot_check(path, reference)
        if not verdict or time.monotonic() > deadline:
            return verdict
        time.sleep(0.5)


def take_references(procs, env, args, checks):
    """The idle scoreboard on a private X server of each monitor's size alone."""
    references = {}
    for m in MONITORS:
        group = "alone %dx%d" % (m.width, m.height)
        desktop = Desktop(procs, env, m.width, m.height)
        app, op = start(procs, desktop.env, args, "reference-%d" % m.width, [])
        try:
            accept_terms(op, args.slow)
            path = os.path.join(args.root, "alone-%dx%d.ppm" % (m.width, m.height))
            alone = Monitor(m.name, m.width, m.height, 0, 0)
            verdict = wait_shown(desktop.env, alone, path, None, args.slow)
            if checks.check(group, "the scoreboard shows the whole red 120", not verdict, verdict):
                references[m.name] = path
        finally:
            procs.stop(app)
            desktop.close()
    return references


def read_listing(text):
    """--list-screens' lines as (number, name, size, primary)."""
    rows = []
    for line in text.splitlines():
        fields = line.split("\t")
        rows.append((fields[0], fields[1] if len(fields) > 1 else "",
                     fields[2] if len(fields) > 2 else "", fields[3:] == ["primary"]))
    return rows


def check_listing(desktop, program, checks):
    """Returns the screens by number, as --list-screens gives them."""
    out = subprocess.run([program, "--list-screens"], env=desktop.env, capture_output=True,
                         text=True, timeout=30)
    rows = read_listing(out.stdout)
    wanted = {(m.name, "%dx%d" % (m.width, m.height)) for m in MONITORS}
    checks.check("list", "--list-screens exits with status 0 and prints nothing on stderr",
                 out.returncode == 0 and not out.stderr, "status %d, %r" % (out.returncode, out.stderr))
    checks.check("list", "one line per monitor: number from 1, name, size",
                 [r[0] for r in rows] == ["1", "2"] and {(r[1], r[2]) for r in rows} == wanted,
                 repr(out.stdout))
    checks.check("list", "exactly one of them is marked primary",
                 sum(r[3] for r in rows) == 1, repr(out.stdout))
    numbered = {r[0]: next((m for m in MONITORS if m.name == r[1]), None) for r in rows}
    return numbered, next((r[1] for r in rows if r[3]), None)


def check_unknown(desktop, program, checks):
    for wanted in ("NOWHERE", "0", "3"):
        watch = RootWatch(desktop.env)
        started = time.monotonic()
        out = subprocess.run([program, "--screen", wanted], env=desktop.env,
                             capture_output=True, text=True, timeout=30)
        mapped = watch.mapped(started)
        lines = out.stderr.splitlines()
        group = "--screen %s" % wanted
        checks.check(group, "exit status 2", out.returncode == 2, "status %d" % out.returncode)
        checks.check(group, "one line on stderr naming the screens there are",
                     len(lines) == 1 and all(m.name in lines[0] for m in MONITORS)
                     and not out.stdout, repr(out.stderr))
        checks.check(group, "no window is mapped", not mapped, "; ".join(mapped))


def check_chosen(procs, desktop, args, checks, option, monitor, references):
    """The program started with --screen `option` shows on `monitor`."""
    group = "--screen %s" % option
    watch = RootWatch(desktop.env)
    started = time.monotonic()
    app, op = start(procs, desktop.env, args, "screen-" + option, ["--screen", option])
    try:
        terms = accept_terms(op, args.slow)
        checks.check(group, "the terms of use open over the chosen screen",
                     inside(terms, monitor), "at %s" % (terms,))
        path = os.path.join(args.root, "screen-%s.ppm" % option)
        verdict = wait_shown(desktop.env, monitor, path, references.get(monitor.name),
                             args.slow)
        checks.check(group, "the monitor shows the scoreboard drawn for %dx%d, pixel for pixel "
                     "as on a screen of that size alone" % (monitor.width, monitor.height),
                     monitor.name in references and not verdict, verdict)
        board = op.wait_window(MAIN_TITLE, 5)
        where = op.geometry(board) if board else None
        checks.check(group, "the scoreboard window covers exactly that monitor",
                     where == (monitor.left, monitor.top, monitor.width, monitor.height),
                     "at %s" % (where,))
        frame = grab(desktop.env)
        for other in MONITORS:
            if other is not monitor:
                box = (other.left, other.right, other.top, other.bottom)
                counts = colour_counts(frame, box, ())
                checks.check(group, "nothing of it shows on %s" % other.name,
                             not any(counts.values()), "colours seen: %s" % counts)
    finally:
        procs.stop(app)
    checks.check(group, "a window was mapped meanwhile (the watch sees windows)",
                 watch.mapped(started))


def console_share(env, geometry):
    """How much of the screen within `geometry` shows the console's light grey
    (the screen as the X server holds it; xwd composes windows of several
    visuals itself and may leave a window black)."""
    x, y, w, h = geometry
    rgb = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                          "+repage", "-depth", "8", "rgb:-"], env=env, capture_output=True,
                         check=True).stdout
    pixels = [rgb[i:i + 3] for i in range(0, len(rgb) - 2, 3 * 7)]
    grey = sum(1 for p in pixels if min(p) >= 225 and max(p) - min(p) <= 8)
    return grey / max(len(pixels), 1)


def frame_extents(op, window):
    """The window manager's frame around a window: left, right, top, bottom."""
    out = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], env=op.env,
                         capture_output=True, text=True).stdout
    _, _, values = out.partition("=")
    numbers = [int(v) for v in values.replace(",", " ").split()]
    return tuple(numbers) if len(numbers) == 4 else (0, 0, 0, 0)


def check_console_above(procs, env, args, checks, references):
    group = "--console on one screen"
    desktop = Desktop(procs, env, 1024, 768)
    app, op = start(procs, desktop.env, args, "console-alone", ["--console"])
    try:
        accept_terms(op, args.slow)
        console = op.wait_window("Tarvelon console", 5)
        where = op.geometry(console) if console else (0, 0, 0, 0)
        x, y, w, h = where
        left, right, top, bottom = frame_extents(op, console) if console else (0, 0, 0, 0)
        footer = Layout(1024, 768).footer
        checks.check(group, "the console is a strip at the right, above the footer's images",
                     x + w + right <= 1024 and y + h + bottom <= footer.top and h < 200
                     and y - top >= 0, "at %s, frame %s" % (where, (left, right, top, bottom)))
        time.sleep(1)
        path = os.path.join(args.root, "console-alone.ppm")
        # `import`: xwd shows the console's tool window black on Xvfb.
        subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:" + path],
                       env=desktop.env, check=True)
        reference = references.get("PROJECTOR")
        wrong = differences(parts(path), parts(reference)) if reference else ["no reference"]
        checks.check(group, "the count, lamp and letters show as on the board alone",
                     not wrong, "; ".join(wrong))
        shown = console_share(desktop.env, where)
        checks.check(group, "the console shows above the scoreboard", shown > 0.3,
                     "%.0f%% of it in the console's grey" % (100 * shown))
        op.xdotool("mousemove", "--sync", 150, 600, "click", 1)
        time.sleep(1)
        shown = console_share(desktop.env, where)
        checks.check(group, "a click on the scoreboard leaves the console above it", shown > 0.3,
                     "%.0f%% of it in the console's grey" % (100 * shown))
    finally:
        procs.stop(app)
        desktop.close()


def inside(geometry, monitor):
    x, y, w, h = geometry
    return (monitor.left <= x and x + w <= monitor.right
            and monitor.top <= y and y + h <= monitor.bottom)


def run(procs, env, args, checks):
    references = take_references(procs, env, args, checks)
    check_console_above(procs, env, args, checks, references)
    desktop = Desktop(procs, env, 0, 0, MONITORS)
    try:
        numbered, primary = check_listing(desktop, args.program, checks)
        check_unknown(desktop, args.program, checks)
        # The screen that is not the primary one by its number, the primary
        # one by its name: both sizes, both ways of naming.
        other = next((n for n, m in numbered.items() if m and m.name != primary), None)
        if other:
            check_chosen(procs, desktop, args, checks, other, numbered[other], references)
        main = next((m for m in MONITORS if m.name == primary), None)
        if main:
            check_chosen(procs, desktop, args, checks, main.name, main, references)
        checks.check("screens", "both monitors were tried", other and main)
    finally:
        desktop.close()


def main(argv):
    def steps(procs, env, args, checks, recorder):
        return [lambda: run(procs, env, args, checks)]

    return drive(argv, __doc__, "tarvelon-screens-", DEADLINE, steps)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
