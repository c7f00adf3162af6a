// SPDX-License-Identifier: GPL-3.0-or-later
// Tick timing: Timer1 and the window's own tick over a run of real seconds,
// each tick's start measured against its one-second beat.
#include "measure.h"
#include "scoreboard.h"

#include "mainwindow/toolkit/beattimer.h"

#include <QEventLoop>

#include <cmath>

namespace bench {
namespace {

constexpr qint64 BeatNs = 1000000000;
// A tick whose handler held the thread this long ran the two-beep pattern.
constexpr qint64 BeepTwiceNs = 400000000;

struct Tick
{
    qint64 startNs = 0;
    qint64 wallNs = 0;
    qint64 endNs = 0;
};

void report(const QList<Tick> &ticks, qint64 startNs, qint64 startWallNs)
{
    QList<double> lateness;
    QList<qint64> beats;
    int beepTicks = 0;
    for (const Tick &t : ticks) {
        const qint64 sinceStart = t.startNs - startNs;
        const qint64 beat = std::llround(double(sinceStart) / double(BeatNs));
        beats.append(beat);
        lateness.append(double(sinceStart - beat * BeatNs) / 1e6);
        if (t.endNs - t.startNs >= BeepTwiceNs)
            ++beepTicks;
    }
    // Every beat from the first to the last must have had its tick, once.
    int lost = 0;
    int doubled = 0;
    for (qsizetype i = 0; i < beats.size(); ++i) {
        const qint64 previous = i == 0 ? 0 : beats[i - 1];
        lost += int(std::max<qint64>(0, beats[i] - previous - 1));
        doubled += beats[i] == previous ? 1 : 0;
    }
    const Summary late = summarize(lateness);
    results(QStringLiteral("tick.lateness"), late, QStringLiteral("ms"));
    result(QStringLiteral("tick.lateness.min"), late.min, QStringLiteral("ms"));
    result(QStringLiteral("tick.lost"), lost, QStringLiteral("ticks"));
    result(QStringLiteral("tick.doubled"), doubled, QStringLiteral("ticks"));
    result(QStringLiteral("tick.beeptwice"), beepTicks, QStringLiteral("ticks"));
    // The run's length by the wall clock against its count of seconds.
    const Tick &last = ticks.last();
    const double errorMs = double(last.wallNs - startWallNs - beats.last() * BeatNs) / 1e6;
    result(QStringLiteral("tick.run.ticks"), double(ticks.size()), QStringLiteral("ticks"));
    result(QStringLiteral("tick.run.error"), errorMs, QStringLiteral("ms"));
}

} // namespace

int runTickClock(const Options &options)
{
    const int count = options.number(QStringLiteral("seconds"), 300);
    auto w = showScoreboard();
    // Short times: a change of stage, with its beeps, every few seconds.
    setTimes(*w, QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("2"));

    // One slot of ours before the window's tick and one after it: Qt calls
    // slots in the order they were connected.
    QList<Tick> ticks;
    ticks.reserve(count);
    QEventLoop loop;
    BeatTimer *timer = w->Timer1;
    if (!QObject::disconnect(timer, &BeatTimer::tick, w.get(), &frmTimer::onBeat))
        qFatal("the window's beat is no longer connected where the benchmark expects it");
    QObject::connect(timer, &BeatTimer::tick, w.get(), [&] {
        ticks.append({monotonicNs(), wallNs(), 0});
    });
    QObject::connect(timer, &BeatTimer::tick, w.get(), &frmTimer::onBeat);
    QObject::connect(timer, &BeatTimer::tick, w.get(), [&] {
        ticks.last().endNs = monotonicNs();
        // The operator starts the next end as soon as one is over.
        if (w->sequence().state().running == 0)
            w->onCmdStartClick();
        if (ticks.size() >= count)
            loop.quit();
    });

    w->onCmdStartClick();
    // Restarting the timer puts its beat grid at this moment.
    const qint64 startWall = wallNs();
    const qint64 start = monotonicNs();
    timer->setEnabled(true);
    loop.exec();
    timer->setEnabled(false);
    info(QStringLiteral("tick.sound"), QStringLiteral("real sound layer"));
    report(ticks, start, startWall);
    return 0;
}

} // namespace bench
