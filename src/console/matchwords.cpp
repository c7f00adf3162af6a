// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/matchwords.h"

#include <QCoreApplication>

namespace {

using Match = VisibleScoreboard::Match;
using Side = Match::Side;

QString tr(const char *text) { return QCoreApplication::translate("MatchWords", text); }

const Match::Clock &clockOf(const Match &match, Side side)
{
    // A side of None would also give the right clock, so turnWords() handles a turn of None before
    // it looks up whose turn it is.
    return side == Side::Left ? match.left : match.right;
}

int arrowsLeft(const Match &match, Side side)
{
    const Match::Clock &clock = clockOf(match, side);
    // A lost arrow is used up just like a shot one: of 3 arrows with 1 shot and 1 lost, 1 is left.
    return match.arrows - clock.shot - clock.lost;
}

QString arrows(const Match &match, const Match::Clock &clock)
{
    // Gives "A 1/3", for instance, and "A 1/3 (1 lost)" once an arrow is lost; a count of zero
    // lost is left out.
    QString words = QStringLiteral("%1 %2/%3").arg(clock.name).arg(clock.shot).arg(match.arrows);
    if (clock.lost > 0)
        words += tr(" (%1 lost)").arg(clock.lost);
    return words;
}

// Whose turn it is now and whose comes after it.
QString turnWords(const Match &match)
{
    // With a turn of None this comes out as Left, but both early returns below come before its
    // use. The walk-up is tested first, so its words win whatever the turn says.
    const Side other = match.turn == Side::Left ? Side::Right : Side::Left;
    if (match.walkUp)
        return tr("walk-up, %1 shoots first").arg(clockOf(match, match.first).name);
    if (match.turn == Side::None)
        return tr("%1 starts the next set").arg(clockOf(match, match.first).name);
    const QString now = clockOf(match, match.turn).name;
    // The other side's turn comes next while it has arrows, else this side goes on alone.
    if (arrowsLeft(match, other) > 0)
        return tr("%1 shoots, then %2").arg(now, clockOf(match, other).name);
    return tr("%1 shoots, then the set closes").arg(now);
}

} // namespace

QString matchWords(const Match &match)
{
    if (!match.on)
        return {};
    // An end of 0 means that no set has begun, so the number is replaced by words.
    const QString set = match.end > 0 ? tr("Set %1 of %2").arg(match.end).arg(match.ends)
                                      : tr("No set shot yet");
    // All four parts are filled in one pass, so a percent sign in a side's name stays as typed.
    return QStringLiteral("%1 · %2 · %3 · %4")
        .arg(set, arrows(match, match.left), arrows(match, match.right), turnWords(match));
}
