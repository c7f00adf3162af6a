#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Says whether a screenshot of the idle scoreboard shows the whole red "120".

Usage: scoreboard-shot.py SHOT.ppm [REFERENCE.ppm]
The countdown's red (pure red, unlike the darker red lamp) is cut into figures
at the columns without any; each figure is told by the strokes its middle row
and middle column cross: "1" one and one, "2" one and three (arc, diagonal,
foot), "0" two and two. A figure that touches the screen's edge is cut off.
With a REFERENCE, the display above the footer must also equal it pixel for
pixel. The screenshot may be of any size the scoreboard adapts to (a crop of
one monitor, say). Exits 0 when all holds, else 1 with the reason."""

import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from boxes import read_ppm  # noqa: E402

FOOTER_MARGIN = 128  # the footer lies below this many rows from the bottom (640 at 768)
FIGURES = {(1, 1): "1", (1, 3): "2", (2, 2): "0"}


def footer_top(height):
    return height - FOOTER_MARGIN


def countdown_red(width, height, pixels):
    """The set of (x, y) of pure red above the footer."""
    red = set()
    for y in range(footer_top(height)):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        for x in range(width):
            r, g, b = row[3 * x], row[3 * x + 1], row[3 * x + 2]
            if r >= 240 and g < 60 and b < 60:
                red.add((x, y))
    return red


def runs(flags):
    """How many separate stretches of True."""
    return sum(1 for i, f in enumerate(flags) if f and (i == 0 or not flags[i - 1]))


def figures(red, width, height):
    columns = sorted({x for x, _ in red})
    groups, start = [], None
    for i, x in enumerate(columns):
        if start is None:
            start = x
        if i + 1 == len(columns) or columns[i + 1] != x + 1:
            groups.append((start, x))
            start = None
    read = []
    for left, right in groups:
        ys = [y for x, y in red if left <= x <= right]
        top, bottom = min(ys), max(ys)
        if left == 0 or right == width - 1 or top == 0 or bottom >= footer_top(height) - 1:
            read.append("cut")
            continue
        mid_x, mid_y = (left + right) // 2, (top + bottom) // 2
        across = runs([(x, mid_y) in red for x in range(left, right + 1)])
        down = runs([(mid_x, y) in red for y in range(top, bottom + 1)])
        read.append(FIGURES.get((across, down), "?"))
    return "".join(read) if all(len(r) == 1 for r in read) else "/".join(read)


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    width, height, pixels = read_ppm(argv[1])
    shown = figures(countdown_red(width, height, pixels), width, height)
    if shown != "120":
        print("the countdown reads %r, not the whole red 120" % shown)
        return 1
    if len(argv) == 3:
        ref_width, ref_height, ref_pixels = read_ppm(argv[2])
        rows = footer_top(height) * width * 3
        if (ref_width, ref_height) != (width, height) or pixels[:rows] != ref_pixels[:rows]:
            print("the display differs from the reference screenshot")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
