// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/endkind.h"

// "Without ends" (RunSingle): one group, one preparation and one shooting
// period, A and B throughout; Next starts the end again by itself.
class SingleGroup : public EndKind
{
public:
    void run(Sequence &sequence) const override;
    bool firstPairAb(qint32) const override { return true; }
    // Never on the line; what comes next names it as a standard end that
    // starts with neither chosen pair would.
    bool secondPairAb(qint32 swapOrder) const override { return swapOrder == 0; }
    bool hasSecondHalf() const override { return false; }
};
