# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of the whole X screen, read straight from `xwd` output.

Only the few regions the checks look at are ever decoded; the sampling
helpers pull one colour channel out of a region with byte slicing so that
several screenshots a second cost little."""

import struct
import subprocess
import time

# 256-entry tables for bytes.translate: 1 where the channel passes the test.
BRIGHT = bytes(1 if v >= 128 else 0 for v in range(256))
HIGH = bytes(1 if v >= 200 else 0 for v in range(256))
LOW = bytes(1 if v < 60 else 0 for v in range(256))
CHANNEL = {"b": 0, "g": 1, "r": 2}


class Frame:
    def __init__(self, data, started, taken):
        header = struct.unpack(">25I", data[:100])
        size, depth, self.width, self.height = header[0], header[3], header[4], header[5]
        byte_order, self.stride = header[7], header[12]
        masks, ncolors = header[14:17], header[19]
        # Four bytes a pixel, blue first; three when the screen shows windows
        # of several visuals and root alike (a window on one of two monitors),
        # where xwd packs the pixels but keeps the rows' length.
        self.bpp = header[11] // 8
        if (self.bpp not in (3, 4) or self.stride < self.bpp * self.width or byte_order != 0
                or masks != (0xFF0000, 0xFF00, 0xFF) or depth != 24):
            raise RuntimeError("unexpected xwd layout %r" % (header,))
        self.pixels = memoryview(data)[size + 12 * ncolors:]
        self.started, self.taken = started, taken

    def rgb(self, x, y):
        i = y * self.stride + self.bpp * x
        b, g, r = self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]
        return r, g, b

    def channel(self, name, x0, x1, y0, y1, step=1, skip=()):
        """One channel of the box [x0,x1) x [y0,y1), every `step` pixels, as one
        bytes object row after row; rows listed in `skip` read as zeros."""
        x0, x1 = max(x0, 0), min(x1, self.width)
        y0, y1 = max(y0, 0), min(y1, self.height)
        off = CHANNEL[name]
        cols = len(range(x0, x1, step))
        rows = []
        for y in range(y0, y1, step):
            if y in skip:
                rows.append(bytes(cols))
            else:
                base = y * self.stride + off
                rows.append(bytes(self.pixels[base + self.bpp * x0:base + self.bpp * x1:
                                              self.bpp * step]))
        return b"".join(rows), cols

    def bits(self, name, table, box, step=1, skip=()):
        """The channel test `table` over `box` as an int, one bit per sample
        (each sample is one byte of 0 or 1, so bits never overlap)."""
        data, cols = self.channel(name, *box, step=step, skip=skip)
        return int.from_bytes(data.translate(table), "big"), cols, len(data)

    def row_colours(self, y, x0, x1, step):
        return [self.rgb(x, y) for x in range(max(x0, 0), min(x1, self.width), step)]


class CaptureFailed(RuntimeError):
    """No picture of the screen could be taken; xwd's own words say why."""


def _dump(env):
    """The whole screen as xwd dumps it, and when the dump that worked began.

    xwd walks the window tree before it reads the pixels, and it dies with
    BadWindow when a window goes away during the walk, as the window
    manager's frames and the program's own windows do whenever a window or a
    screen comes or goes. Only such a dump is taken again; any other failure,
    or ten such in a row, is reported."""
    for _ in range(10):
        start = time.monotonic()
        out = subprocess.run(["xwd", "-root", "-silent"], env=env, capture_output=True)
        if out.returncode == 0:
            return out.stdout, start
        error = out.stderr.decode(errors="replace").strip()
        if "BadWindow" not in error:
            break
    raise CaptureFailed("xwd failed: " + error)


def xwd_root(env):
    """The whole screen in xwd's format."""
    return _dump(env)[0]


def grab(env):
    """Takes one screenshot; `taken` is the midpoint of the capture."""
    out, start = _dump(env)
    return Frame(out, start, (start + time.monotonic()) / 2)


def save_png(env, path):
    """Writes the current screen as PNG (for the picture of the program and
    for the record left behind by a failing run)."""
    xwd = xwd_root(env)
    # Without metadata, so the same screen always gives the same file.
    subprocess.run(["convert", "xwd:-", "-strip", path], input=xwd, check=True)
