#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A match's clocks on the audience's pages in a real browser: the program
on its own X server, started with --match individual and --remote; Debian's
chromium, headless, at a TV's 1920x1080 and a tablet's 1024x768. /view
shows both clocks as the scoreboard does (each side's lamp, the turn's side
framed and bright, the waiting side grey), /view/right the right side alone
across the whole page; before the set, after the walk-up and after a switch
given with the presenter's key. The pictures are read where the scoreboard's
are read, each side's lamp and count, and the page's counts are the
scoreboard's, read by OCR.

Usage: run_remotematch.py PATH-TO-TARVELON [--keep] [--pictures FOLDER]"""

import os
import sys
import time
import types

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "network"))
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))

from browser import Browser, view_token  # noqa: E402
from frame import grab, save_png  # noqa: E402
from hands import TERMS_TITLE  # noqa: E402
from keyboard import Keyboard  # noqa: E402
from realparts import SoundServer, free_port, listening, wait_for  # noqa: E402
from run_match import count_read, halves, lamp, turn_seen  # noqa: E402
from run_network import drive, private_folders  # noqa: E402
from session import MAIN_TITLE, Session  # noqa: E402

WIDTH, HEIGHT = 1024, 768
TOKEN = "Mt7-k2_PqZ9aB4cD1eF3gH5iJ0kLw"
DEADLINE = 240
WALK_UP = 10
SIZES = ((1920, 1080), (1024, 768))

# The match's parts of a page, read from its elements in one go.
READ_MATCH = """
const q = (id) => document.getElementById(id);
const side = (s) => q("side-" + s) && !q("side-" + s).hidden
    ? {count: q(s + "-count").textContent, name: q(s + "-name").textContent,
       turn: q("side-" + s).classList.contains("turn")} : null;
return {shown: !!q("match") && !q("match").hidden, left: side("left"), right: side("right"),
        set: q("match-set") ? q("match-set").textContent : "", gone: !q("gone").hidden};
"""


def lamp_at(picture, x, y):
    """The lamp's colour at one point, told as the scoreboard's are."""
    x, y = int(x), int(y)
    return lamp(picture, (x, y, x, y))


def bright(picture, box):
    """Whether white shows in the box (the turn's bright count): more than 1 % of it."""
    return picture.share(box, (255, 255, 255), tolerance=30) > 0.01


def grey(picture, box):
    return picture.share(box, (0x70, 0x70, 0x70), tolerance=12) > 0.01


def page_seen(picture, alone):
    """Lamps near either edge and at the quarters, and the counts' look, where
    the scoreboard's halves have them: for a page of one side, the one side
    spans the page."""
    w, h = picture.width, picture.height
    lamp_y = int(h * 0.055)
    count_top, count_bottom = int(h * 0.35), int(h * 0.7)
    if alone:
        box = (w * 0.3, count_top, w * 0.7, count_bottom)
        look = "bright" if bright(picture, box) else "grey" if grey(picture, box) else "none"
        return lamp_at(picture, w * 0.07, lamp_y), lamp_at(picture, w * 0.93, lamp_y), look
    looks = []
    for left, right in ((0.08, 0.42), (0.58, 0.92)):
        box = (w * left, count_top, w * right, count_bottom)
        looks.append("bright" if bright(picture, box) else "grey" if grey(picture, box) else "none")
    return lamp_at(picture, w * 0.25, lamp_y), lamp_at(picture, w * 0.75, lamp_y), tuple(looks)


def check_pages(checks, group, board, pages, root, pictures, expected):
    """Both pages at each size against the scoreboard: its turn and lamps,
    read as run_match reads them, and its counts read by OCR."""
    frame = grab(board.env)
    save_png(board.env, os.path.join(root, "%s-scoreboard.png" % group))
    seen_turn, left_lamp, right_lamp, _ = turn_seen(frame, halves(WIDTH, HEIGHT))
    turn, lamps, looks = expected
    checks.check(group, "the scoreboard: turn %s, lamps %s" % (turn, lamps),
                 (seen_turn, left_lamp, right_lamp) == (turn,) + lamps,
                 "seen %s, %s, %s" % (seen_turn, left_lamp, right_lamp))
    parts = halves(WIDTH, HEIGHT)
    for (width, height) in SIZES:
        for name, page in pages.items():
            page.resize(width, height, mobile=False)
            time.sleep(0.3)
            alone = name == "/view/right"
            # The running count, read by OCR (only its bright figures pass), just before the page's.
            running = count_read(board.session, parts[turn]["count"]) if turn != "none" else None
            read = page.driver.execute_script(READ_MATCH)
            picture = page.picture(os.path.join(pictures or root, "match-%s-%s-%dx%d.png" % (
                group, "right" if alone else "both", width, height)))
            seen = page_seen(picture, alone)
            want = (lamps[1], lamps[1], looks[1]) if alone else lamps + (looks,)
            what = "%s at %dx%d" % (name, width, height)
            checks.check(group, "%s: lamps and counts look as the scoreboard's %s" % (
                what, "right side, across the page" if alone else "two sides"), seen == want,
                "seen %s, expected %s" % (seen, want))
            sides = ("right",) if alone else ("left", "right")
            shown = read["shown"] and all(read[s] for s in sides) and (not alone or read["left"] is None)
            checks.check(group, "%s: shows %s" % (what, "the right side alone" if alone else "both sides"),
                         shown and not read["gone"], "page %s" % read)
            if shown and turn in sides:
                # The count moves on between the two reads: a second either way.
                page_count = int(read[turn]["count"])
                checks.check(group, "%s: the running count is the scoreboard's" % what,
                             read[turn]["turn"] and running is not None and abs(page_count - running) <= 1,
                             "page %s, scoreboard %s" % (read[turn], running))


def run(checks, program, root, procs):
    home, runtime, work, env = private_folders(root)
    pictures = sys.argv[sys.argv.index("--pictures") + 1] if "--pictures" in sys.argv else None
    token_file = os.path.join(root, "remote-token")
    with open(os.open(token_file, os.O_WRONLY | os.O_CREAT, 0o600), "w") as f:
        f.write(TOKEN + "\n")
    port = free_port()
    sound = SoundServer(procs, env, runtime)
    session = Session(procs, sound.env, program, work, WIDTH, HEIGHT, slow=True,
                      options=["--match", "individual", "--remote", str(port), "--remote-bind", "127.0.0.1",
                               "--remote-token-file", token_file])

    board = types.SimpleNamespace(session=session, env=session.env)
    session.accept_terms(checks, "start")
    wait_for(lambda: not session.op.windows(TERMS_TITLE), 10)
    checks.check("start", "the remote pages' port listens", wait_for(lambda: listening(port), 10))
    keys = Keyboard(session.env)
    keys.focus(session.op.wait_window(MAIN_TITLE, 5))

    base = "http://127.0.0.1:%d" % port
    pages = {}
    browser = Browser(root, "view", size=SIZES[0], extra=())
    try:
        for path in ("/view", "/view/right"):
            page = browser if not pages else Browser(root, "view-right", size=SIZES[0])
            page.open(base + path + "#" + view_token(TOKEN))
            pages[path] = page
        checks.check("start", "both pages show the match",
                     all(wait_for(lambda p=p: p.driver.execute_script(READ_MATCH)["shown"], 10)
                         for p in pages.values()))
        check_pages(checks, "idle", board, pages, root, pictures,
                    ("none", ("red", "red"), ("grey", "grey")))

        started = keys.press("s")
        time.sleep(max(0.0, started + WALK_UP + 2.5 - time.monotonic()))
        check_pages(checks, "left-turn", board, pages, root, pictures,
                    ("left", ("green", "red"), ("bright", "grey")))

        keys.press("Next")
        time.sleep(1.5)
        check_pages(checks, "right-turn", board, pages, root, pictures,
                    ("right", ("red", "green"), ("grey", "bright")))
    finally:
        for page in pages.values():
            page.close()
        if not pages:
            browser.close()
    session.close()


def main(argv):
    drive(argv, __doc__, run, "tarvelon-remotematch-", DEADLINE)


if __name__ == "__main__":
    main(sys.argv)
