# SPDX-License-Identifier: GPL-3.0-or-later
"""Where the idle scoreboard's parts lie on a screenshot, found by their
colours: the count's pure red, the lit red lamp's darker red, and the yellow
of the two letters, each as the smallest box around its pixels above the
footer. Whole screenshots of 4K screens are read with byte operations only."""

FOOTER_ROWS = 109  # the footer and the margin under it: (1185 + 450) twips at 15 a pixel


def read_ppm(path):
    """(width, height, RGB bytes) of an 8-bit binary PPM."""
    with open(path, "rb") as f:
        data = f.read()
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(path + " is not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[at + 1:at + 1 + width * height * 3]


def _table(low, high):
    return bytes(1 if low <= v <= high else 0 for v in range(256))


# (red, green, blue) ranges of each part's colour.
COLOURS = {
    "count": ((240, 255), (0, 59), (0, 59)),
    "lamp": ((150, 230), (0, 59), (0, 59)),
    "letters": ((200, 255), (200, 255), (0, 59)),
}


def mask(pixels, colour):
    """One byte a pixel: 1 where the pixel has `colour`."""
    size = len(pixels) // 3
    bits = -1
    for channel, (low, high) in enumerate(COLOURS[colour]):
        plane = pixels[channel::3].translate(_table(low, high))
        bits &= int.from_bytes(plane, "big")
    return bits.to_bytes(size, "big")


def box(marks, width, rows, columns):
    """(left, top, right, bottom) around the 1s of `marks` within the rows and
    columns given as ranges; None when there are none."""
    left = top = right = bottom = None
    for y in rows:
        row = marks[y * width + columns.start:y * width + columns.stop]
        first = row.find(1)
        if first < 0:
            continue
        last = row.rfind(1)
        x0, x1 = columns.start + first, columns.start + last
        top = y if top is None else top
        bottom = y
        left = x0 if left is None else min(left, x0)
        right = x1 if right is None else max(right, x1)
    return None if top is None else (left, top, right, bottom)


def parts(path):
    """The boxes of the idle scoreboard's count, lit lamp and two letters."""
    width, height, pixels = read_ppm(path)
    above = range(0, height - FOOTER_ROWS)
    found = {"count": box(mask(pixels, "count"), width, above, range(0, width))}
    # The lamps stand left of the count, whose smoothed edges hold the lamp's red too.
    count = found["count"]
    found["lamp"] = box(mask(pixels, "lamp"), width, above, range(0, count[0] if count else width))
    lamp = found["lamp"]
    # The letters stand left of the lamps, one above the other.
    beside = range(0, lamp[0] if lamp else width)
    yellow = mask(pixels, "letters")
    both = box(yellow, width, above, beside)
    if both is None:
        found["upper letter"] = found["lower letter"] = None
        return found
    gap = next((y for y in range(both[1], both[3] + 1)
                if box(yellow, width, range(y, y + 1), beside) is None), both[3] + 1)
    found["upper letter"] = box(yellow, width, range(both[1], gap), beside)
    found["lower letter"] = box(yellow, width, range(gap, both[3] + 1), beside)
    return found


def differences(found, reference, tolerance=2):
    """What lies more than `tolerance` pixels from the reference, in words."""
    wrong = []
    for name, want in reference.items():
        got = found.get(name)
        if want is None or got is None:
            if want != got:
                wrong.append("%s: %s, not %s" % (name, got, want))
        elif max(abs(a - b) for a, b in zip(got, want)) > tolerance:
            wrong.append("%s at %s, not %s" % (name, got, want))
    return wrong
