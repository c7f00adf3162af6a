// SPDX-License-Identifier: GPL-3.0-or-later
// Tick cost: CPU time of one call of the window's tick in each kind of step,
// and of the repaint that follows it. The sounds are stubbed, so a change of
// stage costs what the program does, not the wait between two beeps.
#include "measure.h"
#include "scoreboard.h"

#include "mainwindow/toolkit/beattimer.h"

#include <QMap>

namespace bench {
namespace {

enum Kind { Idle, Counting, StageChange };

struct Costs
{
    QList<double> tick;
    QList<double> tickAndDraw;
};

const char *kindName(Kind kind)
{
    switch (kind) {
    case Idle:
        return "idle";
    case Counting:
        return "counting";
    case StageChange:
        return "stage";
    }
    return "";
}

} // namespace

int runTickCost(const Options &options)
{
    const int samples = options.number(QStringLiteral("ticks"), 3000);
    SilentSound sound;
    auto w = showScoreboard();
    // The measurement calls the tick itself.
    w->Timer1->setEnabled(false);
    // The default times (20, 120, 30), so the numbers drawn are those of a
    // real end, most of them three digits high.
    PaintCounter paints;

    QMap<Kind, Costs> costs;
    int idleLeft = 5;
    for (int i = 0; i < samples; ++i) {
        if (w->sequence().state().running == 0 && idleLeft-- == 0) {
            w->onCmdStartClick();
            idleLeft = 5;
        }
        // Whatever the last step left to paint goes out first, unmeasured.
        paints.waitPast(paints.count(), 0);
        const qint16 phase = w->sequence().state().phase;
        const qint16 running = w->sequence().state().running;
        const qint64 before = threadCpuNs();
        w->onTimer1Tick();
        const qint64 ticked = threadCpuNs();
        paints.waitPast(paints.count(), 0);
        const qint64 drawn = threadCpuNs();
        const Kind kind = running == 0                                    ? Idle
                          : (w->sequence().state().phase != phase || w->sequence().state().running != running) ? StageChange
                                                                          : Counting;
        costs[kind].tick.append(double(ticked - before) / 1e6);
        costs[kind].tickAndDraw.append(double(drawn - before) / 1e6);
    }
    for (auto it = costs.cbegin(); it != costs.cend(); ++it) {
        const QString key = QStringLiteral("cost.") + QLatin1String(kindName(it.key()));
        results(key + QStringLiteral(".tick"), summarize(it->tick), QStringLiteral("ms"), false);
        results(key + QStringLiteral(".total"), summarize(it->tickAndDraw), QStringLiteral("ms"), false);
    }
    return 0;
}

} // namespace bench
