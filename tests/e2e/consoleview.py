# SPDX-License-Identifier: GPL-3.0-or-later
"""The operator's console as a screenshot shows it: where its miniature, its
five command buttons and its time fields are, which buttons are enabled, and what the
miniature shows, read the way the scoreboard is read (reader.py), with the
scoreboard's own layout at 1024x768 scaled down to the miniature."""

import threading

from layout import Layout
from reader import Reader, State
from scoreboard import LAMP_COLOURS, Glyphs, classify, colour_counts, dominant, near

COMMANDS = ("start", "pause", "next", "finish", "pickup")  # the buttons, left to right
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DESIGN = Layout(1024, 768)  # the miniature draws the display of this scoreboard


def _runs(flags, start, shortest):
    """(first, last) of each stretch of True at least `shortest` long."""
    runs, begin = [], None
    for i, flag in enumerate(list(flags) + [False]):
        if flag and begin is None:
            begin = i
        elif not flag and begin is not None:
            if i - begin >= shortest:
                runs.append((start + begin, start + i - 1))
            begin = None
    return runs


class Box:
    def __init__(self, left, top, right, bottom):
        self.left, self.top, self.right, self.bottom = left, top, right, bottom

    def centre(self):
        return (self.left + self.right) // 2, (self.top + self.bottom) // 2

    def __repr__(self):
        return "(%d,%d)-(%d,%d)" % (self.left, self.top, self.right, self.bottom)


class ConsoleView:
    """Finds the parts in a screenshot of the console window at `window`
    (x, y, width, height): the miniature is the one large black area; the
    commands are the row of five buttons below it, found by their outlines."""

    def __init__(self, frame, window):
        self.window = window
        self.miniature = self._find_miniature(frame)
        self.buttons = dict(zip(COMMANDS, self._find_buttons(frame)))
        if len(self.buttons) != len(COMMANDS):
            raise RuntimeError("no row of five buttons found in the console")

    def _find_miniature(self, frame):
        x, y, w, h = self.window
        rows = []
        for row in range(y, y + h):
            runs = _runs([frame.rgb(c, row) == BLACK for c in range(x, x + w)], x, w // 3)
            if runs:
                rows.append((row, runs[0]))
        if not rows:
            raise RuntimeError("no miniature (a large black area) in the console")
        left, right = rows[0][1]
        return Box(left, rows[0][0], right + 1, rows[-1][0] + 1)

    def _outline(self, rgb):
        # Darker than the window's grey, and grey itself (a button's frame).
        return max(rgb) < 215 and max(rgb) - min(rgb) < 24

    def _find_buttons(self, frame):
        x, y, w, h = self.window
        for row in range(self.miniature.bottom, y + h):
            runs = _runs([self._outline(frame.rgb(c, row)) for c in range(x, x + w)], x, 30)
            if len(runs) == len(COMMANDS):
                return [Box(a, row, b + 1, self._bottom(frame, a + 4, row)) for a, b in runs]
        return []

    def _bottom(self, frame, column, top):
        row = top + 3
        while not self._outline(frame.rgb(column, row)):
            row += 1
        return row + 1

    def centre(self, name):
        return self.buttons[name].centre()

    def fields(self, frame):
        """The white boxes of the text fields below the command buttons, top
        to bottom, that line up with the first one (the three times)."""
        x, y, w, h = self.window
        top = max(b.bottom for b in self.buttons.values())
        boxes = []  # [left, right, top, bottom]
        for row in range(top, y + h):
            for a, b in _runs([frame.rgb(c, row) == WHITE for c in range(x, x + w)], x, 40):
                if b - a > w * 0.85:
                    continue  # a pane across the window, not a field
                # A row through the field's text is white from the text on:
                # the rows of one field share their right edge.
                open_box = next((box for box in boxes if box[3] == row and abs(box[1] - b) <= 1),
                                None)
                if open_box:
                    open_box[0] = min(open_box[0], a)
                    open_box[3] = row + 1
                else:
                    boxes.append([a, b, row, row + 1])
        boxes = [box for box in boxes if box[3] - box[2] >= 8]
        if not boxes:
            return []
        first = boxes[0]
        return [Box(a, t, b + 1, bottom) for a, b, t, bottom in boxes if abs(a - first[0]) <= 1]

    def enabled(self, frame):
        """The buttons whose text is dark: an enabled button's text is black,
        a disabled one's grey."""
        shown = set()
        for name, box in self.buttons.items():
            darkest = min(min(frame.rgb(c, r)) for c in range(box.left + 4, box.right - 4)
                          for r in range(box.top + 4, box.bottom - 4))
            if darkest < 80:
                shown.add(name)
        return shown


class MiniatureReader:
    """Reads the miniature within `box` as the scoreboard at 1024x768 would
    be read, from glyphs of the miniature's own drawing learnt meanwhile."""

    def __init__(self, box):
        self.box = box
        self.scale = (box.right - box.left) / DESIGN.display.width
        self.digits, self.upper, self.lower = {}, {}, {}

    def _x(self, x):
        return self.box.left + round((x - DESIGN.display.left) * self.scale)

    def _y(self, y):
        return self.box.top + round((y - DESIGN.display.top) * self.scale)

    def _region(self, box):
        x0, x1, y0, y1 = DESIGN.visible(box)
        return (self._x(x0), min(self._x(x1), self.box.right),
                self._y(y0), min(self._y(y1), self.box.bottom))

    def _letter(self, frame, which):
        glyphs = Glyphs(frame, self._region(DESIGN.letters[which]), ()).glyphs()
        return max(glyphs, key=lambda g: g.ones) if glyphs else None

    def number_glyphs(self, frame):
        return Glyphs(frame, self._region(DESIGN.number), ()).glyphs()

    def learn_digit(self, frame, digit):
        glyphs = self.number_glyphs(frame)
        if len(glyphs) != 1:
            raise RuntimeError("the miniature shows %d figures for %s" % (len(glyphs), digit))
        self.digits[digit] = glyphs[0]

    def learn_letters(self, frame, upper, lower):
        crops = self._letter(frame, 0), self._letter(frame, 1)
        if None in crops:
            raise RuntimeError("the miniature shows no letters to learn for %s%s" % (upper, lower))
        self.upper[upper], self.lower[lower] = crops

    def lamps(self, frame):
        seen = set()
        for x, y in DESIGN.lamp_points():
            for name, colour in LAMP_COLOURS.items():
                if near(frame.rgb(self._x(x), self._y(y)), colour):
                    seen.add(name)
        return tuple(sorted(seen))

    def state(self, frame):
        region = self._region(DESIGN.number)
        number = "".join(classify(g, self.digits) for g in self.number_glyphs(frame))
        colour = dominant(colour_counts(frame, region, ()))
        upper, lower = self._letter(frame, 0), self._letter(frame, 1)
        letters = "--" if upper is None or lower is None else (
            classify(upper, self.upper) + classify(lower, self.lower))
        return State(self.lamps(frame), number, colour, letters, False)


class ConsoleReader(Reader):
    """The scoreboard's reader, which also reads the miniature whenever it
    reads the scoreboard: learning the same digits and letters from the same
    screenshot, and, while the watcher records, keeping both readings of each
    screenshot in `pairs` as (time, scoreboard, miniature)."""

    def __init__(self, layout, miniature):
        super().__init__(layout)
        self.miniature = miniature
        self.pairs = []
        self._lock = threading.Lock()

    def learn_digit(self, frame, digit):
        super().learn_digit(frame, digit)
        self.miniature.learn_digit(frame, digit)

    def learn_letters(self, frame, upper, lower):
        super().learn_letters(frame, upper, lower)
        self.miniature.learn_letters(frame, upper, lower)

    def state(self, frame):
        board = super().state(frame)
        with self._lock:
            self.pairs.append((frame.taken, board, self.miniature.state(frame)))
        return board

    def pairs_since(self, moment):
        with self._lock:
            return [p for p in self.pairs if p[0] >= moment]


def mirrors(board, miniature):
    """The miniature shows what the scoreboard shows (it draws no banner)."""
    return board._replace(centre=False) == miniature
