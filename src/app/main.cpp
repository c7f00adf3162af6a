#include "mainwindow/frmtimer.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelon"));
    QApplication::setDesktopFileName(QStringLiteral("org.velskora.Tarvelon"));

    frmTimer window(ScreenMetrics::fromScreen(QGuiApplication::primaryScreen()));
    window.showFullScreen();
    return QApplication::exec();
}
