// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/visiblescoreboard.h"

#include <QString>

// The configuration panel's values as the operator gave them: the three
// texts are turned into seconds only where the sequence reads them (at a
// reload of the times), so a text changed mid-end counts from that reload on.
struct SequenceSettings
{
    QString prep;  // preparation seconds
    QString shoot; // shooting seconds
    QString warn;  // warning threshold
    VisibleScoreboard::Mode mode = VisibleScoreboard::Mode::EndsAB;

    bool operator==(const SequenceSettings &) const = default;
};
