# SPDX-License-Identifier: GPL-3.0-or-later
"""The idle scoreboard right after start-up, measured on the screen: the red
lamp alone at its place, the shooting time in red, A and B in yellow, the
footer banner over the commands, the footer and the close image where the
window's fitting to the screen puts them."""

from scoreboard import LAMP_COLOURS, STEP, Glyphs, colour_counts, dominant, lit_lamps, near

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
PX_PER_POINT = 96 / 72


def colour_box(frame, colour, box):
    """Bounding box (left, top, right, bottom inclusive) of `colour` in box."""
    x0, x1, y0, y1 = box
    xs, ys = [], []
    for y in range(max(y0, 0), min(y1, frame.height)):
        row = [x for x in range(max(x0, 0), min(x1, frame.width))
               if near(frame.rgb(x, y), colour, 6)]
        if row:
            xs += (row[0], row[-1])
            ys.append(y)
    return (min(xs), ys[0], max(xs), ys[-1]) if ys else None


def text_glyphs(frame, layout, box):
    """Glyphs of a label measured on screen: (left, top, width, height) each."""
    region = layout.visible(box)
    return [(region[0] + g.left * STEP, region[2] + g.top * STEP, g.width * STEP,
             g.height * STEP) for g in Glyphs(frame, region, ()).glyphs()]


def check_lamp(frame, layout, checks, group):
    red = layout.lamps["red"]
    found = colour_box(frame, LAMP_COLOURS["red"], (red.left - 20, red.right + 20,
                                                   0, layout.footer.top))
    side = min(red.width, red.height)
    square_top = red.top + (red.height - side) // 2
    # The upper letter's label lies in front of the lamps; on small screens
    # its black box may hide the lamp's left edge.
    lefts = (red.left, max(red.left, layout.letters[0].right))
    ok = found is not None and any(abs(found[0] - x) <= 1 for x in lefts) \
        and abs(found[2] - (red.right - 1)) <= 1 \
        and any(abs(found[1] - top) <= 1 and abs(found[3] - (top + height - 1)) <= 1
                for top, height in ((red.top, red.height), (square_top, side)))
    checks.check(group, "the red lamp fills its place at x %d..%d from y %d"
                 % (red.left, red.right - 1, red.top), ok, "found %s" % (found,))


def check_footer(frame, layout, checks, group):
    x = layout.width // 2
    lit = [y for y in range(layout.height) if frame.rgb(x, y) != BLACK]
    foot = layout.footer
    below = [y for y in lit if y >= layout.display.bottom - 1 or y >= foot.top - 1]
    ok = below and below[0] == foot.top and below[-1] == foot.bottom - 1
    checks.check(group, "the footer spans rows %d..%d, 30 px above the screen's bottom"
                 % (foot.top, foot.bottom - 1), ok,
                 "found %s..%s" % (below[0] if below else "-", below[-1] if below else "-"))
    y = foot.top + foot.height // 2
    edge = [frame.rgb(xx, y) != BLACK for xx in (layout.width - 3, layout.width - 2,
                                                   layout.width - 1)]
    checks.check(group, "the footer's right edge is 2 px short of the screen's",
                 edge == [True, False, False], "columns W-3..W-1 lit: %s" % edge)


def check_idle(session, frame, checks, group, sizes):
    """`sizes` collects glyph heights per screen so screens can be compared."""
    layout, reader = session.layout, session.reader
    lamps = lit_lamps(frame, layout)
    checks.check(group, "only the red lamp is lit", lamps == ("red",), "lit: %s" % (lamps,))
    check_lamp(frame, layout, checks, group)
    number = text_glyphs(frame, layout, layout.number)
    colour = dominant(colour_counts(frame, reader.number_box(), ()))
    checks.check(group, "the countdown shows three figures in red",
                 len(number) == 3 and colour == "red",
                 "%d glyphs, colour %s" % (len(number), colour))
    if number:
        em = layout.number_points * PX_PER_POINT
        left, top = number[0][0], min(g[1] for g in number)
        height = max(g[3] for g in number)
        sizes["number"] = height / layout.number_points
        checks.check(group, "the countdown's figures are %.6g pt at the label's place"
                     % layout.number_points,
                     0.6 <= height / em <= 0.8 and 0 <= left - layout.number.left <= 0.2 * em
                     and 0.1 <= (top - layout.number.top) / em <= 0.3,
                     "height %d px (em %d), at %d,%d; label at %d,%d"
                     % (height, em, left, top, layout.number.left, layout.number.top))
    letters = [text_glyphs(frame, layout, box) for box in layout.letters]
    counts = [colour_counts(frame, layout.visible(b), ()) for b in layout.letters]
    checks.check(group, "two group letters in yellow",
                 all(len(g) == 1 for g in letters) and all(dominant(c) == "yellow" for c in counts),
                 "glyphs %s, colours %s" % ([len(g) for g in letters],
                                            [dominant(c) for c in counts]))
    if all(letters):
        em = layout.letter_points * PX_PER_POINT
        heights = [g[0][3] for g in letters]
        sizes["letters"] = max(heights) / layout.letter_points
        checks.check(group, "the letters are %d pt" % layout.letter_points,
                     all(0.6 <= h / em <= 0.8 for h in heights),
                     "heights %s px, em %d px" % (heights, em))
    check_footer(frame, layout, checks, group)
    # The white footer and its images show only once the pointer uncovers
    # them (check_uncovered); at start the banner's dark strip lies over them.
    checks.check(group, "the footer banner covers the commands and no centre banner shows",
                 not reader.centre_banner(frame) and _white_share(frame, layout) < 0.2,
                 "white share of the footer %.2f" % _white_share(frame, layout))


def _white_share(frame, layout):
    foot = layout.footer
    # The banner picture is 1550 px wide; a wider footer shows white beyond it.
    pts = [frame.rgb(x, y) for x in range(0, min(layout.width - 2, 1540), 7)
           for y in range(foot.top, foot.bottom, 5)]
    return sum(p == WHITE for p in pts) / len(pts)


def check_uncovered(session, frame, checks, group):
    layout, reader = session.layout, session.reader
    shown = reader.footer(frame)
    checks.check(group, "uncovered, the footer shows the cog, Start, Pick up arrows and the "
                 "close image", shown == {"config", "start", "pickup", "close"},
                 "shown: %s" % (sorted(shown) if shown != "banner" else shown))
    box = layout.images["close"]
    region = (box.left - 30, min(box.right + 30, layout.footer.right), layout.footer.top,
              layout.footer.bottom)
    marks = [(x, y) for y in range(region[2], region[3]) for x in range(region[0], region[1])
             if 0 <= x < layout.width and not near(frame.rgb(x, y), WHITE, 40)]
    inside = marks and all(box.left <= x < box.right and box.top <= y < box.bottom
                           for x, y in marks)
    checks.check(group, "the close image lies at x %d..%d, 24 px from the footer's right"
                 % (box.left, box.right - 1), inside,
                 "marks span x %s..%s" % (min(m[0] for m in marks) if marks else "-",
                                          max(m[0] for m in marks) if marks else "-"))


def compare_sizes(sizes, checks, group):
    """Glyph height per point must agree between screens: the countdown and
    the letters scale exactly with the font size chosen for each screen."""
    ref = sizes.get("1024x768", {})
    for screen, measured in sizes.items():
        if screen == "1024x768":
            continue
        for what in ("number", "letters"):
            if what in ref and what in measured:
                ratio = measured[what] / ref[what]
                checks.check(group, "%s: %s glyphs scale with their point size" % (screen, what),
                             abs(ratio - 1) <= 0.05, "height per point %.3f of 1024x768's"
                             % ratio)
