// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/endsession.h"
#include "engine/matchformat.h"
#include "engine/sequencesettings.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// A preset: the panel's three times and option, the session's plan and the
// clock, as a small JSON file a club can edit. A setting the file leaves out
// takes the value the program starts with.
struct Preset {
    SequenceSettings settings { QStringLiteral("20"), QStringLiteral("120"), QStringLiteral("30"),
        VisibleScoreboard::Mode::EndsAB };
    SessionPlan plan;
    bool clock = false;
    // A match's ends instead of the panel's: a format's word, and the club's
    // own times for it ("matchSeconds", "walkUp", "sets") where given.
    std::optional<MatchFormat> match;
    QString description; // a line for the list of presets; not a setting

    bool operator==(const Preset &) const = default;
};

// Why a preset was refused: the file, the line and column from 1 (0 when the
// fault is the file's as a whole) and what is wrong.
struct PresetError {
    QString file;
    int line = 0;
    int column = 0;
    QString what;

    // One line: "preset FILE, line L, column C: WHAT".
    QString toString() const;
};

using PresetRead = std::variant<Preset, PresetError>;

// Reads a preset's text; `file` names it in an error.
PresetRead parsePreset(const QByteArray &text, const QString &file);
// The text of a preset, every setting written out.
QByteArray writePreset(const Preset &preset);

// The words a preset uses for the panel's options, as the panel captions them:
// "AB", "CD", "Without ends", "Warmup two ends".
QString optionWords(VisibleScoreboard::Mode mode);
