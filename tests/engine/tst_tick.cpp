// SPDX-License-Identifier: GPL-3.0-or-later
// The one-second tick: its labels, its order of steps, and the beat of Timer1.
#include "mainwindow/toolkit/beattimer.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/duringpendingevents.h"
#include "support/windowfixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

class TestTick : public QObject
{
    Q_OBJECT
private slots:
    void clockAndPhaseLabels();
    void phaseLabelLagsOneTick();
    void pauseInsideTickSignalledInSameTick();
    void closeInsideTickStopsTheTick_data();
    void closeInsideTickStopsTheTick();
    void beatTimerNeverReenters();
    void beatTimerRunsLateTickAndKeepsBeat();
    void beatTimerNeverTicksBeforeItsBeat();
};

void TestTick::clockAndPhaseLabels()
{
    WindowFixture f;
    f.tick();
    QVERIFY(QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"))
                .match(f.w().Label1->text())
                .hasMatch());
    QCOMPARE(f.phaseLabel(), QStringLiteral("0"));
    QVERIFY(f.w().Label1->isHidden());
    QVERIFY(f.w().Lblfase->isHidden());
}

void TestTick::phaseLabelLagsOneTick()
{
    WindowFixture f;
    f.configure("1", "0", "0");
    f.w().onCmdStartClick();
    QStringList labels;
    for (int i = 0; i < 5; ++i) {
        f.tick();
        labels << f.phaseLabel();
    }
    QCOMPARE(labels, QStringList({"0", "2", "3", "4", "5"}));
}

void TestTick::pauseInsideTickSignalledInSameTick()
{
    WindowFixture f;
    f.w().onCmdStartClick();
    f.ticks(2);
    f.heard();
    const QString number = f.number();
    DuringPendingEvents during(1, [&] { f.w().onCmdPauseClick(); });
    f.tick();
    QVERIFY(during.ran());
    QCOMPARE(f.heard(), QStringLiteral("beep1@0"));
    QCOMPARE(f.lamps(), QStringLiteral("red"));
    QCOMPARE(f.number(), number); // no countdown step in that tick
}

void TestTick::closeInsideTickStopsTheTick_data()
{
    QTest::addColumn<int>("nth");
    QTest::newRow("pending-events step") << 1;
    QTest::newRow("closing step") << 2;
}

void TestTick::closeInsideTickStopsTheTick()
{
    QFETCH(int, nth);
    WindowFixture f;
    f.configure("1", "1", "0");
    f.w().onCmdStartClick();
    f.ticks(5); // the next tick closes the end
    f.heard();
    const qint16 phase = f.state().phase;
    const QString label = f.phaseLabel();
    DuringPendingEvents during(nth, [&] { f.w().onImgcerrarClick(); });
    f.tick();
    QVERIFY(during.ran());
    QVERIFY(f.w().isUnloaded());
    // Nothing after the close acted on the window.
    QCOMPARE(f.phaseLabel(), nth == 1 ? label : QStringLiteral("4"));
    QCOMPARE(f.state().phase, phase);
    QCOMPARE(f.heard(), QString());
    QVERIFY(f.w().ImgBannerCentro->isHidden());
}

void TestTick::beatTimerNeverReenters()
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

void TestTick::beatTimerRunsLateTickAndKeepsBeat()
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

void TestTick::beatTimerNeverTicksBeforeItsBeat()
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

QTEST_MAIN(TestTick)
#include "tst_tick.moc"
