// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/endsession.h"
#include "engine/matchformat.h"
#include "network/networkoptions.h"
#include "presets/presetfiles.h"
#include "remote/remoteoptions.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QScreen;

// One screen as the command line names it: Qt's name for it, its size in
// pixels and whether it is the primary screen. Screens are numbered from 1 in
// the order Qt reports them.
struct ScreenEntry
{
    QString name;
    QSize size;
    bool primary = false;
};

// What the command line asks for. With no option every field keeps its default
// and the program starts as it always has.
//
// Adding an option: a field here, its declaration in declareOptions() and its
// reading in readOptions() (app/options.cpp). A value that cannot be used is a
// one-line error there, so the program exits with status 2 before any window.
struct Options
{
    int screen = -1;        // index into the screens for the scoreboard; -1: the default
    bool console = false;   // also open the operator's console
    NetworkOptions network; // leading or following a hall through a broker
    RemoteOptions remote;   // the remote pages served by the scoreboard itself
    // The panel's times and option from --preset, applied as closing the panel applies them.
    std::optional<SequenceSettings> settings;
    SessionPlan plan;       // a session of ends to count (--ends, --practice-ends, or the preset's)
    bool clock = false;     // the time of day between ends (--clock, or the preset's)
    std::optional<MatchFormat> match; // a match's ends instead of the panel's (--match)
};

// The command line read: either options to run with, or a text to print and a
// status to exit with at once, before any window is made.
struct CommandLine
{
    Options options;
    bool exitNow = false;
    int exitStatus = 0;
    QString text; // for standard output when the status is 0, else for standard error
};

// The exit status of a command line that cannot be followed.
inline constexpr int UsageErrorStatus = 2;

// Reads the arguments (the program's name first, as QCoreApplication::arguments()
// gives them) against the screens there are; --preset looks in `presets`.
CommandLine readCommandLine(const QStringList &arguments, const QList<ScreenEntry> &screens,
                            const PresetFolders &presets = PresetFolders::standard());

// Reads them with no display to ask for the screens: help, version and every
// error that needs no screen exit as above; --screen and --list-screens are
// taken as given and left unchecked.
CommandLine readCommandLineWithoutScreens(const QStringList &arguments,
                                          const PresetFolders &presets = PresetFolders::standard());

// The screens Qt reports, in its order.
QList<ScreenEntry> screenEntries(const QList<QScreen *> &screens, const QScreen *primary);

// One line per screen: number, name, size and "primary" for the primary one.
QString screenListing(const QList<ScreenEntry> &screens);
