// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/endkind.h"

// Standard ends (RunEnds): two pairs, the pair that starts alternating from
// end to end; "AB" and "CD" differ only in the pair that starts.
class StandardEnds : public EndKind
{
public:
    explicit StandardEnds(bool startsWithAb) : m_startsWithAb(startsWithAb) {}
    void run(Sequence &sequence) const override;
    bool firstPairAb(qint32 swapOrder) const override;
    bool secondPairAb(qint32 swapOrder) const override;

private:
    bool m_startsWithAb;
};
