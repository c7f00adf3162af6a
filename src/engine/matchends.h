// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/endkind.h"

// A match's end as a kind of end: each tick is the match's own step, its two
// clocks held by the sequence (match.cpp). There are no pairs to rotate.
class MatchEnds : public EndKind {
public:
    void run(Sequence &sequence) const override;
    bool firstPairAb(qint32) const override { return true; }
    bool secondPairAb(qint32) const override { return true; }
    bool hasSecondHalf() const override { return false; }
};
