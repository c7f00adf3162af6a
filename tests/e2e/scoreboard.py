# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading the scoreboard off a screenshot: which lamps are lit, the
countdown's digits and colour, the group letters, the banners, the footer
images and the configuration panel.

Digits and letters are read by comparing them with crops of the program's
own rendering at known values (captured by the driver); nothing here knows
the font."""

from frame import BRIGHT, HIGH, LOW

LAMP_COLOURS = {"red": (192, 0, 0), "yellow": (255, 255, 0), "green": (0, 192, 0)}
STEP = 2  # sampling step for the number and the letters


def near(rgb, target, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(rgb, target))


def lit_lamps(frame, layout):
    seen = set()
    for x, y in layout.lamp_points():
        for name, colour in LAMP_COLOURS.items():
            if near(frame.rgb(x, y), colour):
                seen.add(name)
    return tuple(sorted(seen))


class Glyphs:
    """The bright pixels of a region as rows of 0/1 bytes, cut into glyphs at
    blank columns."""

    def __init__(self, frame, box, skip):
        r, cols, n = frame.bits("r", BRIGHT, box, STEP, skip)
        g, _, _ = frame.bits("g", BRIGHT, box, STEP, skip)
        mask = (r | g).to_bytes(n, "big")
        self.rows = [mask[i:i + cols] for i in range(0, n, cols)]
        self.cols = cols

    def glyphs(self):
        occupied = 0
        for row in self.rows:
            occupied |= int.from_bytes(row, "big")
        used = occupied.to_bytes(self.cols, "big")
        runs, start = [], None
        for c, on in enumerate(used + b"\0"):
            if on and start is None:
                start = c
            elif not on and start is not None:
                runs.append((start, c))
                start = None
        crops = [self._crop(c0, c1) for c0, c1 in runs if c1 - c0 > 1]
        return [c for c in crops if c is not None]

    def _crop(self, c0, c1):
        rows = [row[c0:c1] for row in self.rows]
        lit = [i for i, row in enumerate(rows) if any(row)]
        return Crop(rows[lit[0]:lit[-1] + 1], c0, lit[0]) if lit else None


class Crop:
    """A glyph's samples, each row held as an int with one byte per sample."""

    def __init__(self, rows, left, top):
        self.left, self.top = left, top
        self.height, self.width = len(rows), len(rows[0])
        self.rows = [int.from_bytes(r, "big") for r in rows]
        self.ones = sum(r.bit_count() for r in self.rows)

    def difference(self, other):
        """Share of mismatching samples, the two aligned at their top left
        corners, allowing a one-sample shift either way."""
        width = max(self.width, other.width) + 1
        mine = [r << 8 * (width - self.width) for r in self.rows]
        theirs = [r << 8 * (width - other.width) for r in other.rows]
        best = None
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                wrong = 0
                for y in range(min(0, dy), max(len(mine), len(theirs) + dy)):
                    a = mine[y] if 0 <= y < len(mine) else 0
                    oy = y - dy
                    b = theirs[oy] if 0 <= oy < len(theirs) else 0
                    b = b >> 8 * dx if dx >= 0 else b << -8 * dx
                    wrong += (a ^ b).bit_count()
                share = wrong / max(self.ones, other.ones, 1)
                best = share if best is None else min(best, share)
        return best


def classify(crop, references, limit=0.12):
    scores = sorted((crop.difference(ref), name) for name, ref in references.items())
    return scores[0][1] if scores and scores[0][0] <= limit else "?"


def colour_counts(frame, box, skip):
    counts = {}
    r_hi, _, _ = frame.bits("r", HIGH, box, STEP, skip)
    g_hi, _, _ = frame.bits("g", HIGH, box, STEP, skip)
    r_lo, _, _ = frame.bits("r", LOW, box, STEP, skip)
    g_lo, _, _ = frame.bits("g", LOW, box, STEP, skip)
    b_lo, _, _ = frame.bits("b", LOW, box, STEP, skip)
    counts["red"] = (r_hi & g_lo & b_lo).bit_count()
    counts["yellow"] = (r_hi & g_hi & b_lo).bit_count()
    counts["green"] = (r_lo & g_hi & b_lo).bit_count()
    return counts


def dominant(counts, share=0.9):
    total = sum(counts.values())
    for name, n in counts.items():
        if total and n >= share * total:
            return name
    return "mixed" if total else "none"
