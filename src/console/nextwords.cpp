// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/nextwords.h"

#include "console/matchwords.h"

namespace {

using Stage = VisibleScoreboard::Stage;

// A pair's letters where they tell the operator something: not in "Without
// ends", which shows A and B throughout.
QString pairOf(const VisibleScoreboard &shown, const QString &letters)
{
    return shown.mode == VisibleScoreboard::Mode::Single ? QString() : QLatin1Char(' ') + letters;
}

QString stageWords(const VisibleScoreboard &shown, Stage stage, const QString &letters)
{
    switch (stage) {
    case Stage::Preparation: return QStringLiteral("preparation") + pairOf(shown, letters);
    case Stage::Shooting: return QStringLiteral("shooting") + pairOf(shown, letters);
    case Stage::EndOver: return QStringLiteral("the end is over");
    }
    return {};
}

// The stage under way: a preparation is followed by its pair's shooting.
QString currentWords(const VisibleScoreboard &shown)
{
    const bool preparing = shown.next == Stage::Shooting;
    const QString stage = preparing ? QStringLiteral("Preparation") : QStringLiteral("Shooting");
    return QStringLiteral("%1%2 %3 s").arg(stage, pairOf(shown, shown.letters),
                                          shown.number.trimmed());
}

} // namespace

QString nextInWords(const VisibleScoreboard &shown)
{
    // A match has no stages of pairs: its set, arrows and turns say what comes.
    if (shown.match.on) {
        const QString stopped = shown.emergency ? QStringLiteral("EMERGENCY STOP: ") : QString();
        return stopped + matchWords(shown.match);
    }
    const QString next = stageWords(shown, shown.next, shown.nextLetters);
    if (shown.run == VisibleScoreboard::Run::Idle)
        return QStringLiteral("Idle; Start begins with ") + next;
    if (shown.phase < 1 || shown.phase > 4) {
        const QString stopped = shown.emergency ? QStringLiteral("EMERGENCY STOP: ") : QString();
        return stopped + QStringLiteral("Starting: ") + next + QStringLiteral(" at the next second");
    }
    // Within a pair's turn the shooting that follows is that pair's own.
    const QString then = shown.next == Stage::Shooting ? QStringLiteral("shooting") : next;
    const QString now = currentWords(shown) + QStringLiteral(", then ") + then;
    const QString lower = now.left(1).toLower() + now.mid(1);
    if (shown.emergency && shown.run == VisibleScoreboard::Run::Paused)
        return QStringLiteral("EMERGENCY STOP (paused): ") + lower;
    if (shown.emergency)
        return QStringLiteral("EMERGENCY STOP: ") + lower;
    if (shown.run == VisibleScoreboard::Run::Paused)
        return QStringLiteral("Paused: ") + lower;
    return now;
}
