// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a preset. QJsonDocument finds the faults of the JSON
// itself with an offset, turned into a line and column here; the settings'
// own faults are placed at the line of their name.
#include "presets/preset.h"

#include "engine/parseseconds.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>

namespace {

using Mode = VisibleScoreboard::Mode;

// These are the names in the JSON text. Reading and writing both use them, so a written preset can
// be read back.
const QLatin1StringView Preparation("preparation");
const QLatin1StringView Shooting("shooting");
const QLatin1StringView Warning("warning");
const QLatin1StringView Option("option");
const QLatin1StringView Ends("ends");
const QLatin1StringView PracticeEnds("practiceEnds");
const QLatin1StringView Clock("clock");
const QLatin1StringView Description("description");
const QLatin1StringView Match("match");
const QLatin1StringView MatchSeconds("matchSeconds");
const QLatin1StringView WalkUp("walkUp");
const QLatin1StringView Sets("sets");

// optionNamed() searches this list, so a mode missing from it could be written by writePreset()
// but not read again.
constexpr Mode AllModes[] = { Mode::EndsAB, Mode::EndsCD, Mode::Single, Mode::Warmup };

// A fault placed at a byte offset of the text.
PresetError at(const QByteArray &text, qsizetype offset, const QString &file, const QString &what)
{
    // Keeps the view below inside the text, whatever offset the caller found.
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    const QByteArrayView before(text.constData(), offset);
    const int line = int(before.count('\n')) + 1;
    const int column = int(offset - (before.lastIndexOf('\n') + 1)) + 1;
    return { file, line, column, what };
}

// Where a setting's name stands in the text, for a fault of its value.
qsizetype offsetOfName(const QByteArray &text, const QString &name)
{
    // The colon tells a name from the same word used as a value: in "description": "clock" the
    // word clock isn't taken for the setting.
    const QRegularExpression quoted(
        QStringLiteral("\"%1\"\\s*:").arg(QRegularExpression::escape(name)));
    const QString unicode = QString::fromUtf8(text);
    const QRegularExpressionMatch match = quoted.match(unicode);
    // A name spelled with JSON escapes isn't found in the raw text; its fault is then placed at
    // the start.
    if (!match.hasMatch())
        return 0;
    // The match position counts UTF-16 units, but at() expects bytes. An é before the name is one
    // unit and two bytes, so the text before the match is converted back to UTF-8 and measured.
    return unicode.left(match.capturedStart()).toUtf8().size();
}

std::optional<int> wholeNumber(const QJsonValue &value, int low, int high)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The cast to int is reached only for values within the range, so it can't overflow; fractions
    // fail the comparison.
    if (!(d >= low && d <= high) || d != double(int(d)))
        return std::nullopt;
    return int(d);
}

// Letter case is ignored, so "ab" selects the same mode as "AB".
std::optional<Mode> optionNamed(const QJsonValue &value)
{
    for (Mode mode : AllModes) {
        if (value.isString()
            && value.toString().compare(optionWords(mode), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return std::nullopt;
}

// A match's word, or one of its times. The object's names come in sorted
// order, so "match" is read before "matchSeconds", "sets" and "walkUp".
QString readMatch(const QString &name, const QJsonValue &value, Preset &preset)
{
    if (name == Match) {
        // The word brings a complete format with its own times; "matchSeconds", "sets" and
        // "walkUp" then replace single values of it.
        preset.match = matchFormat(value.toString());
        if (!value.isString() || !preset.match)
            return QStringLiteral("\"match\" must be one of %1")
                .arg(matchFormatWords().join(QStringLiteral(", ")));
        return {};
    }
    // As "match" is read first, its absence here means the preset has none, wherever the name
    // might stand in the text.
    if (!preset.match)
        return QStringLiteral("\"%1\" needs a \"match\"").arg(name);
    const bool sets = name == Sets;
    // Walking up may take no time at all, while a match clock and the number of sets need at least
    // 1.
    const int low = name == WalkUp ? 0 : 1;
    const int most = sets ? 99 : int(LongestShownTime);
    const std::optional<int> count = wholeNumber(value, low, most);
    if (!count)
        return QStringLiteral("\"%1\" must be a whole number from %2 to %3").arg(name).arg(low).arg(most);
    qint16 &into = sets ? preset.match->mostEnds
        : name == WalkUp ? preset.match->walkUpSeconds : preset.match->clockSeconds;
    into = qint16(*count);
    return {};
}

// Reads one setting into the preset; the fault's words when its value is wrong.
QString readSetting(const QString &name, const QJsonValue &value, Preset &preset)
{
    // The settings hold times as text, so the checked number is written out afresh: 90 and 9e1
    // both become "90".
    const auto time = [&](QString &into, int most) -> QString {
        const std::optional<int> seconds = wholeNumber(value, 0, most);
        if (!seconds)
            return QStringLiteral("\"%1\" must be a whole number of seconds from 0 to %2")
                .arg(name)
                .arg(most);
        into = QString::number(*seconds);
        return {};
    };
    if (name == Preparation)
        return time(preset.settings.prep, LongestShownTime);
    if (name == Shooting)
        return time(preset.settings.shoot, LongestShownTime);
    if (name == Warning)
        return time(preset.settings.warn, LongestShownTime);
    if (name == Option) {
        const std::optional<Mode> mode = optionNamed(value);
        if (!mode)
            return QStringLiteral(
                "\"option\" must be one of \"AB\", \"CD\", \"Without ends\", \"Warmup two ends\"");
        preset.settings.mode = *mode;
        return {};
    }
    if (name == Ends || name == PracticeEnds) {
        const int most = name == Ends ? MostEnds : MostPracticeEnds;
        const std::optional<int> count = wholeNumber(value, 0, most);
        if (!count)
            return QStringLiteral("\"%1\" must be a whole number from 0 to %2").arg(name).arg(most);
        (name == Ends ? preset.plan.ends : preset.plan.practiceEnds) = qint16(*count);
        return {};
    }
    if (name == Clock) {
        if (!value.isBool())
            return QStringLiteral("\"clock\" must be true or false");
        preset.clock = value.toBool();
        return {};
    }
    if (name == Match || name == MatchSeconds || name == WalkUp || name == Sets)
        return readMatch(name, value, preset);
    if (name == Description) {
        if (!value.isString())
            return QStringLiteral("\"description\" must be a text in quotes");
        preset.description = value.toString();
        return {};
    }
    // An unknown name is a fault and not skipped, so a misspelled setting can't go unnoticed.
    return QStringLiteral("unknown setting \"%1\"; a preset has preparation, shooting, warning, "
                          "option, ends, practiceEnds, clock, match, matchSeconds, walkUp, sets and "
                          "description")
        .arg(name);
}

} // namespace

QString PresetError::toString() const
{
    // A line of 0 or less marks a fault without a place in the text, so none is printed.
    if (line <= 0)
        return QStringLiteral("preset %1: %2").arg(file, what);
    return QStringLiteral("preset %1, line %2, column %3: %4")
        .arg(file)
        .arg(line)
        .arg(column)
        .arg(what);
}

QString optionWords(VisibleScoreboard::Mode mode)
{
    switch (mode) {
    case Mode::EndsAB:
        return QStringLiteral("AB");
    case Mode::EndsCD:
        return QStringLiteral("CD");
    case Mode::Single:
        return QStringLiteral("Without ends");
    case Mode::Warmup:
        return QStringLiteral("Warmup two ends");
    }
    return {};
}

PresetRead parsePreset(const QByteArray &text, const QString &file)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return at(text, error.offset, file, error.errorString());
    if (!doc.isObject())
        return at(text, 0, file, QStringLiteral("a preset is one object in braces { }"));
    Preset preset;
    const QJsonObject object = doc.object();
    // Names come in sorted order, not in the order of the text, and the first fault ends the
    // reading. With both "warning" and "clock" wrong, "clock" is reported even if it stands
    // further down. Settings that aren't named keep the defaults of Preset.
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString fault = readSetting(it.key(), it.value(), preset);
        if (!fault.isEmpty())
            return at(text, offsetOfName(text, it.key()), file, fault);
    }
    return preset;
}

QByteArray writePreset(const Preset &preset)
{
    // A time that ParseSeconds() can't read is written as 0, so the output still holds a number
    // there.
    const auto seconds = [](const QString &text) { return int(ParseSeconds(text).value_or(0)); };
    QJsonObject object {
        { Preparation, seconds(preset.settings.prep) },
        { Shooting, seconds(preset.settings.shoot) },
        { Warning, seconds(preset.settings.warn) },
        { Option, optionWords(preset.settings.mode) },
        { Ends, preset.plan.ends },
        { PracticeEnds, preset.plan.practiceEnds },
        { Clock, preset.clock },
    };
    // The match settings are written together or not at all, because readMatch() refuses the other
    // three without "match". Writing the times beside the word preserves values that differ from
    // the format's own.
    if (preset.match) {
        object.insert(Match, preset.match->word);
        object.insert(MatchSeconds, preset.match->clockSeconds);
        object.insert(WalkUp, preset.match->walkUpSeconds);
        object.insert(Sets, preset.match->mostEnds);
    }
    if (!preset.description.isEmpty())
        object.insert(Description, preset.description);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}
