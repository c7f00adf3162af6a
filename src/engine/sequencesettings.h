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

// The longest time the three-character number can count down.
inline constexpr qint16 LongestShownTime = 999;

// Whether the board takes a time's text: its value is a 16-bit count and, for
// a time the board counts down, has at most three digits (a longer one would
// show the audience a wrong count from its first second). The warning
// threshold is never shown, so any count does for it.
bool timeFits(const QString &text, bool countedDown);

// Which of the three times the board would refuse.
struct RefusedTimes
{
    bool prep = false;
    bool shoot = false;
    bool warn = false;

    bool any() const { return prep || shoot || warn; }
};
RefusedTimes refusedTimes(const SequenceSettings &settings);
