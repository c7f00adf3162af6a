// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: Qt's parser for the options, and the checks that make a
// bad one an error before any window is made.
#include "options.h"

#include <QCommandLineParser>
#include <QScreen>

namespace {

// Turns the argument list into a CommandLine: options to run with, or a text and a status to exit
// with. Both public readers go through read(), which declares the options, parses, answers version
// and help, and then lets readOptions fill and check the fields. A check that fails returns its
// message as a string, an empty one meaning success, and read() wraps the message as a usage
// error. The screens are passed as a pointer, and null means there is no display, which skips the
// steps that need one.
const QString ScreenName = QStringLiteral("screen");
const QString ListScreensName = QStringLiteral("list-screens");
const QString ConsoleName = QStringLiteral("console");
const QString PresetName = QStringLiteral("preset");
const QString EndsName = QStringLiteral("ends");
const QString PracticeEndsName = QStringLiteral("practice-ends");
const QString ClockName = QStringLiteral("clock");
const QString MatchName = QStringLiteral("match");

void declareOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Full-screen scoreboard timer for indoor archery."));
    parser.addOption({ScreenName,
                      QStringLiteral("Show the scoreboard full screen on <screen>, a name as "
                                     "--list-screens gives it or a number from 1."),
                      QStringLiteral("screen")});
    parser.addOption({ListScreensName, QStringLiteral("List the screens and exit.")});
    parser.addOption({ConsoleName,
                      QStringLiteral("Also open the operator's console: a window with a miniature "
                                     "of the scoreboard, its commands, the panel's settings and "
                                     "the keys, on another screen when there is one.")});
    parser.addOption({PresetName,
                      QStringLiteral("Start with the settings of <preset>: a shipped preset's or your "
                                     "own's name, or a preset file."),
                      QStringLiteral("preset")});
    // The limit shown here is the constant countOption is given, so the help and the check stay in
    // step.
    parser.addOption({EndsName,
                      QStringLiteral("Count a session of <n> ends (1 to %1) in a corner of the "
                                     "scoreboard.")
                          .arg(MostEnds),
                      QStringLiteral("n")});
    parser.addOption({PracticeEndsName,
                      QStringLiteral("Shoot <k> practice ends (0 to %1) before the session's ends, "
                                     "counted apart.")
                          .arg(MostPracticeEnds),
                      QStringLiteral("k")});
    parser.addOption({ClockName, QStringLiteral("Show the time of day while no end runs.")});
    parser.addOption({MatchName,
                      QStringLiteral("Run the ends of a match of <format>, a clock for each side: "
                                     "%1.")
                          .arg(matchFormatWords().join(QStringLiteral(", "))),
                      QStringLiteral("format")});
    // The network and remote options go on the same parser. They have to be declared before
    // parse() runs, or it would reject them as unknown.
    NetworkOptions::declare(parser);
    RemoteOptions::declare(parser);
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The screens on one line, for an error message.
QString screensInOneLine(const QList<ScreenEntry> &screens)
{
    if (screens.isEmpty())
        return QStringLiteral("there are no screens");
    QStringList parts;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const ScreenEntry &s = screens.at(i);
        // The texts go in through one arg() call, so a "%" in a screen's name is not taken for a
        // placeholder.
        parts << QStringLiteral("%1 %2 %3%4")
                     .arg(i + 1)
                     .arg(quoted(s.name), sizeText(s.size),
                          s.primary ? QStringLiteral(" (primary)") : QString());
    }
    return QStringLiteral("the screens are ") + parts.join(QStringLiteral(", "));
}

// A screen by its exact name, else by its number from 1; -1 when there is none.
int findScreen(const QString &wanted, const QList<ScreenEntry> &screens)
{
    // Names are tried before numbers, so a screen named "2" wins over the second screen in the
    // list.
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens.at(i).name == wanted)
            return int(i);
    }
    bool isNumber = false;
    const int number = wanted.toInt(&isNumber);
    // With two screens, "2" gives index 1, while "0" and "3" fall through to -1.
    if (isNumber && number >= 1 && number <= screens.size())
        return number - 1;
    return -1;
}

// A count given on the command line, within its limits.
std::optional<qint16> countOption(const QCommandLineParser &parser, const QString &name, int low,
                                  int high, QString *error)
{
    bool isNumber = false;
    const QString text = parser.value(name);
    const int count = text.toInt(&isNumber);
    // An empty, non-numeric or overflowing text leaves isNumber false and ends in the error below.
    // The limits callers pass must fit a qint16, since the count is narrowed here.
    if (isNumber && count >= low && count <= high)
        return qint16(count);
    *error = QStringLiteral("--%1 takes a whole number from %2 to %3, not %4")
                 .arg(name)
                 .arg(low)
                 .arg(high)
                 .arg(quoted(text));
    // The caller tells failure by the empty optional; the text in `error` is written only on this
    // path.
    return std::nullopt;
}

// The preset and the session's options; an error text when one cannot be used.
QString readSettingOptions(const QCommandLineParser &parser, const PresetFolders &presets,
                           Options &options)
{
    // The preset is read first because it replaces the settings, plan, clock and match as a whole.
    // The options after it then change single fields: a preset with 10 ends and 2 practice ends,
    // started with --ends 12, gives 12 ends and still 2 practice ends.
    if (parser.isSet(PresetName)) {
        const PresetRead read = loadPreset(parser.value(PresetName), presets);
        if (const auto *error = std::get_if<PresetError>(&read))
            return error->toString();
        const Preset &preset = std::get<Preset>(read);
        options.settings = preset.settings;
        options.plan = preset.plan;
        options.clock = preset.clock;
        options.match = preset.match;
    }
    QString error;
    if (parser.isSet(EndsName)) {
        const std::optional<qint16> ends = countOption(parser, EndsName, 1, MostEnds, &error);
        if (!ends)
            return error;
        options.plan.ends = *ends;
    }
    // Zero is allowed here, unlike for --ends, so a preset's practice ends can be turned off from
    // the command line.
    if (parser.isSet(PracticeEndsName)) {
        const std::optional<qint16> practice =
            countOption(parser, PracticeEndsName, 0, MostPracticeEnds, &error);
        if (!practice)
            return error;
        options.plan.practiceEnds = *practice;
    }
    // The option can only turn the clock on; leaving it out keeps what the preset says.
    options.clock = options.clock || parser.isSet(ClockName);
    if (parser.isSet(MatchName)) {
        // Replaces a match the preset may have set. An unknown word gives an empty optional, which
        // is reported with the list of accepted words.
        options.match = matchFormat(parser.value(MatchName));
        if (!options.match)
            return QStringLiteral("--match takes one of %1, not %2")
                .arg(matchFormatWords().join(QStringLiteral(", ")), quoted(parser.value(MatchName)));
    }
    return {};
}

// Fills the options from a parsed command line; an error text when one cannot
// be used. Without `screens` (no display yet) --screen is not looked up.
QString readOptions(const QCommandLineParser &parser, const QList<ScreenEntry> *screens,
                    const PresetFolders &presets, Options &options)
{
    // The options take their values themselves, so a word left over belongs to none of them. Only
    // the first is named in the error.
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument %1")
            .arg(quoted(parser.positionalArguments().constFirst()));
    if (screens && parser.isSet(ScreenName)) {
        const QString wanted = parser.value(ScreenName);
        // The index counts from 0 in the order of `screens`, so the caller must look it up in a
        // list of the same order. When --screen is not given the field keeps its default of -1,
        // which is why a failed search has to return here and not pass for the default.
        options.screen = findScreen(wanted, *screens);
        if (options.screen < 0)
            return QStringLiteral("no screen %1; %2").arg(quoted(wanted), screensInOneLine(*screens));
    }
    options.console = parser.isSet(ConsoleName);
    QString error;
    // An empty optional means failure, with the reason in `error`. The role read here decides the
    // follower checks below, so the network options come before them.
    const std::optional<NetworkOptions> network = NetworkOptions::read(parser, &error);
    if (!network)
        return error;
    options.network = *network;
    const std::optional<RemoteOptions> remote = RemoteOptions::read(parser, &error);
    if (!remote)
        return error;
    options.remote = *remote;
    // A follower only shows the hall's scoreboard: it has no commands to offer.
    const bool follower = options.network.role == NetworkOptions::Role::Follower;
    if (options.remote.enabled && follower)
        return QStringLiteral("--remote serves a scoreboard that is driven here, so it cannot go with --follow");
    if (options.console && follower)
        return QStringLiteral("--console drives a scoreboard, so it cannot go with --follow");
    // Nor settings of its own: it shows the leader's session and clock.
    for (const QString &name : {PresetName, EndsName, PracticeEndsName, ClockName, MatchName}) {
        // The first option in the list's order is the one reported: --preset and --ends together
        // with --follow name --preset. Refusing here also means no preset is loaded for a
        // follower.
        if (follower && parser.isSet(name))
            return QStringLiteral("--%1 sets up a scoreboard, so it cannot go with --follow").arg(name);
    }
    return readSettingOptions(parser, presets, options);
}

CommandLine exitWith(int status, const QString &text)
{
    CommandLine line;
    line.exitNow = true;
    line.exitStatus = status;
    line.text = text;
    return line;
}

CommandLine usageError(const QString &message)
{
    return exitWith(UsageErrorStatus, QStringLiteral("tarvelon: %1\n").arg(message));
}

CommandLine read(const QStringList &arguments, const QList<ScreenEntry> *screens,
                 const PresetFolders &presets)
{
    QCommandLineParser parser;
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    declareOptions(parser);
    // parse() only reports failure, where process() would print and exit by itself, so the caller
    // keeps control of the output and the status. An unknown option fails here even when --help is
    // also given.
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Version is looked at before help, so with both given the version is printed. Both come
    // before readOptions, so a bad value elsewhere does not keep them from being answered.
    if (parser.isSet(version))
        return exitWith(0, QStringLiteral("Tarvelon %1\n").arg(QStringLiteral(TARVELON_VERSION)));
    if (parser.isSet(help))
        return exitWith(0, parser.helpText());

    CommandLine line;
    const QString error = readOptions(parser, screens, presets, line.options);
    if (!error.isEmpty())
        return usageError(error);
    // Comes after the other options are checked, so --list-screens beside a bad --ends gives the
    // error and no list. Without screens the request is passed over and the line returns with
    // exitNow false.
    if (screens && parser.isSet(ListScreensName))
        return exitWith(0, screenListing(*screens));
    return line;
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, const QList<ScreenEntry> &screens,
                            const PresetFolders &presets)
{
    return read(arguments, &screens, presets);
}

CommandLine readCommandLineWithoutScreens(const QStringList &arguments, const PresetFolders &presets)
{
    return read(arguments, nullptr, presets);
}

QList<ScreenEntry> screenEntries(const QList<QScreen *> &screens, const QScreen *primary)
{
    QList<ScreenEntry> entries;
    // Keeps Qt's order, because both the number shown to the user and the index in Options::screen
    // rest on it. The primary screen is found by comparing pointers, so a null `primary` marks
    // none.
    for (const QScreen *screen : screens)
        entries.append({screen->name(), screen->geometry().size(), screen == primary});
    return entries;
}

QString screenListing(const QList<ScreenEntry> &screens)
{
    QString text;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const ScreenEntry &s = screens.at(i);
        // Fields are separated by tabs, and the last one is there only for the primary screen:
        // number 1, a name, "1920x1080", "primary".
        text += QStringLiteral("%1\t%2\t%3%4\n")
                    .arg(i + 1)
                    .arg(s.name, sizeText(s.size), s.primary ? QStringLiteral("\tprimary") : QString());
    }
    return text;
}
