// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/sequencesettings.h"

#include <QString>
#include <QStringList>

#include <optional>

// The times and counts of one kind of match end, as the rules of the sport
// give them for finals. Every figure is a value a club may change; the
// built-in ones are in matchFormats().
struct MatchFormat {
    QString word; // how the command line and presets name it
    bool alternating = true; // false: both sides shoot at once, as an ordinary end
    qint16 walkUpSeconds = 10;
    qint16 arrowsPerSide = 3; // in one end (a set)
    qint16 arrowsPerTurn = 1; // shot before the turn passes to the other side
    // The clock a side's turn starts from. With carry-over, a side has one
    // clock for the whole end that keeps what is left between its turns;
    // without, every turn starts afresh from this time.
    qint16 clockSeconds = 20;
    bool carryOver = false;
    qint16 mostEnds = 5; // sets in a match; 1 for a shoot-off

    // A time-out loses the turn's arrows (a fresh clock per turn), or all the
    // side's arrows left in the end (one clock for the end).
    bool timeOutLosesTheEnd() const { return carryOver; }
    bool valid() const;
    bool operator==(const MatchFormat &) const = default;
};

// The built-in formats: individual, para individual, team, mixed team, and
// their shoot-offs, alternating; and the shoot-offs shot together.
const QList<MatchFormat> &matchFormats();
// The built-in format a word names, if any.
std::optional<MatchFormat> matchFormat(const QString &word);
// The words of the built-in formats, for help texts and errors.
QStringList matchFormatWords();

// A match shot together runs as an ordinary end of the single group: the
// walk-up as its preparation, the match's time as its shooting, the count
// turning yellow at a quarter of it (10 s of a 40 s shoot-off).
SequenceSettings settingsShotTogether(const MatchFormat &format);
