// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/matchformat.h"

namespace {

MatchFormat alternating(
    const char *word, qint16 arrows, qint16 perTurn, qint16 seconds, bool carryOver, qint16 ends)
{
    MatchFormat format;
    format.word = QString::fromLatin1(word);
    format.arrowsPerSide = arrows;
    format.arrowsPerTurn = perTurn;
    format.clockSeconds = seconds;
    format.carryOver = carryOver;
    format.mostEnds = ends;
    return format;
}

MatchFormat together(const char *word, qint16 arrows, qint16 seconds)
{
    MatchFormat format = alternating(word, arrows, arrows, seconds, true, 1);
    format.alternating = false;
    return format;
}

QList<MatchFormat> builtIn()
{
    return {
        // One arrow each in turn, 20 s an arrow (30 s for para-archers), sets of 3.
        alternating("individual", 3, 1, 20, false, 5),
        alternating("para-individual", 3, 1, 30, false, 5),
        // A team's clock holds 120 s for its 6 arrows, shot 3 a turn (mixed: 80 s, 4, 2).
        alternating("team", 6, 3, 120, true, 4),
        alternating("mixed", 4, 2, 80, true, 4),
        alternating("shootoff-individual", 1, 1, 20, false, 1),
        alternating("shootoff-team", 3, 3, 60, true, 1),
        alternating("shootoff-mixed", 2, 2, 40, true, 1),
        // Shoot-offs where both sides shoot at once, on one clock.
        together("shootoff-individual-together", 1, 40),
        together("shootoff-team-together", 3, 60),
        together("shootoff-mixed-together", 2, 40),
    };
}

} // namespace

bool MatchFormat::valid() const
{
    // The counts must fit the three-figure clock and leave every turn an arrow.
    return walkUpSeconds >= 0 && walkUpSeconds <= 999 && clockSeconds >= 1 && clockSeconds <= 999
        && arrowsPerTurn >= 1 && arrowsPerSide >= arrowsPerTurn && arrowsPerSide <= 24
        && mostEnds >= 1 && mostEnds <= 99;
}

const QList<MatchFormat> &matchFormats()
{
    static const QList<MatchFormat> formats = builtIn();
    return formats;
}

std::optional<MatchFormat> matchFormat(const QString &word)
{
    for (const MatchFormat &format : matchFormats()) {
        if (format.word == word)
            return format;
    }
    return std::nullopt;
}

QStringList matchFormatWords()
{
    QStringList words;
    for (const MatchFormat &format : matchFormats())
        words.append(format.word);
    return words;
}

SequenceSettings settingsShotTogether(const MatchFormat &format)
{
    return {QString::number(format.walkUpSeconds), QString::number(format.clockSeconds),
            QString::number(format.clockSeconds / 4), VisibleScoreboard::Mode::Single};
}
