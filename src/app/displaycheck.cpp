// SPDX-License-Identifier: GPL-3.0-or-later
#include "displaycheck.h"

#include <xcb/xcb.h>

#include <algorithm>

namespace {

// Works out from the arguments and the environment which platform Qt would start on, and tries the
// X server when X11 is the only choice. The setting filled by platformSetting goes through
// startsOnX11Only, which decides whether displayProblem opens a trial connection at all. An empty
// string from displayProblem lets the start go on. withoutPlatformArguments drops the same two
// options for a parser that does not declare them.
const QStringList PlatformOptions{QStringLiteral("platform"), QStringLiteral("display")};

// Qt takes its own options with one dash or two.
QString qtOptionName(const QString &argument)
{
    if (!argument.startsWith(QLatin1Char('-')))
        return {};
    const QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    // The whole word has to match: "--platform" gives "platform", while "-platform=xcb" gives an
    // empty name.
    return PlatformOptions.contains(name) ? name : QString();
}

// A platform name without its parameters ("xcb:foo" is xcb).
QString platformName(const QString &entry)
{
    return entry.section(QLatin1Char(':'), 0, 0).trimmed();
}

QString problemLine(const QString &what)
{
    return QStringLiteral("tarvelon: %1; start it on a desktop, or with scripts/run from its "
                          "source folder, which starts a virtual display\n")
        .arg(what);
}

} // namespace

PlatformSetting platformSetting(const QStringList &arguments)
{
    PlatformSetting setting;
    setting.platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    setting.sessionType = qgetenv("XDG_SESSION_TYPE");
    // Starts past the program's name and stops before the last argument, which has no value after
    // it. A repeated option overwrites the earlier one.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString name = qtOptionName(arguments.at(i));
        if (name == PlatformOptions.at(0))
            setting.platform = arguments.at(i + 1);
        else if (name == PlatformOptions.at(1))
            setting.display = arguments.at(i + 1).toLocal8Bit();
    }
    return setting;
}

bool startsOnX11Only(const PlatformSetting &setting)
{
    // Qt's default is X11, unless the desktop's session says Wayland.
    if (setting.platform.isEmpty())
        return setting.sessionType != "wayland";
    // A list is tried in turn: X11 only when every entry is X11.
    const QStringList entries = setting.platform.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // all_of is true for an empty list, so a setting of just ";" needs the first test.
    // "xcb;wayland" gives false.
    return !entries.isEmpty() && std::all_of(entries.begin(), entries.end(), [](const QString &e) {
        return platformName(e) == QStringLiteral("xcb");
    });
}

QString displayProblem(const PlatformSetting &setting)
{
    if (!startsOnX11Only(setting))
        return {};
    const QByteArray display = setting.display.isEmpty() ? qgetenv("DISPLAY") : setting.display;
    if (display.isEmpty())
        return problemLine(QStringLiteral("no display to show the scoreboard on (DISPLAY is not set)"));
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    // xcb_connect hands back an object even when it fails, so the error is asked of it and it is
    // disconnected either way.
    const bool refused = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (refused)
        return problemLine(QStringLiteral("cannot open the display \"%1\" to show the scoreboard on")
                               .arg(QString::fromLocal8Bit(display)));
    return {};
}

QStringList withoutPlatformArguments(const QStringList &arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // An option at the very end has no value and is kept.
        if (i > 0 && i + 1 < arguments.size() && !qtOptionName(arguments.at(i)).isEmpty())
            ++i; // and its value
        else
            kept << arguments.at(i);
    }
    return kept;
}
