// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/visiblescoreboard.h"

class Sequence;

// A kind of end the panel offers: its block order for one tick and the pairs
// on the line. Each kind lives in a file of its own, built from the
// sequence's building steps; endKindOf() knows them all.
class EndKind
{
public:
    virtual ~EndKind() = default;
    // One tick's step of an end of this kind.
    virtual void run(Sequence &sequence) const = 0;
    // Whether the pair on the line in the first or second half is A and B.
    virtual bool firstPairAb(qint32 swapOrder) const = 0;
    virtual bool secondPairAb(qint32 swapOrder) const = 0;
    // Whether an end has the second pair's turn.
    virtual bool hasSecondHalf() const { return true; }
};

// The kind of end an option of the panel runs.
const EndKind &endKindOf(VisibleScoreboard::Mode mode);
