# SPDX-License-Identifier: GPL-3.0-or-later
"""From a log of screenshots to the ordered list of states the scoreboard
went through, and from a list of tones to the beep patterns.

States are counted, not timed: a late tick only makes a state last longer,
so the order and number of distinct states are what the checks compare. A
screenshot taken while the screen was half repainted shows a mix of the state
before and the state after; such single frames are dropped."""

from collections import namedtuple

Segment = namedtuple("Segment", "state first last count")


def segments(log):
    out = []
    for moment, state in log:
        if out and out[-1].state == state:
            out[-1] = out[-1]._replace(last=moment, count=out[-1].count + 1)
        else:
            out.append(Segment(state, moment, moment, 1))
    return out


def _is_mix(state, before, after):
    return all(field in (b, a) for field, b, a in zip(state, before, after))


def settle(segs):
    """Drops one-frame mixtures of their neighbours and joins what they split."""
    segs = list(segs)
    changed = True
    while changed:
        changed = False
        for i in range(1, len(segs) - 1):
            if segs[i].count == 1 and _is_mix(segs[i].state, segs[i - 1].state,
                                              segs[i + 1].state):
                del segs[i]
                changed = True
                break
        joined = []
        for seg in segs:
            if joined and joined[-1].state == seg.state:
                prev = joined[-1]
                joined[-1] = prev._replace(last=seg.last, count=prev.count + seg.count)
                changed = True
            else:
                joined.append(seg)
        segs = joined
    return segs


def match(segs, expected, unseen=None):
    """Pairs observed segments with expected states in order. `expected`
    holds (state, optional) pairs; `unseen(index, before, after)` may excuse
    a state that no screenshot caught between the segments `before` and
    `after`. Returns the matched segments, one per expected entry (None for
    an absent one) with the excused (index, gap) pairs, or (None, []) when
    the screen went another way."""
    result, excused, i = [], [], 0
    for index, (state, optional) in enumerate(expected):
        if i < len(segs) and segs[i].state == state:
            result.append(segs[i])
            i += 1
        elif optional:
            result.append(None)
        elif unseen and 0 < i < len(segs) and unseen(index, segs[i - 1], segs[i]):
            result.append(None)
            excused.append((index, segs[i].first - segs[i - 1].last))
        else:
            return None, []
    return (result, excused) if i == len(segs) else (None, [])


def clusters(tones, gap=0.8):
    """Beeps closer than `gap` to the one before belong to one pattern."""
    groups = []
    for tone in tones:
        if groups and tone.start - groups[-1][-1].start < gap:
            groups[-1].append(tone)
        else:
            groups.append([tone])
    return groups


def spacing_ok(group, step=0.5, tolerance=0.075):
    return all(abs(b.start - a.start - step) <= tolerance for a, b in zip(group, group[1:]))


def spacings(group):
    return ", ".join("%.0f ms" % ((b.start - a.start) * 1000) for a, b in zip(group, group[1:]))
