// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether the window system Qt is about to start on can be reached, asked
// before Qt is: Qt aborts when its platform cannot start, and that is no way
// to tell someone in an SSH session that there is no display.

// What decides Qt's platform: -platform and -display from the command line,
// else the environment.
struct PlatformSetting
{
    QString platform;      // -platform, else QT_QPA_PLATFORM; empty: Qt's default
    QByteArray display;    // -display; empty: DISPLAY
    QByteArray sessionType; // XDG_SESSION_TYPE
};

// The setting for these arguments (the program's name first) and this process's environment.
PlatformSetting platformSetting(const QStringList &arguments);

// True when Qt would start on X11 and nothing else: only then is an X server
// that cannot be reached certain to stop it.
bool startsOnX11Only(const PlatformSetting &setting);

// Empty when the program can start its window; else the line that says why
// not and how to get a display.
QString displayProblem(const PlatformSetting &setting);

// The arguments without Qt's own -platform and -display and their values.
QStringList withoutPlatformArguments(const QStringList &arguments);

// The exit status of a start with no display to show the scoreboard on.
inline constexpr int NoDisplayStatus = 1;
