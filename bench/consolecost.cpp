// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's console at work: CPU time of one tick and all the painting
// it leads to, the scoreboard alone and then with the console open beside it,
// over the same ends. The console's miniature repaints only when what the
// audience sees changes, so the difference is the price of a change.
#include "measure.h"
#include "scoreboard.h"

#include "console/consolewindow.h"
#include "console/placement.h"
#include "mainwindow/toolkit/beattimer.h"

#include <QApplication>
#include <QGuiApplication>

namespace bench {
namespace {

// Lets events run until a pass paints nothing more: the tick's repaint, the
// news of the change it posts, and the console's repaint that news brings.
void paintAll(PaintCounter &paints)
{
    int before = 0;
    do {
        before = paints.count();
        QApplication::processEvents();
    } while (paints.count() > before);
}

// CPU per counting tick (the count goes down by one, nothing else changes) and
// per tick of any kind, in ms, over `samples` ticks of running ends.
std::pair<QList<double>, QList<double>> measureTicks(frmTimer &w, int samples)
{
    PaintCounter paints;
    QList<double> counting, all;
    for (int i = 0; i < samples; ++i) {
        if (w.sequence().state().running == 0)
            w.onCmdStartClick();
        paintAll(paints);
        const qint16 phase = w.sequence().state().phase;
        const qint64 before = threadCpuNs();
        w.onTimer1Tick();
        paintAll(paints);
        const double ms = double(threadCpuNs() - before) / 1e6;
        all.append(ms);
        if (w.sequence().state().phase == phase && w.sequence().state().running == 1)
            counting.append(ms);
    }
    return {counting, all};
}

void report(const QString &key, const std::pair<QList<double>, QList<double>> &costs)
{
    results(key + QStringLiteral(".counting"), summarize(costs.first), QStringLiteral("ms"), false);
    results(key + QStringLiteral(".all"), summarize(costs.second), QStringLiteral("ms"), false);
}

} // namespace

int runConsoleCost(const Options &options)
{
    const int samples = options.number(QStringLiteral("ticks"), 1000);
    SilentSound sound;
    auto w = showScoreboard();
    // The measurement calls the tick itself.
    w->Timer1->setEnabled(false);
    report(QStringLiteral("console.off"), measureTicks(*w, samples));

    // As main() opens it: on another screen when there is one, else beside the board.
    auto *console = new ConsoleWindow(*w); // the scoreboard owns it
    placeConsole(*console, *w, QGuiApplication::primaryScreen());
    console->show();
    settle(300);
    report(QStringLiteral("console.on"), measureTicks(*w, samples));
    return 0;
}

} // namespace bench
