// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/visiblescoreboard.h"

#include <QRect>

// Where a match's board puts each side's parts in a box of any size: the
// two halves side by side, each with its lamp across the top, its name, its
// count as large as the half allows, and a row of arrow marks. For one side
// alone, that side's half is the whole width and the other's is empty.
struct MatchLayout
{
    struct Half
    {
        QRect whole;  // the side's half, framed while its clock runs
        QRect lamp;   // the lamp across its top
        QRect name;
        QRect count;
        QRect arrows; // one mark per arrow of the end
    };
    Half left;
    Half right;
    QRect set;        // "Set 1 of 5", under both halves
    int frame = 1;    // the turn's frame, in pixels

    static MatchLayout of(const QRect &box,
                          VisibleScoreboard::Match::Side only = VisibleScoreboard::Match::Side::None);
};
