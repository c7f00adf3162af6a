// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/endkind.h"

// "Warmup two ends" (RunWarmup): the standard end's blocks with fixed letters,
// A and B then C and D, and the rotation of the scoring ends left alone.
class WarmupEnds : public EndKind
{
public:
    void run(Sequence &sequence) const override;
    bool firstPairAb(qint32) const override { return true; }
    bool secondPairAb(qint32) const override { return false; }
};
