# SPDX-License-Identifier: GPL-3.0-or-later
"""Using the configuration panel: opening it with the cog, typing into its
boxes, closing it with the cog or its red cross. Closing it shows the typed
shooting time on the scoreboard, which is how the reader learns what each
digit (and the letters C and D) look like in the program's own rendering."""

import time


def open_panel(session, checks=None, group=None):
    session.op.click_footer("config", session.reader.panel_open, "the panel open")
    frame = session.watcher.fresh()
    if checks:
        check_panel_place(session, frame, checks, group)
    return frame


def close_panel(session, with_cross):
    def closed(frame):
        return not session.reader.panel_open(frame)
    if with_cross:
        session.op.click_panel(session.layout.panel_close.centre(), closed, "the panel closed")
    else:
        session.op.click_footer("config", closed, "the panel closed")
    time.sleep(0.15)  # let the last repaint land
    return session.watcher.fresh()


def check_panel_place(session, frame, checks, group):
    """The panel is centred across the screen at its design top."""
    p = session.layout.panel
    y = p.top + p.height // 2
    def across(x):
        return frame.rgb(x, y)

    def down(row):
        return frame.rgb(p.left + 2, row)

    # Start just inside each edge, between the edge and the panel's grey outline.
    white = [_edge(across, p.left + 2, -1, session.layout.width),
             _edge(across, p.right - 3, 1, session.layout.width)]
    rows = [_edge(down, p.top + 2, -1, session.layout.height),
            _edge(down, p.bottom - 3, 1, session.layout.height)]
    white = white if None not in white else []
    rows = rows if None not in rows else []
    ok = (white and abs(white[0] - p.left) <= 1 and abs(white[-1] - (p.right - 1)) <= 1
          and rows and abs(rows[0] - p.top) <= 1 and abs(rows[-1] - (p.bottom - 1)) <= 1)
    checks.check(group, "the panel opens centred at %d..%d x %d..%d"
                 % (p.left, p.right - 1, p.top, p.bottom - 1), ok,
                 "white spans x %s..%s, y %s..%s" % (
                     white[0] if white else "-", white[-1] if white else "-",
                     rows[0] if rows else "-", rows[-1] if rows else "-"))


def _edge(colour_at, inside, step, limit):
    """Where the white that covers `inside` ends, going in direction `step`."""
    white = (255, 255, 255)
    if colour_at(inside) != white:
        return None
    while 0 < inside < limit - 1 and colour_at(inside + step) == white:
        inside += step
    return inside


def learn_references(session, checks, group):
    """Shows every digit as the shooting time, the first with "CD" chosen,
    and keeps the program's rendering of each."""
    reader = session.reader
    for digit in "0123456789":
        open_panel(session, checks if digit == "0" else None, group)
        if digit == "0":
            session.op.choose("CD")
        session.op.type_into(session.layout.seconds, digit)
        frame = close_panel(session, with_cross=digit in "02468")
        try:
            reader.learn_digit(frame, digit)
        except RuntimeError as error:
            checks.check(group, "closing the panel shows the typed shooting time", False,
                         str(error))
            raise
        if digit == "0":
            reader.learn_letters(frame, "C", "D")
    crops = list(reader.digits[False].items())
    alike = [(a, b) for i, (a, ca) in enumerate(crops) for b, cb in crops[i + 1:]
             if ca.difference(cb) < 0.2]
    checks.check(group, "closing the panel shows each typed shooting time (0 to 9)",
                 not alike, "alike: %s" % alike if alike else "")
    upper, lower = reader.upper[False], reader.lower[False]
    letters_differ = (upper["A"].difference(upper["C"]) > 0.2
                      and lower["B"].difference(lower["D"]) > 0.2)
    checks.check(group, "closing the panel with \"CD\" chosen shows C and D", letters_differ)


def configure(session, prep, shoot, warn, pair):
    open_panel(session)
    session.op.choose(pair)
    session.op.type_into(session.layout.prep, prep)
    session.op.type_into(session.layout.seconds, shoot)
    session.op.type_into(session.layout.warning, warn)
    return close_panel(session, with_cross=False)
