#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The recorder's timeline on made-up recordings: a tone keeps its place on
the driver's clock when a stretch of samples before it was lost, the lost
stretch is named, and a recording that only arrived late loses nothing."""

import array
import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))

from sound import RATE, Recorder  # noqa: E402


def silence(seconds):
    return array.array("h", [0] * int(seconds * RATE))


def beep(seconds, hz=1000):
    half = RATE // (2 * hz)
    return array.array("h", [3000 if (i // half) % 2 else -3000 for i in range(int(seconds * RATE))])


def recording(pieces, chunks):
    """A recorder that was handed `pieces` of samples in `chunks`: (samples so
    far, the driver time the chunk arrived)."""
    recorder = Recorder.__new__(Recorder)
    samples = array.array("h")
    for piece in pieces:
        samples += piece
    recorder.data = bytearray(samples.tobytes())
    recorder.chunks = [(end, arrived - end / RATE) for end, arrived in chunks]
    recorder.origin = min(origin for _, origin in recorder.chunks)
    return recorder


class RecorderTimeline(unittest.TestCase):
    def test_a_tone_after_a_lost_stretch_keeps_its_time(self):
        # 1 s recorded, then 0.8 s the server dropped, then a beep 0.5 s on.
        r = recording([silence(1.0), silence(0.5), beep(0.15), silence(0.35)],
                      [(8000, 100.5), (16000, 101.0), (24000, 102.3), (32000, 102.8)])
        (tone,) = r.tones()
        self.assertEqual(tone.kind, "beep")
        self.assertAlmostEqual(tone.start, 102.3, places=2)
        ((at, lost),) = r.gaps()
        self.assertAlmostEqual(at, 101.0, places=2)
        self.assertAlmostEqual(lost, 0.8, places=2)

    def test_late_delivery_loses_nothing(self):
        # The same samples, the middle chunks held up and handed over at once.
        r = recording([silence(1.0), beep(0.15), silence(0.85)],
                      [(8000, 100.5), (16000, 101.6), (24000, 101.6), (32000, 102.0)])
        (tone,) = r.tones()
        self.assertAlmostEqual(tone.start, 101.0, places=2)
        self.assertEqual(r.gaps(), [])


if __name__ == "__main__":
    unittest.main()
