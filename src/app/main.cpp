// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/displaycheck.h"
#include "app/options.h"
#include "app/quitsignals.h"
#include "awake/keepawake.h"
#include "console/consolewindow.h"
#include "console/placement.h"
#include "mainwindow/frmtimer.h"
#include "network/networklink.h"
#include "remote/remotelink.h"
#include "remote/remotepanel.h"
#include "screens/screenkeeper.h"
#include "signals/soundplayer.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>

namespace {

// Prints what the command line asked for (help, version, the screens, or an
// error) and gives the status to exit with.
int finishEarly(const CommandLine &line)
{
    std::FILE *stream = line.exitStatus == 0 ? stdout : stderr;
    std::fputs(qPrintable(line.text), stream);
    return line.exitStatus;
}

QStringList argumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

// No display to show the scoreboard on: what needs none (help, version, a
// bad option) is still answered; a start gets the display's problem.
int startWithoutDisplay(int argc, char *argv[], const QString &problem)
{
    QCoreApplication app(argc, argv); // names the program in --help
    const CommandLine line =
        readCommandLineWithoutScreens(withoutPlatformArguments(QCoreApplication::arguments()));
    if (line.exitNow)
        return finishEarly(line);
    std::fputs(qPrintable(problem), stderr);
    return NoDisplayStatus;
}

// Ended from outside (SIGTERM, SIGINT), the program closes as its close image
// closes it, also past a terms window still open.
void closeFromOutside(frmTimer &window)
{
    window.close();
    QCoreApplication::exit(0);
}

// What the command line sets up before the scoreboard shows: a preset's
// settings, applied as closing the panel applies them, the session and the clock.
void setUp(frmTimer &window, const Options &options)
{
    if (options.settings)
        window.applySettings(*options.settings, options.settings->mode == VisibleScoreboard::Mode::Warmup);
    window.sequence().setSessionPlan(options.plan);
    window.sequence().setClockShown(options.clock);
    if (!options.match)
        return;
    if (options.match->alternating)
        window.sequence().setMatch(*options.match);
    else
        window.applySettings(settingsShotTogether(*options.match), false);
}

} // namespace

#ifdef TARVELON_TRACE
// The benchmark build: the same program, noting when each second's steps happen.
#include "tracedapplication.h"
using Application = TracedApplication;
#else
using Application = QApplication;
#endif

int main(int argc, char *argv[])
{
    const QString problem = displayProblem(platformSetting(argumentList(argc, argv)));
    if (!problem.isEmpty())
        return startWithoutDisplay(argc, argv, problem);
    ScreenMetrics::useWholeScaleFactors();
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelon"));
    QApplication::setDesktopFileName(QStringLiteral("org.velskora.Tarvelon"));

    const QList<QScreen *> screens = QGuiApplication::screens();
    const CommandLine line = readCommandLine(
        QApplication::arguments(), screenEntries(screens, QGuiApplication::primaryScreen()));
    if (line.exitNow)
        return finishEarly(line);
    const Options &options = line.options;
    // The broker link is checked before any window: what cannot work is an error now.
    QString networkError;
    const std::unique_ptr<NetworkLink> link = NetworkLink::create(options.network, &networkError);
    if (!networkError.isEmpty()) {
        std::fprintf(stderr, "tarvelon: %s\n", qPrintable(networkError));
        return UsageErrorStatus;
    }
    // So are the remote pages: a port that cannot be had is an error now.
    QString remoteError;
    const std::unique_ptr<RemoteLink> remote = RemoteLink::create(options.remote, &remoteError);
    if (!remoteError.isEmpty()) {
        std::fprintf(stderr, "tarvelon: %s\n", qPrintable(remoteError));
        return UsageErrorStatus;
    }

    // Connect to the sound server now, so the first beep is not held up by it.
    // A follower started without --sound plays nothing and needs none.
    if (options.network.role != NetworkOptions::Role::Follower || options.network.sound)
        SoundPlayer::instance();

    QScreen *screen = options.screen < 0 ? QGuiApplication::primaryScreen() : screens.at(options.screen);
    frmTimer window(ScreenMetrics::fromScreen(screen));
    if (options.screen >= 0) {
        // The load placed the window at the desktop's origin; a chosen screen has its own.
        window.setScreen(screen);
        window.move(screen->geometry().topLeft());
    }
    setUp(window, options);
    if (link)
        link->attach(window);
    if (remote)
        remote->attach(window);
    const KeepAwake awake(window, KeepAwake::forDesktop());
    const QuitSignals quitSignals([&window] { closeFromOutside(window); });
    window.showFullScreen();
    // Shown and activated: the first activation opens the terms of use, so do not
    // leave it to the window manager to focus the new window.
    window.activateWindow();
#ifdef TARVELON_TRACE
    app.watch(window);
#endif
    ConsoleWindow *console = nullptr;
    if (options.console) {
        console = new ConsoleWindow(window); // the scoreboard owns it
        if (link && link->leader())
            console->watchBroker(*link->leader());
        if (remote)
            console->addPage(new RemotePanel(*remote), QObject::tr("Remote"));
        placeConsole(*console, window, screen);
        console->show();
    }
    // A projector unplugged and plugged back: the scoreboard follows, and the
    // console keeps to the screen the scoreboard leaves it.
    ScreenKeeper keeper(window, screen->name(), [&window, console] {
        if (console) {
            placeConsole(*console, window, window.screen());
            console->show();
        }
    });
    return QApplication::exec();
}
