#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The scoreboard on desktops that scale. A projector shows the same board
whatever the laptop's scaling, so on every (screen size, scaling) of the table
the real program must start and lay the idle board out on the screen's own
pixels as it does at scale 1: the count, the lit lamp and both letters within
2 pixels of the board of the same screen at 96 dots per inch (scaled fonts may
smooth their edges otherwise). At 1920x1080 and 192 dots per inch a whole end
runs with its screens and beeps, a follower shows the leader's board, and the
operator's console draws its miniature; last, a laptop screen scaled by 2
beside a projector at 1 carries the console while the projector shows the
board.

Usage: run_scales.py PATH-TO-TARVELON [--keep]"""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, os.path.join(HERE, "..", "network"))

from boxes import FOOTER_ROWS, box, differences, mask, parts, read_ppm  # noqa: E402
from realparts import Desktop, Monitor  # noqa: E402
from endchecks import run_end  # noqa: E402
from hands import TERMS_TITLE, Operator  # noqa: E402
from harness import drive, leave_session  # noqa: E402
from panel import configure, learn_references  # noqa: E402
from reader import State, describe  # noqa: E402
from run_network import USERS, Broker, start_follower  # noqa: E402
from run_screens import accept_terms, crop  # noqa: E402
from session import Session  # noqa: E402

DEADLINE = 560  # seconds; ctest's own limit is a little longer
SIZES = ((1024, 768), (1920, 1080), (3840, 2160))
# (width, height, Xft.dpi, QT_SCALE_FACTOR): the desktop settings of
# high-resolution laptops and screens under X11.
CASES = (
    (1024, 768, 120, None), (1024, 768, 144, None),
    (1920, 1080, 168, None), (1920, 1080, 192, None), (1920, 1080, None, "1.5"),
    (3840, 2160, 192, None), (3840, 2160, 288, None), (3840, 2160, None, "2"),
)
CONSOLE_TITLE = "Tarvelon console"
TERMS_SIZE = (565, 395)


def scaling_name(dpi, factor):
    return "QT_SCALE_FACTOR %s" % factor if factor else "%d dpi" % (dpi or 96)


def scaled_env(env, factor=None, factors=None):
    env = dict(env)
    if factor:
        env["QT_SCALE_FACTOR"] = factor
    if factors:
        env["QT_SCREEN_SCALE_FACTORS"] = factors
    return env


def wait_board(env, monitor, path, app, slow):
    """Screenshots of the monitor until the idle board's parts hold still for
    two looks running; their boxes, or None when the board never showed."""
    deadline = time.monotonic() + (30 if slow else 15)
    last = None
    while time.monotonic() < deadline and app.poll() is None:
        crop(env, monitor, path)
        found = parts(path)
        if found["count"] and found == last:
            return found
        last = found
        time.sleep(0.3)
    return None


def idle_board(procs, env, args, width, height, dpi, factor, options=()):
    """Starts the program on a desktop of that size and scaling, gets past the
    terms of use, and returns (board's boxes, terms' geometry, still running)."""
    name = "%dx%d-%s" % (width, height, scaling_name(dpi, factor).replace(" ", "-"))
    desktop = Desktop(procs, env, width, height, dpi=dpi)
    run_env = scaled_env(desktop.env, factor)
    app = procs.start(name, [args.program, *options], run_env, cwd=args.workdir)
    try:
        terms = accept_terms(Operator(run_env, None, None, None), args.slow)
        path = os.path.join(args.root, name + ".ppm")
        found = wait_board(run_env, Monitor("all", width, height, 0, 0), path, app, args.slow)
        return found, terms, app.poll() is None
    finally:
        procs.stop(app)
        desktop.close()


def check_table(procs, env, args, checks):
    references = {}
    for width, height in SIZES:
        group = "%dx%d 96 dpi" % (width, height)
        found, _, _ = idle_board(procs, env, args, width, height, None, None)
        if checks.check(group, "the idle board shows its count, lit lamp and letters",
                        found is not None and all(found.values()), "found %s" % (found,)):
            references[(width, height)] = found
    for width, height, dpi, factor in CASES:
        group = "%dx%d %s" % (width, height, scaling_name(dpi, factor))
        found, terms, alive = idle_board(procs, env, args, width, height, dpi, factor)
        checks.check(group, "the program starts and keeps running", alive and found is not None,
                     "running %s, board %s" % (alive, found))
        checks.check(group, "the terms of use are %dx%d screen pixels" % TERMS_SIZE,
                     abs(terms[2] - TERMS_SIZE[0]) <= 2 and abs(terms[3] - TERMS_SIZE[1]) <= 2,
                     "at %s" % (terms,))
        reference = references.get((width, height))
        wrong = differences(found or {}, reference or {}) if found and reference else ["no board"]
        checks.check(group, "count, lamp and letters within 2 px of the board at 96 dpi",
                     not wrong, "; ".join(wrong))
    return references


def whole_end(procs, env, args, checks, recorder):
    """The end of the default end-to-end run, on a 1920x1080 screen at 192 dpi."""
    group = "end at 192 dpi"
    session = Session(procs, env, args.program, args.workdir, 1920, 1080, args.slow, dpi=192)
    try:
        session.accept_terms(checks, group)
        deadline = time.monotonic() + 10
        while session.op.windows(TERMS_TITLE) and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(0.5)
        first = session.watcher.fresh()
        session.reader.learn_banner(first)
        session.reader.learn_letters(first, "A", "B")
        learn_references(session, checks, group)
        shown = session.reader.state(configure(session, "2", "3", "1", "AB"))
        want = State(("red",), "3", "red", "AB", False)
        checks.check(group, "closing the panel with 2, 3, 1 and AB shows 3 in red with A, B",
                     shown == want, describe(shown))
        run_end(session, recorder, checks, group)
        session.close_with_image(checks, group, args.close_limit)
    finally:
        leave_session(session, args.root, "192dpi")


def lamp_column(reference):
    """The columns the lamps stand in, from the lit red lamp's box."""
    left, _, right, _ = reference["lamp"]
    return left, right


def yellow_lamp(path, column):
    """The box of the lit yellow lamp: yellow in the lamps' column."""
    width, height, pixels = read_ppm(path)
    return box(mask(pixels, "letters"), width, range(0, height - FOOTER_ROWS),
               range(column[0], column[1] + 1))


def follower(procs, env, args, checks, references):
    """A follower on a 192 dpi desktop shows the board of a leader at 96."""
    group = "follower at 192 dpi"
    reference = references.get((1920, 1080))
    if not checks.check(group, "a board at 96 dpi to compare with", reference is not None):
        return
    broker = Broker(procs, args.root, env)
    leader_desktop = Desktop(procs, env, 1920, 1080)
    follower_desktop = Desktop(procs, env, 1920, 1080, dpi=192)
    lead_env = dict(leader_desktop.env, TARVELON_MQTT_USER="scoreboard",
                    TARVELON_MQTT_PASSWORD=USERS["scoreboard"])
    leader = procs.start("leader", [args.program, "--broker", broker.url()], lead_env,
                         cwd=args.workdir)
    accept_terms(Operator(lead_env, None, None, None), args.slow)
    shown = start_follower(procs, args.program, dict(env, URL=broker.url()), args.workdir,
                           "follower", follower_desktop)
    screen = Monitor("all", 1920, 1080, 0, 0)
    path = os.path.join(args.root, "follower.ppm")
    found = wait_board(follower_desktop.env, screen, path, shown, args.slow)
    wrong = differences(found, reference) if found else ["no board"]
    checks.check(group, "the follower's idle board lies within 2 px of the board at 96 dpi",
                 not wrong, "; ".join(wrong))
    broker.publish("operator", b"start")
    column = lamp_column(reference)
    lead_path = os.path.join(args.root, "leader-started.ppm")
    deadline = time.monotonic() + 10
    ours = theirs = None
    while time.monotonic() < deadline and not (ours and theirs):
        crop(leader_desktop.env, screen, lead_path)
        crop(follower_desktop.env, screen, path)
        ours, theirs = yellow_lamp(lead_path, column), yellow_lamp(path, column)
        time.sleep(0.2)
    checks.check(group, "after Start the follower lights the yellow lamp where the leader does",
                 ours is not None and theirs is not None
                 and not differences({"lamp": theirs}, {"lamp": ours}),
                 "leader %s, follower %s" % (ours, theirs))
    for proc in (shown, leader):
        procs.stop(proc)
    follower_desktop.close()
    leader_desktop.close()


def miniature_drawn(path, area):
    """Whether the console's area of the screenshot holds the miniature's
    yellow letters and red count."""
    width, _, pixels = read_ppm(path)
    x, y, w, h = area
    rows, columns = range(y, y + h), range(x, x + w)
    return (box(mask(pixels, "letters"), width, rows, columns) is not None
            and box(mask(pixels, "count"), width, rows, columns) is not None)


def whole_screen(env, path):
    """A screenshot of the whole X screen; `import`, since xwd shows the
    console's tool window black on Xvfb."""
    subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:" + path], env=env,
                   check=True)


def wait_miniature(env, path, where, slow):
    """Whether the console's miniature shows within a few seconds: the window
    manager may still be fitting a large console to a small desktop when
    the window is first known."""
    deadline = time.monotonic() + (10 if slow else 5)
    while where:
        whole_screen(env, path)
        if miniature_drawn(path, where):
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.2)
    return False


def console_window(op, slow):
    window = op.wait_window(CONSOLE_TITLE, 20 if slow else 10)
    return op.geometry(window) if window else None


def console_on_one_screen(procs, env, args, checks, references):
    """On a laptop's one screen at 2x the whole console has no room beside
    the board: it folds to a strip that leaves the board as it is."""
    group = "console at 192 dpi"
    desktop = Desktop(procs, env, 1920, 1080, dpi=192)
    app = procs.start("console-192", [args.program, "--console"], desktop.env, cwd=args.workdir)
    try:
        op = Operator(desktop.env, None, None, None)
        accept_terms(op, args.slow)
        where = console_window(op, args.slow)
        path = os.path.join(args.root, "console-192.ppm")
        inside = where and where[0] >= 0 and where[1] >= 0 and where[0] + where[2] <= 1920 \
            and where[1] + where[3] <= 1080 - FOOTER_ROWS
        checks.check(group, "the console opens on the screen above the footer, scaled with "
                     "the desktop", bool(inside) and where[2] >= 800, "at %s" % (where,))
        reference = references.get((1920, 1080))
        deadline = time.monotonic() + (10 if args.slow else 5)
        wrong = ["no console"]
        while where and wrong and time.monotonic() < deadline:
            whole_screen(desktop.env, path)
            shown = console_shown(path, where)
            wrong = differences(parts(path), reference) if reference else ["no reference"]
            if not shown:
                wrong.append("the console not drawn yet (%s)" % window_state(desktop.env))
            time.sleep(0.2)
        checks.check(group, "it is drawn, and the count, lamp and letters show as on the "
                     "board alone", not wrong, "; ".join(wrong))
    finally:
        procs.stop(app)
        desktop.close()


def window_state(env):
    """The windows from bottom to top as the window manager stacks them, each
    with its map state, for a report."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], env=env,
                         capture_output=True, text=True).stdout
    described = []
    for window in out.partition("#")[2].replace(",", " ").split():
        info = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True,
                              text=True).stdout
        name = info.partition('"')[2].partition('"')[0]
        mapped = next((line.split(":")[1].strip() for line in info.splitlines()
                       if "Map State" in line), "?")
        owner = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR", "_NET_WM_STATE"],
                               env=env, capture_output=True, text=True).stdout.split()
        described.append("%s %s %s %s" % (window, name, mapped, " ".join(owner)))
    return "stacked: " + ", ".join(described)


def console_shown(path, area):
    """Whether most of the console's area shows its light grey."""
    width, _, pixels = read_ppm(path)
    x, y, w, h = area
    grey = total = 0
    for row in range(y, y + h, 5):
        for column in range(x, x + w, 5):
            r, g, b = pixels[3 * (row * width + column):3 * (row * width + column) + 3]
            total += 1
            grey += min(r, g, b) >= 225 and max(r, g, b) - min(r, g, b) <= 8
    return total and grey / total > 0.3


def mixed_scales(procs, env, args, checks, references):
    """A laptop at 2x beside a projector at 1x: the board on the projector,
    the console on the laptop."""
    group = "laptop 2x, projector 1x"
    projector = Monitor("PROJECTOR", 1024, 768, 0, 0)
    laptop = Monitor("LAPTOP", 2560, 1600, 1024, 0)
    desktop = Desktop(procs, env, 0, 0, (projector, laptop))
    run_env = scaled_env(desktop.env, factors="PROJECTOR=1;LAPTOP=2")
    app = procs.start("mixed", [args.program, "--screen", "PROJECTOR", "--console"], run_env,
                      cwd=args.workdir)
    try:
        op = Operator(run_env, None, None, None)
        accept_terms(op, args.slow)
        path = os.path.join(args.root, "projector.ppm")
        found = wait_board(run_env, projector, path, app, args.slow)
        reference = references.get((1024, 768))
        wrong = differences(found, reference) if found and reference else ["no board"]
        checks.check(group, "the projector shows the board of a 1024x768 screen",
                     not wrong, "; ".join(wrong))
        where = console_window(op, args.slow)
        whole = os.path.join(args.root, "mixed.ppm")
        drawn = wait_miniature(run_env, whole, where, args.slow)
        on_laptop = where and where[0] >= laptop.left and where[0] + where[2] <= laptop.right \
            and where[1] >= 0 and where[1] + where[3] <= laptop.bottom
        # At most 900 of the desktop's pixels wide: only at 2x more of the screen's.
        checks.check(group, "the console is on the laptop, drawn at its scale of 2",
                     bool(on_laptop) and where[2] > 1000, "at %s" % (where,))
        checks.check(group, "its miniature shows the yellow letters and the red count", drawn)
    finally:
        procs.stop(app)
        desktop.close()


def main(argv):
    references = {}

    def steps(procs, env, args, checks, recorder):
        return [lambda: references.update(check_table(procs, env, args, checks)),
                lambda: whole_end(procs, env, args, checks, recorder),
                lambda: follower(procs, env, args, checks, references),
                lambda: console_on_one_screen(procs, env, args, checks, references),
                lambda: mixed_scales(procs, env, args, checks, references)]

    return drive(argv, __doc__, "tarvelon-scales-", DEADLINE, steps)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
