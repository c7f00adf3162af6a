// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/endkind.h"

// Make-up arrows: one pair (or the single group) shoots the arrows it could
// not, after an equipment failure, in one period of 40 s an arrow, with its
// preparation and the usual signals. It is no end of the session and no turn
// of the rotation; Next in the preparation goes on to the shooting, Next in
// the shooting closes it.
class MakeUpArrows : public EndKind {
public:
    explicit MakeUpArrows(bool pairAb)
        : m_pairAb(pairAb)
    {
    }
    void run(Sequence &sequence) const override;
    bool firstPairAb(qint32) const override { return m_pairAb; }
    bool secondPairAb(qint32) const override { return m_pairAb; }
    bool hasSecondHalf() const override { return false; }

private:
    bool m_pairAb;
};

// The rules' time for one arrow made up.
inline constexpr qint16 MakeUpSecondsPerArrow = 40;
// The most arrows whose time the three-figure count can show.
inline constexpr qint16 MostMakeUpArrows = 24;
