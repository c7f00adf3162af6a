#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading a null sink's latency off the sound server's listing, which the
private sound server waits on before any sound is played: a new sink plays
out about 2 s of latency first, and a sound played then is lost."""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))

from realparts import latency_in_listing  # noqa: E402

LISTING = """Sink #0
\tState: RUNNING
\tName: other
\tLatency: 5 usec, configured 2500 usec
Sink #1
\tState: RUNNING
\tName: board
\tDescription: Null Output
\tLatency: {board} usec, configured 2500 usec
\tFlags: DECIBEL_VOLUME LATENCY
"""


class LatencyInListing(unittest.TestCase):
    def test_cases(self):
        cases = [
            # (listing, sink, seconds)
            (LISTING.format(board=1924570), "board", 1.92457),  # just started
            (LISTING.format(board=1241), "board", 0.001241),  # drained
            (LISTING.format(board=1241), "other", 0.000005),  # the sink asked for, not the last
            (LISTING.format(board=1241), "missing", float("inf")),
            ("", "board", float("inf")),  # no answer from the server
            (LISTING.format(board="n/a"), "board", float("inf")),
        ]
        for listing, sink, seconds in cases:
            with self.subTest(sink=sink, listing=listing[:60]):
                self.assertAlmostEqual(latency_in_listing(listing, sink), seconds, places=9)


if __name__ == "__main__":
    unittest.main()
