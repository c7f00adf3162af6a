// SPDX-License-Identifier: GPL-3.0-or-later
// "Warmup two ends": fixed letters, and the rotation of the scoring ends that follow.
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/endtimeline.h"

#include <QRadioButton>

namespace {

// Preparation 2, shooting 3, warning 1, warm-up chosen in the panel.
struct Warmup : WindowFixture
{
    Warmup()
    {
        configure("2", "3", "1");
        window->OptCalentamiento->click();
    }
};

} // namespace

class TestRunWarmup : public QObject
{
    Q_OBJECT
private slots:
    void timelineLikeStandardEnd();
    void fixedLettersWhateverTheRotation();
    void nextDuringFirstHalf_data();
    void nextDuringFirstHalf();
    void nextDuringSecondPreparationAbandons();
    void nextDuringSecondShootingCloses();
    void rotationAcrossWarmup_data();
    void rotationAcrossWarmup();
};

void TestRunWarmup::timelineLikeStandardEnd()
{
    Warmup f;
    f.w().onCmdStartClick();
    checkTimeline(f, twoPairEnd()); // the letters are A B, then C D, here as there
    QCOMPARE(f.state().running, qint16(0));
    QCOMPARE(f.state().swapOrder, 0); // a warm-up end that runs out leaves the rotation
}

void TestRunWarmup::fixedLettersWhateverTheRotation()
{
    Warmup f;
    for (int swap : {1, 0, 1}) {
        f.state().swapOrder = swap;
        f.w().onCmdStartClick();
        f.tick();
        QCOMPARE(f.letters(), QStringLiteral("AB"));
        f.ticks(6);
        QCOMPARE(f.letters(), QStringLiteral("CD"));
        QCOMPARE(ticksUntilIdle(f), 5);
        QCOMPARE(f.state().swapOrder, swap);
    }
}

void TestRunWarmup::nextDuringFirstHalf_data()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::newRow("preparation") << 1;
    QTest::newRow("shooting") << 3;
}

void TestRunWarmup::nextDuringFirstHalf()
{
    QFETCH(int, ticksBefore);
    Warmup f;
    f.w().onCmdStartClick();
    f.ticks(ticksBefore);
    f.w().onCmdAvanceClick();
    f.tick();
    QCOMPARE(f.lamps(), QStringLiteral("red"));
    QCOMPARE(f.state().phase, qint16(3));
    f.heard();
    f.tick(); // C and D's preparation begins with two beeps, as in a standard end
    QCOMPARE(f.heard(), QStringLiteral("beep@0 beep@500"));
    QCOMPARE(f.screen(), QStringLiteral("yellow [  2] yellow CD"));
}

void TestRunWarmup::nextDuringSecondPreparationAbandons()
{
    Warmup f;
    f.w().onCmdStartClick();
    f.ticks(7);
    QCOMPARE(f.letters(), QStringLiteral("CD"));
    f.w().onCmdAvanceClick();
    f.heard();
    f.tick();
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red AB"));
    QCOMPARE(f.state().phase, qint16(0));
    QCOMPARE(f.state().running, qint16(0));
    QCOMPARE(f.state().swapOrder, 1);
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    QVERIFY(!f.w().ImgBannerCentro->isHidden());
    QCOMPARE(f.phaseLabel(), QStringLiteral("3"));
    f.tick();
    QCOMPARE(f.phaseLabel(), QStringLiteral("0"));
}

void TestRunWarmup::nextDuringSecondShootingCloses()
{
    Warmup f;
    f.w().onCmdStartClick();
    f.ticks(9);
    f.w().onCmdAvanceClick();
    f.heard();
    f.tick();
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red CD"));
    QCOMPARE(f.state().phase, qint16(5));
    QCOMPARE(f.state().running, qint16(1));
    QCOMPARE(f.state().swapOrder, 0);
    QVERIFY(!f.w().ImgBannerCentro->isHidden());
    // Still running: opening the panel stops it once more at the next tick.
    f.w().onCmdConfigClick();
    f.tick();
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.state().phase, qint16(0));
}

void TestRunWarmup::rotationAcrossWarmup_data()
{
    QTest::addColumn<bool>("abandonLast"); // the last warm-up end abandoned in C and D's preparation
    QTest::addColumn<bool>("scoreWithCd");
    QTest::addColumn<QString>("firstPair");
    QTest::newRow("ran out, AB") << false << false << "AB";
    QTest::newRow("ran out, CD") << false << true << "CD";
    QTest::newRow("abandoned, AB") << true << false << "CD";
    QTest::newRow("abandoned, CD") << true << true << "AB";
}

void TestRunWarmup::rotationAcrossWarmup()
{
    QFETCH(bool, abandonLast);
    QFETCH(bool, scoreWithCd);
    QFETCH(QString, firstPair);
    WindowFixture f;
    frmTimer &w = f.w();
    f.configure("1", "0", "0");
    w.onCmdStartClick();
    QCOMPARE(ticksUntilIdle(f), 4); // a scoring end: the rotation stands at 1
    QCOMPARE(w.sequence().state().swapOrder, 1);

    w.onCmdConfigClick();
    QTest::mouseClick(w.OptCalentamiento, Qt::LeftButton);
    QCOMPARE(w.sequence().state().swapOrder, 0);
    w.onCmdConfigClick();
    for (int end = 0; end < 2; ++end) {
        w.onCmdStartClick();
        QCOMPARE(ticksUntilIdle(f), 4);
    }
    if (abandonLast) {
        w.onCmdStartClick();
        f.ticks(2); // into C and D's preparation
        w.onCmdAvanceClick();
        f.tick();
        QCOMPARE(w.sequence().state().running, qint16(0));
    }

    w.onCmdConfigClick();
    (scoreWithCd ? w.OptTurnoCD : w.OptTurnoAb)->click();
    w.onCmdConfigClick();
    w.onCmdStartClick();
    f.tick();
    QCOMPARE(f.letters(), firstPair);
}

QTEST_MAIN(TestRunWarmup)
#include "tst_runwarmup.moc"
