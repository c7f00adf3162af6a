# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the scoreboard's parts should be on a screen of a given size, in
screen pixels, worked out from the window's design in twips (15 per pixel)
the same way the program places its controls: each control at its own
rounded offset inside its frame."""

import math

TWIPS = 15


def px(twips):
    return int(math.floor(abs(twips) / TWIPS + 0.5)) * (1 if twips >= 0 else -1)


class Box:
    def __init__(self, left, top, width, height):
        self.left, self.top, self.width, self.height = left, top, width, height

    @property
    def right(self):
        return self.left + self.width

    @property
    def bottom(self):
        return self.top + self.height

    def centre(self):
        return self.left + self.width // 2, self.top + self.height // 2

    def inner(self, margin):
        return (self.left + margin, self.right - margin, self.top + margin, self.bottom - margin)

    def __repr__(self):
        return "Box(%d,%d %dx%d)" % (self.left, self.top, self.width, self.height)


def child(parent_left, parent_top, left, top, width, height):
    return Box(parent_left + px(left), parent_top + px(top), px(width), px(height))


# Footer images: left, top, width, height in twips inside the footer.
FOOTER_IMAGES = {
    "config": (60, 90, 960, 960),
    "stop": (9690, 180, 960, 960),
    "pause": (5670, 150, 960, 960),
    "start": (4500, 150, 960, 960),
    "next": (6810, 180, 960, 960),
    "pickup": (7950, 180, 960, 960),
}
IDLE_SET = {"start", "pickup"}
RUNNING_SET = {"stop", "next", "pause"}


class Layout:
    def __init__(self, width, height):
        self.width, self.height = width, height
        sw, sh = width * TWIPS, height * TWIPS
        small = (width, height) in ((800, 600), (768, 768))
        self.display = Box(px(30), 0, width, px(9195))
        dx, dy = self.display.left, self.display.top
        self.footer = Box(px(-30), px(sh - 1185 - 450), width, px(1185))
        fx, fy = self.footer.left, self.footer.top
        lamp_left, shrink = (2500, 1000) if small else (3000, 0)
        self.lamps = {name: child(dx, dy, lamp_left, top, 3825 - shrink, 4035 - shrink)
                      for name, top in (("red", 150), ("yellow", 2640), ("green", 4920))}
        number_left = 7230 - (1500 if small else 0)
        number_top = {(1280, 768): 1080, (1024, 768): 1880}.get((width, height),
                                                               1880 if small else 1080)
        self.number = child(dx, dy, number_left, number_top, 16170, 7590)
        self.number_points = {(1280, 768): 340, (1024, 768): 240}.get(
            (width, height), 180 if small else 339.75)
        self.letter_points = 120 if small else 180
        self.letters = (child(dx, dy, 90, 0, 2595, 4110), child(dx, dy, 0, 4170, 2595, 4110))
        self.centre_banner = Box(dx + px(0), dy + px(3870), width, px(1185))
        self.footer_banner = Box(fx + px(30), fy, width, px(1185))
        self.images = {name: child(fx, fy, *place) for name, place in FOOTER_IMAGES.items()}
        self.images["close"] = child(fx, fy, sw - 720 - 360, 270, 720, 720)
        self.panel = Box(px(sw / 2 - 9825 / 2), px(4050), px(9825), px(1845))
        p = self.panel
        self.prep = child(p.left, p.top, 330, 570, 1155, 780)
        self.seconds = child(p.left, p.top, 1860, 600, 1155, 780)
        self.warning = child(p.left, p.top, 3390, 600, 1155, 705)
        self.panel_close = child(p.left, p.top, 9060, 1170, 480, 480)
        group = child(p.left, p.top, 4770, 180, 4125, 1455)
        self.options = {name: child(group.left, group.top, *place)
                        for name, place in (("AB", (330, 330, 2055, 375)),
                                            ("CD", (330, 660, 2055, 375)),
                                            ("Without ends", (330, 990, 1875, 375)),
                                            ("Warmup two ends", (1800, 300, 2295, 465)))}
        # Spots for the pointer: bare black display beside the lamps (no label
        # there), and bare footer between the cog and the Start image.
        lamp = self.lamps["green"]
        self.display_spot = (lamp.left + lamp.width // 2,
                             min(self.display.bottom, self.footer.top) - 8)
        gap_left, gap_right = self.images["config"].right, self.images["start"].left
        self.banner_spot = (gap_left + (gap_right - gap_left) // 3, self.footer.top + 40)
        self.footer_spot = (gap_left + 2 * (gap_right - gap_left) // 3, self.footer.top + 40)

    def lamp_points(self):
        """Points inside each lamp, including the parts no other lamp covers;
        the centre banner may hide some of them."""
        red, yellow, green = self.lamps["red"], self.lamps["yellow"], self.lamps["green"]
        x = red.left + red.width // 2
        ys = [(red.top + yellow.top) // 2, (yellow.top + red.bottom) // 2,
              (red.bottom + green.top) // 2, (green.top + yellow.bottom) // 2,
              (yellow.bottom + min(green.bottom, self.footer.top)) // 2]
        return [(x, y) for y in ys]

    def visible(self, box):
        """A display control's box as (x0, x1, y0, y1), cut to what the display
        frame shows above the footer."""
        return (max(box.left, 0), min(box.right, self.width), max(box.top, 0),
                min(box.bottom, self.display.bottom, self.footer.top))

    def band_rows(self):
        """Rows the centre banner covers when it shows."""
        return set(range(self.centre_banner.top, self.centre_banner.bottom))
