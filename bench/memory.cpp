// SPDX-License-Identifier: GPL-3.0-or-later
// Resident memory: after start-up, then across a thousand ends driven by
// calling the tick with short times, each step painted as on screen.
#include "measure.h"
#include "scoreboard.h"

#include "mainwindow/toolkit/beattimer.h"

#include <QApplication>

namespace bench {

int runMemory(const Options &options)
{
    const int ends = options.number(QStringLiteral("ends"), 1000);
    SilentSound sound;
    auto w = showScoreboard();
    w->Timer1->setEnabled(false);
    result(QStringLiteral("mem.startup"), double(residentKb()) / 1024.0, QStringLiteral("MB"));
    setTimes(*w, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"));

    const int step = std::max(1, ends / 10);
    qint64 settledKb = -1;
    qint64 lowKb = 0;
    qint64 highKb = 0;
    qint64 ticks = 0;
    for (int end = 1; end <= ends; ++end) {
        w->onCmdStartClick();
        while (w->sequence().state().running == 1) {
            w->onTimer1Tick();
            QApplication::processEvents();
            ++ticks;
        }
        // The first tenth warms caches up; after it the figure must stay flat.
        if (end % step == 0) {
            const qint64 kb = residentKb();
            if (settledKb < 0)
                settledKb = lowKb = highKb = kb;
            lowKb = std::min(lowKb, kb);
            highKb = std::max(highKb, kb);
        }
    }
    result(QStringLiteral("mem.ends"), ends, QStringLiteral("ends"));
    result(QStringLiteral("mem.ticks"), double(ticks), QStringLiteral("ticks"));
    result(QStringLiteral("mem.after"), double(residentKb()) / 1024.0, QStringLiteral("MB"));
    result(QStringLiteral("mem.growth"), double(residentKb() - settledKb) / 1024.0,
           QStringLiteral("MB"));
    result(QStringLiteral("mem.spread"), double(highKb - lowKb) / 1024.0, QStringLiteral("MB"));
    return 0;
}

} // namespace bench
