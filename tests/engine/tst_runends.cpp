// SPDX-License-Identifier: GPL-3.0-or-later
// Standard ends: the timeline of an end, the advance in every phase, and the
// alternation of the pair that starts.
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/endtimeline.h"

#include <QRadioButton>
#include <QTest>


class TestRunEnds : public QObject
{
    Q_OBJECT
private slots:
    void workedTimeline();
    void closeShowsIdleScoreboard();
    void defaultEndLasts282Ticks();
    void pairsAlternate_data();
    void pairsAlternate();
    void optionSwitchedBetweenEnds();
    void advance_data();
    void advance();
    void advanceBeforeFirstTick();
    void advanceStaysSetInPhase5();
    void advanceAsShootingRunsOutIsDropped();
    void warningAtOrAboveShootingTime();
    void negativeWarningIsAllGreen();
    void shootingTimeZero();
    void countsStopAtBottom();
    void modeReadAfreshEveryTick();
};

void TestRunEnds::workedTimeline()
{
    WindowFixture f;
    f.configure("2", "3", "1");
    f.w().onCmdStartClick();
    checkTimeline(f, twoPairEnd());
    QCOMPARE(f.state().running, qint16(0));
    QCOMPARE(f.state().swapOrder, 1);

    // The next end starts with the other pair.
    f.w().onCmdStartClick();
    f.tick();
    QCOMPARE(f.letters(), QStringLiteral("CD"));
}

void TestRunEnds::closeShowsIdleScoreboard()
{
    WindowFixture f;
    f.configure("2", "3", "1");
    f.w().onCmdStartClick();
    QCOMPARE(ticksUntilIdle(f), 12);
    frmTimer &w = f.w();
    QVERIFY(!w.ImgBannerCentro->isHidden());
    QVERIFY(w.ImgBanner->isHidden());
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    QCOMPARE(w.sequence().state().shootSeconds, qint16(3));
    QCOMPARE(w.sequence().state().prepSeconds, qint16(2));
    QCOMPARE(w.sequence().state().warnSeconds, qint16(1));
}

void TestRunEnds::defaultEndLasts282Ticks()
{
    WindowFixture f;
    f.w().onCmdStartClick();
    QCOMPARE(ticksUntilIdle(f), 282);
    QCOMPARE(f.screen(), QStringLiteral("red [120] red CD"));
}

void TestRunEnds::pairsAlternate_data()
{
    QTest::addColumn<bool>("startWithCd");
    QTest::addColumn<QStringList>("halves");
    QTest::newRow("AB") << false << QStringList({"AB", "CD", "CD", "AB", "AB", "CD"});
    QTest::newRow("CD") << true << QStringList({"CD", "AB", "AB", "CD", "CD", "AB"});
}

void TestRunEnds::pairsAlternate()
{
    QFETCH(bool, startWithCd);
    QFETCH(QStringList, halves);
    WindowFixture f;
    (startWithCd ? f.w().OptTurnoCD : f.w().OptTurnoAb)->setChecked(true);
    f.configure("1", "0", "0");
    QStringList seen;
    for (int end = 0; end < 3; ++end) {
        f.w().onCmdStartClick();
        f.tick(); // first pair's preparation
        seen << f.letters();
        f.ticks(2); // shooting 0, change-over
        f.tick();   // second pair's preparation
        seen << f.letters();
        QCOMPARE(ticksUntilIdle(f, 5), 1);
    }
    QCOMPARE(seen, halves);
}

void TestRunEnds::optionSwitchedBetweenEnds()
{
    WindowFixture f;
    f.configure("1", "0", "0");
    f.w().onCmdStartClick();
    QCOMPARE(ticksUntilIdle(f), 4);
    QCOMPARE(f.state().swapOrder, 1);
    // "CD" chosen while the rotation stands at 1: the next end starts with A, B.
    f.w().OptTurnoCD->setChecked(true);
    f.w().onCmdStartClick();
    f.tick();
    QCOMPARE(f.letters(), QStringLiteral("AB"));
}

void TestRunEnds::advance_data()
{
    addStandardAdvanceRows();
}

void TestRunEnds::advance()
{
    QFETCH(int, ticksBefore);
    QFETCH(QString, atAdvance);
    QFETCH(QString, heardThen);
    QFETCH(int, phaseThen);
    QFETCH(int, swapThen);
    QFETCH(QString, nextTick);
    WindowFixture f;
    f.configure("3", "4", "1");
    f.w().onCmdStartClick();
    f.ticks(ticksBefore);
    f.w().onCmdAvanceClick();
    f.heard();
    f.tick();
    QCOMPARE(f.screen(), atAdvance);
    QCOMPARE(f.heard(), heardThen);
    QCOMPARE(int(f.state().phase), phaseThen);
    QCOMPARE(f.state().swapOrder, swapThen);
    QCOMPARE(f.state().advanceRequested, qint16(0));
    f.tick();
    QCOMPARE(f.screen(), nextTick);
    if (phaseThen == 5) {
        // Closed by the advance: idle set and centre banner, but still running.
        QCOMPARE(f.state().running, qint16(1));
        QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
        QVERIFY(!f.w().ImgBannerCentro->isHidden());
    }
}

void TestRunEnds::advanceBeforeFirstTick()
{
    WindowFixture f;
    f.configure("3", "4", "1");
    f.w().onCmdStartClick();
    f.w().onCmdAvanceClick();
    f.tick();
    // The first preparation step runs, then the change-over by advance.
    QCOMPARE(f.heard(), QStringLiteral("beep@0 beep@500"));
    QCOMPARE(f.screen(), QStringLiteral("red [  3] yellow AB"));
    QCOMPARE(f.state().phase, qint16(3));
}

void TestRunEnds::advanceStaysSetInPhase5()
{
    WindowFixture f;
    f.configure("1", "0", "0");
    f.w().onCmdStartClick();
    f.ticks(4);
    QCOMPARE(f.state().phase, qint16(5));
    f.state().running = 1; // as after a closing by advance: phase 5 ticks change nothing
    f.w().onCmdAvanceClick();
    const QString before = f.screen();
    f.tick();
    QCOMPARE(f.screen(), before);
    QCOMPARE(f.state().advanceRequested, qint16(1));
}

void TestRunEnds::advanceAsShootingRunsOutIsDropped()
{
    WindowFixture f;
    f.configure("1", "1", "0");
    f.w().onCmdStartClick();
    f.ticks(2); // preparation, shooting shows 1
    f.w().onCmdAvanceClick();
    f.heard();
    f.tick(); // shows 0 and runs out: the ordinary change-over, with its beep
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.screen(), QStringLiteral("red [  0] yellow AB"));
    QCOMPARE(f.state().advanceRequested, qint16(0));
    f.tick();
    QCOMPARE(f.state().phase, qint16(4)); // the second preparation ran normally
}

void TestRunEnds::warningAtOrAboveShootingTime()
{
    WindowFixture f;
    f.configure("1", "3", "3");
    f.w().onCmdStartClick();
    f.tick();
    f.tick(); // first shooting tick: yellow number, green lamp from the entry action
    QCOMPARE(f.screen(), QStringLiteral("green [  3] yellow AB"));
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("yellow [  2] yellow AB"));
}

void TestRunEnds::negativeWarningIsAllGreen()
{
    WindowFixture f;
    f.configure("1", "2", "-1");
    f.w().onCmdStartClick();
    f.tick();
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        f.tick();
        shown << f.screen();
    }
    QCOMPARE(shown, QStringList({"green [  2] green AB", "green [  1] green AB",
                                 "red [  0] yellow AB"}));
}

void TestRunEnds::shootingTimeZero()
{
    WindowFixture f;
    f.configure("1", "0", "0");
    f.w().onCmdStartClick();
    f.tick();
    f.heard();
    f.tick(); // entry beep and the end of the period in the same tick
    QCOMPARE(f.heard(), QStringLiteral("beep@0 beep@0"));
    QCOMPARE(f.screen(), QStringLiteral("red [  0] yellow AB"));
    QCOMPARE(f.state().phase, qint16(3));
}

void TestRunEnds::countsStopAtBottom()
{
    WindowFixture f;
    f.configure("0", "3", "1");
    f.w().onCmdStartClick();
    f.tick();
    QCOMPARE(f.number(), QStringLiteral("  0"));
    f.tick();
    QCOMPARE(f.number(), QStringLiteral(" -1")); // a preparation below 1 never ends by itself
    f.state().prepSeconds = -32767;
    f.ticks(3);
    QCOMPARE(f.state().prepSeconds, qint16(-32768));
    QCOMPARE(f.number(), QStringLiteral("768"));
    QCOMPARE(f.state().phase, qint16(1));
}

void TestRunEnds::modeReadAfreshEveryTick()
{
    WindowFixture f;
    f.configure("3", "4", "1");
    f.w().onCmdStartClick();
    f.tick();
    f.w().OptSinTurnos->setChecked(true);
    f.w().onCmdAvanceClick();
    f.tick(); // "Without ends" acts on the advance: a restart, not a change-over
    QCOMPARE(f.state().phase, qint16(0));
    QCOMPARE(f.state().running, qint16(1));
}

QTEST_MAIN(TestRunEnds)
#include "tst_runends.moc"
