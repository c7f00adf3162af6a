#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The soak's judge on made-up runs: a tick or a beep late by the program
fails its check, and the machine's own stalls are taken off only where they
fall between the beat and what was seen or heard; the follower's changes are
held against the leader's."""

import contextlib
import io
import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))

from checks import Checks  # noqa: E402
from endmodel import end_ticks  # noqa: E402
from machinestalls import stalled_within  # noqa: E402
from followercompare import FollowerCompare  # noqa: E402
from soakjudge import Judge  # noqa: E402
from sound import Tone  # noqa: E402

ORIGIN = 100.0  # the end's first beat, s
REPAINT = 0.004  # s from a beat to the server's drawing
SHOOT = 20
GRID = "the ticks of the whole run fit one grid"
BEEPS = "the beeps due from the sequence are heard"


class StalledWithin(unittest.TestCase):
    def test_union_clipped_to_the_window(self):
        cases = [
            ("none", [], 0.0),
            ("inside", [(1.2, 1.3)], 0.1),
            ("clipped at both ends", [(0.5, 1.1), (1.9, 2.5)], 0.2),
            ("two processors at once count once", [(1.2, 1.4), (1.3, 1.5)], 0.3),
            ("one inside another", [(1.1, 1.6), (1.2, 1.3)], 0.5),
            ("before and after the window", [(0.1, 0.9), (2.0, 2.2)], 0.0),
        ]
        for name, spans, want in cases:
            with self.subTest(name):
                self.assertAlmostEqual(stalled_within(spans, 1.0, 2.0), want)


def judge_one_end(late_tick=None, late_by=0.0, late_beep=None, stalls=()):
    """Judges one end of the single mode (1 s preparation, SHOOT s shooting)
    whose tick `late_tick` is repainted, or whose beep `late_beep` (index
    among the end's beeps) is heard, `late_by` late; returns {check name: (ok,
    detail)}."""
    ticks = end_ticks("single", 0, 1, SHOOT, 0)
    before = ticks[-1].state._replace(centre=False)
    log, tones = [], []
    for tick in ticks:
        beat = ORIGIN + tick.number - 1
        extra = late_by if tick.number == late_tick else 0.0
        if not tick.flash:
            log.append((beat + tick.delay + REPAINT + extra, tick.state))
    for tick in ticks:
        for k in range(tick.beeps):
            tones.append(ORIGIN + tick.number - 1 + 0.5 * k + 0.02)
    if late_beep is not None:
        tones[late_beep] += late_by
    checks = Checks()
    judge = Judge(checks, "soak", lambda a, b: stalled_within(list(stalls), a, b))
    with contextlib.redirect_stdout(io.StringIO()):
        judge.end("single #1", before, ORIGIN - 0.5, log,
                  ticks, [Tone(t, 0.2, 1000) for t in tones])
        judge.finish([(ORIGIN + s, 1000, 100) for s in range(30)], ORIGIN)
    return {name.split(",")[0]: (ok, detail) for _, name, ok, detail, _ in checks.results}


def result(results, prefix):
    return next(v for k, v in results.items() if k.startswith(prefix))


TICK = 8  # the late one in LateTicks
BEAT = ORIGIN + TICK - 1


class LateTicks(unittest.TestCase):

    def test_the_program_late_fails_unless_the_machine_stood_still_as_long(self):
        cases = [
            ("on time", 0.0, [], True),
            ("late, machine running", 0.15, [], False),
            ("late, the machine stood still most of it", 0.15, [(BEAT + 0.01, BEAT + 0.15)], True),
            ("late, two processors stalled together", 0.15,
             [(BEAT + 0.01, BEAT + 0.12), (BEAT + 0.05, BEAT + 0.15)], True),
            ("late, the stall too short", 0.15, [(BEAT + 0.01, BEAT + 0.04)], False),
            ("late, the stall before the beat", 0.15, [(BEAT - 0.3, BEAT - 0.01)], False),
            ("late, the stall after the repaint", 0.15, [(BEAT + 0.2, BEAT + 0.4)], False),
        ]
        for name, late, stalls, passes in cases:
            with self.subTest(name):
                ok, detail = result(judge_one_end(TICK, late, stalls=stalls), GRID)
                self.assertEqual(ok, passes, detail)

    def test_a_stall_taken_off_is_named(self):
        ok, detail = result(judge_one_end(TICK, 0.15, stalls=[(BEAT, BEAT + 0.15)]),
                            GRID)
        self.assertTrue(ok, detail)
        self.assertIn("the machine's own stalls taken off 1 ticks, most: single #1 tick 8", detail)

    def test_a_stall_between_a_pairs_beeps_counts_up_to_the_repaint(self):
        # The first tick sounds two beeps and repaints 500 ms after its beat.
        stalls = [(ORIGIN + 0.2, ORIGIN + 0.35)]
        ok, detail = result(judge_one_end(1, 0.15, stalls=stalls), GRID)
        self.assertTrue(ok, detail)

    def test_an_early_tick_is_never_excused(self):
        ok, detail = result(judge_one_end(TICK, -0.15,
                                          stalls=[(BEAT - 0.2, BEAT + 0.2)]), GRID)
        self.assertFalse(ok, detail)


class LateBeeps(unittest.TestCase):
    def test_a_late_beep_fails_unless_the_machine_stood_still_as_long(self):
        cases = [
            ("late, machine running", [], False),
            ("late, the machine stood still", [(ORIGIN + 0.03, ORIGIN + 0.17)], True),
            ("late, the stall too short", [(ORIGIN + 0.03, ORIGIN + 0.05)], False),
        ]
        for name, stalls, passes in cases:
            with self.subTest(name):
                ok, detail = result(judge_one_end(late_beep=0, late_by=0.15, stalls=stalls), BEEPS)
                self.assertEqual(ok, passes, detail)
                self.assertEqual("stalls taken off 1 beeps" in detail, bool(stalls), detail)

    def test_the_counts_of_beeps_and_ticks_are_reported(self):
        ticks = end_ticks("single", 0, 1, SHOOT, 0)
        due = sum(t.beeps for t in ticks)
        results = judge_one_end()
        self.assertIn("%d beeps due, %d heard" % (due, due), result(results, BEEPS)[1])
        ok, detail = result(results, "every end shows each of its states")
        self.assertTrue(ok, detail)
        count = ticks[-1].number
        self.assertIn("%d ticks due, %d seen" % (count, count), detail)


def compare(leader, follower, until):
    """FollowerCompare on one end: {check name: (ok, detail)}."""
    checks = Checks()
    comparer = FollowerCompare(checks, "follower")
    comparer.end("ends AB #1", leader, follower, until)
    with contextlib.redirect_stdout(io.StringIO()):
        comparer.finish()
    return {name: (ok, detail) for _, name, ok, detail, _ in checks.results}


class Follower(unittest.TestCase):
    STATES = [s.state for s in end_ticks("single", 0, 1, 4, 0) if not s.flash]
    LEADER = [(10.0 + k, s) for k, s in enumerate(STATES)]
    UNTIL = 10.0 + len(STATES) + 0.5

    def follower(self, lag=0.05, drop=None, extra=None):
        log = [(t + lag, s) for k, (t, s) in enumerate(self.LEADER) if k != drop]
        if extra is not None:
            log.insert(2, (self.LEADER[1][0] + 0.5, extra))
        return log

    def test_each_fault_fails_its_own_check(self):
        other = self.STATES[0]._replace(number="77")
        cases = [
            ("the same states a little later", self.follower(), None),
            ("a state held a second never shown", self.follower(drop=2), "the follower shows every"),
            ("every state too late", self.follower(lag=2.0), "each within"),
            ("a state of its own", self.follower(extra=other), "the follower shows no state"),
        ]
        for name, log, failing in cases:
            with self.subTest(name):
                results = compare(self.LEADER, log, self.UNTIL)
                bad = [k for k, (ok, _) in results.items() if not ok]
                self.assertEqual(bad, [k for k in results if failing and k.startswith(failing)],
                                 results)

    def test_a_state_in_passing_is_counted_not_failed(self):
        leader = list(self.LEADER)
        leader.insert(2, (leader[2][0] - 0.1, self.STATES[0]._replace(number="0")))
        results = compare(leader, self.follower(), self.UNTIL)
        self.assertTrue(all(ok for ok, _ in results.values()), results)
        self.assertIn("1 in passing not seen", results["the follower showed states of the leader"][1])

    def test_the_sequences_own_state_in_passing_may_show_on_the_follower_alone(self):
        passing = self.STATES[0]._replace(number="0")
        for allowed, passes in ((True, True), (False, False)):
            with self.subTest(allowed=allowed):
                checks = Checks()
                comparer = FollowerCompare(checks, "follower")
                comparer.end("ends AB #1", self.LEADER, self.follower(extra=passing), self.UNTIL,
                             [passing] if allowed else [])
                with contextlib.redirect_stdout(io.StringIO()):
                    comparer.finish()
                self.assertEqual(all(ok for _, _, ok, _, _ in checks.results), passes,
                                 checks.results)


if __name__ == "__main__":
    unittest.main()
