# SPDX-License-Identifier: GPL-3.0-or-later
"""What the audience sees and hears on each tick of an end that runs to its
close, in each mode, written from the sequence's rules: each pair's
preparation counted down in yellow, its shooting in green down to the warning
threshold and in yellow from there, the change-over, and the close."""

from collections import namedtuple

from reader import State

# number: the tick of the end that brings it (1 for the first after Start);
# flash: shown only in passing, if at all (the close's red 0 before the close
# repaints once more); beeps: how many that tick sounds; delay: seconds from
# the tick to its repaint (a tick that sounds two beeps holds the window
# 500 ms between them and repaints after the second).
Tick = namedtuple("Tick", "number state flash beeps delay")
PAIR_DELAY = 0.5

# The panel's option for each mode; "CD" is the standard mode as well.
OPTIONS = {"ends AB": "AB", "ends CD": "CD", "single": "Without ends",
           "warmup": "Warmup two ends"}


def _other(pair):
    return "CD" if pair == "AB" else "AB"


def pairs(mode, swap):
    """The letters of the first and second half (None: no second half)."""
    if mode == "single":
        return "AB", None
    if mode == "warmup":
        return "AB", "CD"
    start_with = OPTIONS[mode]
    first = start_with if swap == 0 else _other(start_with)
    return first, _other(first)


def panel_letters(mode):
    """What closing the panel writes into the letters."""
    return "CD" if mode == "ends CD" else "AB"


def toggles_order(mode):
    """Whether an end that runs out swaps the pair that starts the next one."""
    return mode.startswith("ends")


def end_ticks(mode, swap, prep, shoot, warn):
    """The ticks of one end, for a preparation of at least 1 s, a shooting
    time of at least 1 s and a warning threshold of 0 or more."""
    assert prep >= 1 and shoot >= 1 and warn >= 0
    ticks = []

    def add(lamp, number, colour, letters, beeps=0, flash=False, centre=False, same_tick=False):
        n = ticks[-1].number + (0 if same_tick else 1) if ticks else 1
        delay = PAIR_DELAY if beeps == 2 else 0.0
        ticks.append(Tick(n, State((lamp,), str(number), colour, letters, centre), flash,
                          beeps, delay))

    first, second = pairs(mode, swap)
    halves = [first] if second is None else [first, second]
    for half, letters in enumerate(halves):
        for value in range(prep, 0, -1):
            add("yellow", value, "yellow", letters, 2 if value == prep else 0)
        for value in range(shoot, 0, -1):
            colour = "green" if value > warn else "yellow"
            # The period's first tick lights the green lamp after the colour
            # choice; from then on the lamp turns yellow with the number.
            lamp = "green" if value == shoot or value > warn else "yellow"
            add(lamp, value, colour, letters, 1 if value == shoot else 0)
        if half < len(halves) - 1:
            add("red", 0, "yellow", letters, 1)  # the change-over
        else:
            add("red", 0, "red", letters, flash=True)
            add("red", shoot, "red", letters, 1, centre=True, same_tick=True)
    return ticks
