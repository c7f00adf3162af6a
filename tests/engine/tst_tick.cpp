// SPDX-License-Identifier: GPL-3.0-or-later
// The one-second tick: its labels and its order of steps.
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/duringpendingevents.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

// Drives the window tick by tick and checks labels, sounds, lamps and number afterwards. Two tests
// use DuringPendingEvents to run a click handler in the middle of a tick, which pins down what the
// tick does before and after it lets events run. Each test builds its own WindowFixture, so no
// window state carries over.
class TestTick : public QObject
{
    Q_OBJECT
private slots:
    void clockAndPhaseLabels();
    void phaseLabelLagsOneTick();
    void pauseInsideTickSignalledInSameTick();
    void closeInsideTickStopsTheTick_data();
    void closeInsideTickStopsTheTick();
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
    // With these times the fourth tick already moves the phase to 5, yet the label reads 4 then
    // and 5 only after the fifth.
    QCOMPARE(labels, QStringList({"0", "2", "3", "4", "5"}));
}

void TestTick::pauseInsideTickSignalledInSameTick()
{
    WindowFixture f;
    f.w().onCmdStartClick();
    f.ticks(2);
    // The result is dropped so that the comparison below is about the next tick's sounds alone.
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
    // The label is written between the two points: a close at the first leaves the old text, a
    // close at the second finds 4 already there. Phase and sounds must stay untouched in both.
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

QTEST_MAIN(TestTick)
#include "tst_tick.moc"
