# SPDX-License-Identifier: GPL-3.0-or-later
"""The follower beside the soak's leader: each end's changes, as the follower's
own screen watcher logged them, against the leader's. Every state the leader
held for a moment must show on the follower, in the same order, within
SHOW_WITHIN s, and the follower must show nothing the leader did not.
A state the leader showed only in passing (shorter than BRIEF) is counted
apart: the follower may draw the next one over it before a screenshot sees
it. So is a state the sequence shows only in passing (the red 0 at a close)
that the follower's screenshots caught and the leader's did not."""

import statistics

from reader import describe
from screenchanges import without_mixes

SHOW_WITHIN = 1.5  # s a follower may take to show what the leader shows
BRIEF = 0.3  # s: a state shown for less than this is one in passing
EXAMPLES = 3


class FollowerCompare:
    def __init__(self, checks, group):
        self.checks, self.group = checks, group
        self.lags = []  # s from the leader's change to the follower's, per state
        self.faults = {}  # kind: [text]
        self.brief_missed = 0
        self.passing_seen = 0
        self.states = 0

    def fault(self, kind, text):
        self.faults.setdefault(kind, []).append(text)

    def end(self, label, leader_log, follower_log, until, passing=()):
        """Compares one end's logs; `until` is when the leader's last state
        was still shown; `passing`: the states the end shows only in passing."""
        ours, theirs = without_mixes(leader_log), without_mixes(follower_log)
        passing = set(passing)
        k = 0
        for i, (at, state) in enumerate(ours):
            held = (ours[i + 1][0] if i + 1 < len(ours) else until) - at
            found = next((j for j in range(k, len(theirs)) if theirs[j][1] == state), None)
            if found is None:
                if held < BRIEF:
                    self.brief_missed += 1
                else:
                    self.fault("missed", "%s: %s (held %.2f s) never shown" % (
                        label, describe(state), held))
                continue
            for extra_at, extra in theirs[k:found]:
                self._foreign("%s: %s at %+.2f s" % (label, describe(extra), extra_at - at),
                              extra, passing)
            lag = theirs[found][0] - at
            self.states += 1
            self.lags.append(lag)
            if lag > SHOW_WITHIN:
                self.fault("late", "%s: %s after %.2f s" % (label, describe(state), lag))
            k = found + 1
        for extra_at, extra in theirs[k:]:
            self._foreign("%s: %s after the leader's last change" % (label, describe(extra)),
                          extra, passing)

    def _foreign(self, text, state, passing):
        if state in passing:
            self.passing_seen += 1
        else:
            self.fault("foreign", text)

    def finish(self):
        c, g = self.checks, self.group
        lags = sorted(self.lags)
        spread = ("%d states; lag median %.0f ms, p99 %.0f ms, max %.0f ms; %d in passing "
                  "not seen, %d seen by the follower only" % (
                      len(lags), statistics.median(lags) * 1000,
                      lags[int(0.99 * (len(lags) - 1))] * 1000, lags[-1] * 1000,
                      self.brief_missed, self.passing_seen)) if lags else "no state compared"
        c.check(g, "the follower showed states of the leader", self.states > 0, spread)
        for kind, name in (
                ("missed", "the follower shows every state the leader held, in order"),
                ("late", "each within %.1f s of the leader" % SHOW_WITHIN),
                ("foreign", "the follower shows no state of its own"),
                ("joined", "the follower shows the leader's board after each panel change")):
            found = self.faults.get(kind, [])
            c.check(g, name, not found, "%d: %s" % (len(found), "; ".join(found[:EXAMPLES]))
                    if found else spread)
