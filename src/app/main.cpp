#include "mainwindow/frmtimer.h"
#include "signals/soundplayer.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelon"));
    QApplication::setDesktopFileName(QStringLiteral("org.velskora.Tarvelon"));

    // Connect to the sound server now, so the first beep is not held up by it.
    SoundPlayer::instance();

    frmTimer window(ScreenMetrics::fromScreen(QGuiApplication::primaryScreen()));
    window.showFullScreen();
    // Shown and activated: the first activation opens the terms of use, so do not
    // leave it to the window manager to focus the new window.
    window.activateWindow();
    return QApplication::exec();
}
