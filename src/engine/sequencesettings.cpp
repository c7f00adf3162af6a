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
    // The shooting text is read as a whole where the idle board shows it, so
    // only a whole number will do there; the other two are read as far as a
    // number goes ("12.5" gives 12, letters give 0).
    return {!timeFits(settings.prep, true),
            !timeFits(settings.shoot, true) || !isWholeNumberText(settings.shoot),
            !timeFits(settings.warn, false)};
}
