# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns a screenshot into what an onlooker would say the scoreboard shows."""

from collections import namedtuple

from scoreboard import Glyphs, classify, colour_counts, dominant, lit_lamps, near

State = namedtuple("State", "lamps number colour letters centre")

BANNER_ROWS = (4, 20, 40, 60, 75)
BANNER_STEP = 4
BANNER_WIDTH = 1540  # the banner picture is 1550 px wide
WHITE = (255, 255, 255)


def describe(state):
    lamps = "+".join(state.lamps) or "no"
    extra = " centre-banner" if state.centre else ""
    return "%s lamp, %r in %s, %s%s" % (lamps, state.number, state.colour, state.letters, extra)


class Reader:
    """Glyph references are kept twice: whole, and without the rows the
    centre banner covers, for reading the screen while that banner shows."""

    def __init__(self, layout):
        self.layout = layout
        self.band = layout.band_rows()
        self.digits = ({}, {})
        self.upper = ({}, {})
        self.lower = ({}, {})
        self.banner = None

    # --- references, taken from the program's own screen ---------------------
    def learn_banner(self, frame):
        """The footer banner's picture, as it shows when the program starts."""
        self.banner = self._banner_rows(frame, self.layout.footer_banner)

    def learn_digit(self, frame, digit):
        for banded in (False, True):
            glyphs = self.number_glyphs(frame, banded)
            if len(glyphs) != 1:
                raise RuntimeError("expected one figure for %s, found %d" % (digit, len(glyphs)))
            self.digits[banded][digit] = glyphs[0]

    def learn_letters(self, frame, upper, lower):
        for banded in (False, True):
            crops = self._letter(frame, 0, banded), self._letter(frame, 1, banded)
            if None in crops:
                raise RuntimeError("no letter to learn for %s%s" % (upper, lower))
            self.upper[banded][upper], self.lower[banded][lower] = crops

    # --- reading ---------------------------------------------------------------
    def number_box(self):
        return self.layout.visible(self.layout.number)

    def _skip(self, banded):
        return self.band if banded else ()

    def number_glyphs(self, frame, banded=False):
        return Glyphs(frame, self.number_box(), self._skip(banded)).glyphs()

    def number(self, frame, banded=None):
        if banded is None:
            banded = self.centre_banner(frame)
        glyphs = self.number_glyphs(frame, banded)
        text = "".join(classify(g, self.digits[banded]) for g in glyphs)
        colour = dominant(colour_counts(frame, self.number_box(), self._skip(banded)))
        return text, colour

    def _letter(self, frame, which, banded):
        region = self.layout.visible(self.layout.letters[which])
        glyphs = Glyphs(frame, region, self._skip(banded)).glyphs()
        return max(glyphs, key=lambda g: g.ones) if glyphs else None

    def letters(self, frame, banded=None):
        if banded is None:
            banded = self.centre_banner(frame)
        upper, lower = self._letter(frame, 0, banded), self._letter(frame, 1, banded)
        if upper is None or lower is None:
            return "--"
        return classify(upper, self.upper[banded]) + classify(lower, self.lower[banded])

    def _banner_rows(self, frame, box):
        # The picture is drawn at its own size from the image's top left corner.
        width = min(self.layout.width - 6, BANNER_WIDTH)
        return [frame.row_colours(box.top + k, box.left, box.left + width, BANNER_STEP)
                for k in BANNER_ROWS]

    def _shows_banner(self, frame, box):
        rows = self._banner_rows(frame, box)
        pairs = [(a, b) for ra, rb in zip(rows, self.banner) for a, b in zip(ra, rb)]
        same = sum(near(a, b, 12) for a, b in pairs)
        return same >= 0.9 * len(pairs)

    def centre_banner(self, frame):
        return self._shows_banner(frame, self.layout.centre_banner)

    def footer_covered(self, frame):
        return self._shows_banner(frame, self.layout.footer_banner)

    def shown_images(self, frame):
        """Footer images that can be seen (only while the banner is away)."""
        shown = set()
        for name, box in self.layout.images.items():
            pts = [frame.rgb(x, y) for x in range(box.left + 4, box.right - 4, 3)
                   for y in range(box.top + 4, box.bottom - 4, 3)]
            marked = sum(not near(p, WHITE, 40) for p in pts)
            if marked >= 0.03 * len(pts):
                shown.add(name)
        return shown

    def footer(self, frame):
        return "banner" if self.footer_covered(frame) else frozenset(self.shown_images(frame))

    def panel_open(self, frame):
        p = self.layout.panel
        mid_x, mid_y = p.left + p.width // 2, p.top + p.height // 2
        points = [(p.left + 1, mid_y), (p.right - 2, mid_y), (mid_x, p.top + 1),
                  (mid_x, p.bottom - 2)]
        return all(near(frame.rgb(x, y), WHITE, 8) for x, y in points)

    def state(self, frame):
        banded = self.centre_banner(frame)
        number, colour = self.number(frame, banded)
        return State(lit_lamps(frame, self.layout), number, colour,
                     self.letters(frame, banded), banded)
