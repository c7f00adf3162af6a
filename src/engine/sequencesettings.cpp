// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sequencesettings.h"

#include "engine/parseseconds.h"

bool timeFits(const QString &text, bool countedDown)
{
    const std::optional<qint16> seconds = ParseSeconds(text);
    return seconds && !(countedDown && *seconds > LongestShownTime);
}

RefusedTimes refusedTimes(const SequenceSettings &settings)
{
    return {!timeFits(settings.prep, true), !timeFits(settings.shoot, true),
            !timeFits(settings.warn, false)};
}
