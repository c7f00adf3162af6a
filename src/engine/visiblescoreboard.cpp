// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/visiblescoreboard.h"

#include <algorithm>

// Turns the scoreboard value and its enumerations into plain text. The nameOf overloads map an
// enumerator to a fixed lower-case word. The scoreboard's describe joins these words with the
// count, the letters and the phase, then adds the corner, the clock and the match only where they
// show, using endCountText and the match's own describe. The value is only read, so a caller may
// describe it at any moment.
const char *nameOf(LightColor color)
{
    switch (color) {
    case Red: return "red";
    case Yellow: return "yellow";
    case Green: return "green";
    }
    // Reached by a value that is none of the three. The text is empty, not null, so describe can
    // test its first character and print the number instead.
    return "";
}

const char *nameOf(VisibleScoreboard::Run run)
{
    switch (run) {
    case VisibleScoreboard::Run::Idle: return "idle";
    case VisibleScoreboard::Run::Running: return "running";
    case VisibleScoreboard::Run::Paused: return "paused";
    }
    return "";
}

const char *nameOf(VisibleScoreboard::Mode mode)
{
    switch (mode) {
    case VisibleScoreboard::Mode::EndsAB: return "ends-ab";
    case VisibleScoreboard::Mode::EndsCD: return "ends-cd";
    case VisibleScoreboard::Mode::Single: return "single";
    case VisibleScoreboard::Mode::Warmup: return "warmup";
    }
    return "";
}

const char *nameOf(VisibleScoreboard::Stage stage)
{
    switch (stage) {
    case VisibleScoreboard::Stage::Preparation: return "preparation";
    case VisibleScoreboard::Stage::Shooting: return "shooting";
    case VisibleScoreboard::Stage::EndOver: return "end-over";
    }
    return "";
}

const char *nameOf(SoundSignal signal)
{
    switch (signal) {
    case SoundSignal::BeepOnce: return "beep-once";
    case SoundSignal::BeepTwice: return "beep-twice";
    case SoundSignal::PickUp: return "pick-up";
    case SoundSignal::Pause: return "pause";
    case SoundSignal::Emergency: return "emergency";
    }
    return "";
}

const char *nameOf(VisibleScoreboard::Match::Side side)
{
    switch (side) {
    case VisibleScoreboard::Match::Side::None: return "none";
    case VisibleScoreboard::Match::Side::Left: return "left";
    case VisibleScoreboard::Match::Side::Right: return "right";
    }
    return "";
}

bool VisibleScoreboard::Match::isName(const QString &name)
{
    // The size counts UTF-16 units, so a character outside the basic plane uses up two of the
    // twelve.
    if (name.isEmpty() || name.size() > MostNameLength)
        return false;
    // A tab or a line break would not read on the board nor pass the network's reader.
    return std::none_of(name.cbegin(), name.cend(),
                        [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString endCountText(const VisibleScoreboard::EndCount &count)
{
    // Tested before the number, which may still be set: number 20 with over set reads "Session
    // over", not "End 20 of 20".
    if (count.over)
        return QStringLiteral("Session over");
    // Together with the test above this is the reverse of isShown(), so describe never adds a
    // separator with nothing after it.
    if (count.number <= 0)
        return {};
    return (count.practice ? QStringLiteral("Practice %1 of %2") : QStringLiteral("End %1 of %2"))
        .arg(count.number)
        .arg(count.of);
}

QString describe(const VisibleScoreboard &shown)
{
    const auto colour = [](LightColor c) {
        const char *name = nameOf(c);
        // A colour without a name appears as bare hexadecimal digits: 255 gives "ff".
        return *name ? QString::fromLatin1(name) : QString::number(quint32(c), 16);
    };
    // Each mark brings its own leading space, so the line has no gap when neither is set.
    const QString marks = QString(shown.emergency ? QStringLiteral(" STOP") : QString())
        + (shown.centreBanner ? QStringLiteral(" banner") : QString());
    // Each arg call fills the lowest markers left: five texts take %1 to %5, the phase %6 and the
    // last four %7 to %10. The calls must keep this order.
    QString text = QStringLiteral("%1 [%2] %3 %4%5 | phase %6 %7 %8, next %9 %10")
                       .arg(colour(shown.lamp), shown.number, colour(shown.numberColor), shown.letters, marks)
                       .arg(shown.phase)
                       .arg(QLatin1String(nameOf(shown.run)), QLatin1String(nameOf(shown.mode)),
                            QLatin1String(nameOf(shown.next)), shown.nextLetters);
    // The session's corner and the clock only where they show.
    if (shown.endCount.isShown())
        text += QStringLiteral(" | ") + endCountText(shown.endCount);
    if (!shown.clock.isEmpty())
        text += QStringLiteral(" | clock ") + shown.clock;
    if (shown.match.on)
        text += QStringLiteral(" | ") + describe(shown.match);
    return text;
}

QString describe(const VisibleScoreboard::Match &match)
{
    using Side = VisibleScoreboard::Match::Side;
    if (!match.on)
        return {};
    // Turn None equals neither side, so no star appears then. With the turn on A, 18 seconds, 1 of
    // 3 arrows shot and 2 lost, the text is "A* 18 1/3 x2".
    const auto side = [&match](const VisibleScoreboard::Match::Clock &clock, Side which) {
        QString text = QStringLiteral("%1%2 %3 %4/%5")
                           .arg(clock.name, match.turn == which ? QStringLiteral("*") : QString())
                           .arg(clock.seconds)
                           .arg(clock.shot)
                           .arg(match.arrows);
        if (clock.lost > 0)
            text += QStringLiteral(" x%1").arg(clock.lost);
        return text;
    };
    // In the walk-up of set 1 of 5 this gives "set 1/5 walk-up A 20 0/3 | B 20 0/3".
    return QStringLiteral("set %1/%2%3 %4 | %5")
        .arg(match.end)
        .arg(match.ends)
        .arg(match.walkUp ? QStringLiteral(" walk-up") : QString(),
             side(match.left, Side::Left), side(match.right, Side::Right));
}
