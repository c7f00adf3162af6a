// SPDX-License-Identifier: GPL-3.0-or-later
// The beat of Timer1, on the real clock: these checks hold ticks to a few
// milliseconds of their beat, so they run on the plain build on a machine
// with a processor free, never under valgrind or the sanitizers.
#include "mainwindow/toolkit/beattimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <algorithm>

class TestBeatTimer : public QObject
{
    Q_OBJECT
private slots:
    void neverReenters();
    void runsLateTickAndKeepsBeat();
    void neverTicksBeforeItsBeat();
};

void TestBeatTimer::neverReenters()
{
    BeatTimer timer;
    int depth = 0;
    int maxDepth = 0;
    int ticks = 0;
    QObject::connect(&timer, &BeatTimer::tick, [&] {
        ++ticks;
        maxDepth = std::max(maxDepth, ++depth);
        // Held past the next beat while letting events run, as a tick does.
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 30)
            QCoreApplication::processEvents();
        --depth;
    });
    timer.setInterval(20);
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 5, 2000);
    QCOMPARE(maxDepth, 1);
}

void TestBeatTimer::runsLateTickAndKeepsBeat()
{
    // Beat 200 ms; the second tick (at 400) holds the thread for 450 ms, past
    // the beats at 600 and 800.
    BeatTimer timer;
    QElapsedTimer clock;
    QList<qint64> at;
    QObject::connect(&timer, &BeatTimer::tick, [&] {
        at << clock.elapsed();
        if (at.size() == 2)
            QThread::msleep(450);
    });
    clock.start();
    timer.setInterval(200);
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(at.size() >= 5, 5000);
    timer.setEnabled(false);
    const QString times = QString::number(at[2]) + u' ' + QString::number(at[3]) + u' '
                          + QString::number(at[4]);
    // One late tick as soon as the thread is free (about 850 ms), not dropped;
    // then back on the grid at 1000 and 1200, with nothing else made up.
    QVERIFY2(at[2] >= 845 && at[2] < 960, qPrintable(times));
    QVERIFY2(at[3] >= 995 && at[3] < 1080, qPrintable(times));
    QVERIFY2(at[4] >= 1195 && at[4] < 1280, qPrintable(times));
}

void TestBeatTimer::neverTicksBeforeItsBeat()
{
    // A busy machine can make a tick late, never early: the nth tick comes
    // no sooner than n beats after the timer was switched on.
    constexpr qint64 BeatNs = 10'000'000;
    BeatTimer timer;
    QElapsedTimer clock;
    int ticks = 0;
    QStringList early;
    QObject::connect(&timer, &BeatTimer::tick, [&] {
        const qint64 due = ++ticks * BeatNs;
        const qint64 at = clock.nsecsElapsed();
        if (at < due)
            early << QStringLiteral("tick %1 %2 us early").arg(ticks).arg((due - at) / 1000);
    });
    timer.setInterval(10);
    clock.start();
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 150, 30000);
    timer.setEnabled(false);
    QVERIFY2(early.isEmpty(), qPrintable(early.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestBeatTimer)
#include "tst_beattimer.moc"
