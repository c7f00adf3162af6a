# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading the session's end count and the time of day off a screenshot, as
words: the white letters of a region of the screen, everything darker taken
for background, handed to the OCR program tesseract as one line of text.
Nothing here knows the program's font or sizes; only where the two stand:
the end count under the countdown, the clock above it, both right of the
lamps."""

import re
import subprocess
import time

from frame import xwd_root

FOOTER_ROWS = 109  # the footer and the margin under it, as in boxes.py


def regions(width, height):
    """(left, top, right, bottom) of the clock and of the end count."""
    bottom, left = height - FOOTER_ROWS, int(width * 0.45)
    return {"clock": (left, 0, width, int(height * 0.22)),
            "count": (left, int(height * 0.6), width, bottom)}


def spaced(words):
    """Words with one blank between a figure and a letter, and none doubled:
    OCR may run a narrow blank into nothing, so "End1of2" and "End 1 of 2"
    are both "End 1 of 2"."""
    return " ".join(re.sub(r"(?<=\d)(?=[A-Za-z])|(?<=[A-Za-z])(?=\d)", " ", words).split())


def white_share(frame, box):
    """The share of the region's pixels that are white (the letters)."""
    left, top, right, bottom = box
    pts = [frame.rgb(x, y) for x in range(left, right, 3) for y in range(top, bottom, 3)]
    white = sum(1 for r, g, b in pts if min(r, g, b) >= 200)
    return white / max(1, len(pts))


def read(env, box, keep=None, channel="B", psm="7", scale=100):
    """The words in the box of the screen now: a screenshot cut to the box,
    its blue channel, where only white is bright (the lamps, the count and the
    letters have none), turned into black letters on white and read by
    tesseract as one line (psm 7; 6 for a block of lines), scaled down for
    letters too large for it."""
    left, top, right, bottom = box
    xwd = xwd_root(env)
    png = subprocess.run(["convert", "xwd:-", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top,
                                                                        left, top),
                          "+repage", "-channel", channel, "-separate", "+channel", "-threshold", "60%",
                          "-negate", "-resize", "%d%%" % scale,
                          "-bordercolor", "white", "-border", "20", "png:-"],
                         input=xwd, capture_output=True, check=True).stdout
    if keep:
        with open(keep, "wb") as f:
            f.write(png)
    out = subprocess.run(["tesseract", "stdin", "stdout", "--psm", psm], input=png,
                         capture_output=True, check=True).stdout
    return " ".join(out.decode(errors="replace").split())


def words_at(env, box):
    """Each word tesseract finds in the box of the screen, with its centre on
    the screen: [(word, x, y)], for finding a button or a tab by its words."""
    left, top, right, bottom = box
    xwd = xwd_root(env)
    png = subprocess.run(["convert", "xwd:-", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top,
                                                                        left, top),
                          "+repage", "-colorspace", "Gray", "-resize", "200%", "png:-"],
                         input=xwd, capture_output=True, check=True).stdout
    tsv = subprocess.run(["tesseract", "stdin", "stdout", "--psm", "11", "tsv"], input=png,
                         capture_output=True, check=True).stdout.decode(errors="replace")
    found = []
    for line in tsv.splitlines()[1:]:
        cells = line.split("\t")
        if len(cells) == 12 and cells[11].strip():
            x, y, w, h = (int(v) for v in cells[6:10])
            found.append((cells[11].strip(), left + (x + w // 2) // 2, top + (y + h // 2) // 2))
    return found


def click_words(session, console, word, checks, group):
    """Clicks the first place on the console where OCR reads exactly `word`."""
    x, y, w, h = session.op.geometry(console)
    found = [(t, cx, cy) for t, cx, cy in words_at(session.env, (x, y, x + w, y + h)) if t == word]
    if not checks.check(group, "the console shows %r" % word, found,
                        "words seen: %s" % [t for t, _, _ in words_at(session.env, (x, y, x + w, y + h))]):
        raise RuntimeError("no %r on the console" % word)
    session.op.click(found[0][1], found[0][2])
    time.sleep(0.8)
