// SPDX-License-Identifier: GPL-3.0-or-later
// "Without ends": one group, no change-over, and Next restarting the end.
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/endtimeline.h"

#include <QRadioButton>

namespace {

// Preparation 2, shooting 3, warning 1, "Without ends", started.
struct Single : WindowFixture
{
    // Each test begins with the end started but no tick taken, so its first tick opens the
    // preparation. The kind of end and the times are set before Start.
    Single()
    {
        window->OptSinTurnos->setChecked(true);
        configure("2", "3", "1");
        window->onCmdStartClick();
    }
};

} // namespace

// With the fixture's times an end closes at tick 6: two ticks of preparation, three of shooting
// and one that closes it. The tick counts in these tests rest on that sum.
class TestRunSingle : public QObject
{
    Q_OBJECT
private slots:
    void workedTimeline();
    void nextDuringShooting();
    void next_data();
    void next();
    void defaultEndLasts141Ticks();
    void lettersAndRotationNeverChange();
    void warningAtOrAboveShootingTime();
    void switchedToStandardBetweenEnds();
};

void TestRunSingle::workedTimeline()
{
    Single f;
    // tst_sequence.cpp checks the same singleEnd() table without a window, so a change to the
    // table moves both tests.
    checkTimeline(f, singleEnd());
    QCOMPARE(f.state().running, qint16(0)); // waits in phase 5 for Start
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    QVERIFY(!f.w().ImgBannerCentro->isHidden());
}

void TestRunSingle::nextDuringShooting()
{
    Single f;
    // Tick 3 shows the first second of shooting, so Next lands in phase 2.
    f.ticks(3);
    f.w().onCmdAvanceClick();
    checkTimeline(f, {
                         {"2", "green [  3] green AB", "", 0}, // only restarts
                         {"0", "yellow [  2] yellow AB", "beep@0 beep@500", 1},
                         {"1", "yellow [  1] yellow AB", "", 2},
                         {"2", "green [  3] green AB", "beep@0", 2},
                     });
    QCOMPARE(f.state().running, qint16(1));
    QCOMPARE(f.commands(), QStringList({"Pause", "Next", "Finish"}));
}

void TestRunSingle::next_data()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::addColumn<QString>("atAdvance"); // screen after the tick that acts
    QTest::addColumn<QString>("heardThen");
    QTest::newRow("before the first tick") << 0 << "yellow [  2] yellow AB" << "beep@0 beep@500";
    QTest::newRow("preparation") << 1 << "yellow [  1] yellow AB" << "";
    // Tick 4 shows 2 and the tick that acts on Next leaves it there, while in the row above the
    // preparation still counts from 2 down to 1.
    QTest::newRow("shooting") << 4 << "green [  2] green AB" << "";
}

void TestRunSingle::next()
{
    QFETCH(int, ticksBefore);
    QFETCH(QString, atAdvance);
    QFETCH(QString, heardThen);
    Single f;
    f.ticks(ticksBefore);
    f.w().onCmdAvanceClick();
    // Drops the sounds made so far, so that the next heard() gives just those of the tick that
    // acts on Next.
    f.heard();
    f.tick();
    QCOMPARE(f.screen(), atAdvance);
    QCOMPARE(f.heard(), heardThen);
    QCOMPARE(f.state().phase, qint16(0));
    QCOMPARE(f.state().advanceRequested, qint16(0));
    QCOMPARE(f.state().stateEntered1, qint16(0));
    QCOMPARE(f.state().stateEntered2, qint16(0));
    // The next tick begins the end again by itself, from the full preparation.
    f.tick();
    QCOMPARE(f.heard(), QStringLiteral("beep@0 beep@500"));
    QCOMPARE(f.screen(), QStringLiteral("yellow [  2] yellow AB"));
}

void TestRunSingle::defaultEndLasts141Ticks()
{
    WindowFixture f;
    f.w().OptSinTurnos->setChecked(true);
    f.w().onCmdStartClick();
    // 20 ticks of preparation, 120 of shooting and 1 that closes the end.
    QCOMPARE(ticksUntilIdle(f), 141);
    QCOMPARE(f.state().phase, qint16(5));
}

void TestRunSingle::lettersAndRotationNeverChange()
{
    Single f;
    // At 1 the rotation would put C and D first in a standard end started with AB, so letters that
    // stay AB show that this kind ignores it.
    f.state().swapOrder = 1;
    for (int end = 0; end < 3; ++end) {
        // In the first round the end is already started, and this second Start must leave its six
        // ticks as they are.
        f.w().onCmdStartClick();
        for (int n = 0; n < 6; ++n) {
            f.tick();
            QCOMPARE(f.letters(), QStringLiteral("AB"));
        }
        QCOMPARE(f.state().running, qint16(0));
        QCOMPARE(f.state().swapOrder, 1);
    }
}

void TestRunSingle::warningAtOrAboveShootingTime()
{
    Single f;
    f.setTimes("1", "2", "5");
    // The constructor pressed Start before these times were typed, so they are applied here, ahead
    // of the first tick.
    f.w().sequence().ApplySettings();
    f.tick();
    f.tick();
    // Preparation 1 is over after the first tick. The warning of 5 already covers a count of 2, so
    // the second colour is yellow at once, yet the first stays green for the opening second.
    QCOMPARE(f.screen(), QStringLiteral("green [  2] yellow AB"));
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("yellow [  1] yellow AB"));
}

void TestRunSingle::switchedToStandardBetweenEnds()
{
    Single f;
    QCOMPARE(ticksUntilIdle(f), 6);
    f.w().OptTurnoCD->setChecked(true);
    f.w().onCmdStartClick();
    f.tick();
    QCOMPARE(f.letters(), QStringLiteral("CD"));
    // Two halves of 2 + 3 + 1 ticks make 12, and one is already taken.
    QCOMPARE(ticksUntilIdle(f), 11); // a whole two-pair end now
}

QTEST_MAIN(TestRunSingle)
#include "tst_runsingle.moc"
