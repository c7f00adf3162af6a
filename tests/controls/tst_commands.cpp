// SPDX-License-Identifier: GPL-3.0-or-later
// The footer commands: Start, Pause/continue, Finish, Next and Pick up arrows,
// between ticks and while a tick lets pending events run.
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/duringpendingevents.h"
#include "support/windowfixture.h"

#include <QTest>

class TestCommands : public QObject
{
    Q_OBJECT
private slots:
    void startShowsRunningSet();
    void pauseHoldsTheCount();
    void pauseAndContinueBeforeNextTick();
    void continueRestoresLamp_data();
    void continueRestoresLamp();
    void nextDuringPause();
    void finishResetsAtNextTick();
    void finishDuringPause();
    void finishThenStartStartsFromConfiguredTimes();
    void pickUpArrows();
    void clickInsidePendingEventsStep_data();
    void clickInsidePendingEventsStep();
    void clickInsideClosingStep_data();
    void clickInsideClosingStep();
    void nextInsideClosingStepDoesNotLeakIntoNextEnd();
};

namespace {

// A scoreboard with preparation 2, shooting 3, warning 1, started.
struct Started : WindowFixture
{
    Started()
    {
        configure("2", "3", "1");
        window->onCmdStartClick();
        heard();
    }
};

} // namespace

void TestCommands::startShowsRunningSet()
{
    WindowFixture f;
    f.w().onCmdStartClick();
    QCOMPARE(f.commands(), QStringList({"Pause", "Next", "Finish"}));
    QCOMPARE(f.state().running, qint16(1));
    QCOMPARE(f.state().phase, qint16(0));
    QCOMPARE(f.heard(), QString()); // nothing sounds or shows until the tick
    QCOMPARE(f.screen(), QStringLiteral("red [120] red AB"));
}

void TestCommands::pauseHoldsTheCount()
{
    Started f;
    f.ticks(3); // shooting shows 3 in green
    f.heard();
    f.w().onCmdPauseClick();
    QCOMPARE(f.screen(), QStringLiteral("green [  3] green AB")); // nothing at the click
    f.tick();
    QCOMPARE(f.heard(), QStringLiteral("beep1@0"));
    QCOMPARE(f.screen(), QStringLiteral("red [  3] green AB"));
    QCOMPARE(f.state().pauseState, qint16(2));
    f.ticks(5);
    QCOMPARE(f.screen(), QStringLiteral("red [  3] green AB"));
    QCOMPARE(f.heard(), QString());
    f.w().onCmdPauseClick();
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.lamps(), QStringLiteral("green"));
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("green [  2] green AB"));
}

void TestCommands::pauseAndContinueBeforeNextTick()
{
    Started f;
    f.ticks(3);
    f.heard();
    f.w().onCmdPauseClick();
    f.w().onCmdPauseClick();
    QCOMPARE(f.heard(), QStringLiteral("beep@0")); // only the continue beep
    f.tick();
    QCOMPARE(f.heard(), QString());
    QCOMPARE(f.screen(), QStringLiteral("green [  2] green AB")); // no second lost
}

void TestCommands::continueRestoresLamp_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("lamp");
    QTest::newRow("preparation") << 1 << "yellow";
    QTest::newRow("shooting") << 3 << "green";
    QTest::newRow("warning") << 5 << "yellow";
    QTest::newRow("change-over") << 6 << "red";
}

void TestCommands::continueRestoresLamp()
{
    QFETCH(int, ticks);
    QFETCH(QString, lamp);
    Started f;
    f.ticks(ticks);
    f.w().onCmdPauseClick();
    f.tick();
    QCOMPARE(f.lamps(), QStringLiteral("red"));
    f.w().onCmdPauseClick();
    QCOMPARE(f.lamps(), lamp);
}

void TestCommands::nextDuringPause()
{
    Started f;
    f.ticks(1); // first preparation
    f.w().onCmdPauseClick();
    f.tick();
    f.heard();
    f.w().onCmdAvanceClick();
    QCOMPARE(f.state().pauseState, qint16(0));
    QCOMPARE(f.heard(), QString()); // no continue beep
    QCOMPARE(f.lamps(), QStringLiteral("red")); // lamp not restored
    f.tick(); // the advance of the preparation: change-over
    QCOMPARE(f.state().phase, qint16(3));
}

void TestCommands::finishResetsAtNextTick()
{
    Started f;
    f.ticks(4);
    f.heard();
    f.w().onCmdStopClick();
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    QVERIFY(!f.w().ImgBannerCentro->isHidden());
    QVERIFY(f.w().ImgBanner->isHidden());
    QCOMPARE(f.screen(), QStringLiteral("green [  2] green AB")); // unchanged until the tick
    f.tick();
    QCOMPARE(f.phaseLabel(), QStringLiteral("2")); // the old phase on the stopping tick
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red AB"));
    QCOMPARE(f.state().phase, qint16(0));
    QCOMPARE(f.state().stopRequested, qint16(0));
    f.tick();
    QCOMPARE(f.phaseLabel(), QStringLiteral("0"));
    QCOMPARE(f.heard(), QString());
    // A stop does not turn the rotation: the next end starts with the same pair.
    f.w().onCmdStartClick();
    f.tick();
    QCOMPARE(f.letters(), QStringLiteral("AB"));
}

void TestCommands::finishDuringPause()
{
    Started f;
    f.ticks(3);
    f.w().onCmdPauseClick();
    f.tick();
    f.heard();
    f.w().onCmdStopClick();
    f.tick();
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red AB"));
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
}

void TestCommands::finishThenStartStartsFromConfiguredTimes()
{
    Started f;
    f.ticks(4); // in the shooting period: the preparation count stands at 0
    QCOMPARE(f.state().prepSeconds, qint16(0));
    f.heard();
    f.w().onCmdStopClick();
    f.w().onCmdStartClick();
    f.tick();
    // No reset beep; the new end begins from the configured preparation.
    QCOMPARE(f.heard(), QStringLiteral("beep@0 beep@500"));
    QCOMPARE(f.screen(), QStringLiteral("yellow [  2] yellow AB"));
    f.tick();
    QCOMPARE(f.state().phase, qint16(2));
}

void TestCommands::pickUpArrows()
{
    WindowFixture f;
    const QString before = f.screen();
    f.heard();
    f.w().onCmdRecogerClick();
    QCOMPARE(f.heard(), QStringLiteral("beep@1 beep@501 beep@1001"));
    QCOMPARE(f.sound.nowMs(), qint64(1001)); // the caller is held the whole time
    QCOMPARE(f.screen(), before);
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
}

void TestCommands::clickInsidePendingEventsStep_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("screen"); // after the tick the click ran in
    QTest::addColumn<QString>("heard");
    QTest::addColumn<int>("phase");
    // Clicked during the tick after the first shooting tick (count 3 shown).
    QTest::newRow("Pause") << "Pause" << "red [  3] green AB" << "beep1@0" << 2;
    QTest::newRow("Finish") << "Finish" << "red [  3] red AB" << "beep@0" << 0;
    QTest::newRow("Next") << "Next" << "red [  2] yellow AB" << "" << 3;
    QTest::newRow("Configuration") << "Config" << "red [  3] red AB" << "beep@0" << 0;
}

void TestCommands::clickInsidePendingEventsStep()
{
    QFETCH(QString, click);
    QFETCH(QString, screen);
    QFETCH(QString, heard);
    QFETCH(int, phase);
    Started f;
    f.ticks(3);
    f.heard();
    frmTimer &w = f.w();
    DuringPendingEvents during(1, [&] {
        if (click == u"Pause")
            w.onCmdPauseClick();
        else if (click == u"Finish")
            w.onCmdStopClick();
        else if (click == u"Next")
            w.onCmdAvanceClick();
        else
            w.onCmdConfigClick();
    });
    f.tick();
    QVERIFY(during.ran());
    // The same tick acts on the click.
    QCOMPARE(f.screen(), screen);
    QCOMPARE(f.heard(), heard);
    QCOMPARE(int(w.sequence().state().phase), phase);
}

void TestCommands::clickInsideClosingStep_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("nextTickHeard");
    QTest::addColumn<int>("phaseAfterNextTick");
    QTest::newRow("Start is lost") << "Start" << "" << 5;
    QTest::newRow("Finish stops once more") << "Finish" << "beep@0" << 0;
    QTest::newRow("Pause holds till Start") << "Pause" << "beep1@0" << 5;
    QTest::newRow("Configuration stops once more") << "Config" << "beep@0" << 0;
}

void TestCommands::clickInsideClosingStep()
{
    QFETCH(QString, click);
    QFETCH(QString, nextTickHeard);
    QFETCH(int, phaseAfterNextTick);
    Started f;
    f.ticks(11);
    f.heard();
    frmTimer &w = f.w();
    DuringPendingEvents during(2, [&] {
        QCOMPARE(f.screen(), QStringLiteral("red [  0] red CD")); // inside the closing step
        if (click == u"Start")
            w.onCmdStartClick();
        else if (click == u"Finish")
            w.onCmdStopClick();
        else if (click == u"Pause")
            w.onCmdPauseClick();
        else
            w.onCmdConfigClick();
    });
    f.tick();
    QVERIFY(during.ran());
    // The closing step completes whatever was clicked.
    QCOMPARE(w.sequence().state().phase, qint16(5));
    QCOMPARE(w.sequence().state().running, qint16(0));
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    f.tick();
    QCOMPARE(f.heard(), nextTickHeard);
    QCOMPARE(int(w.sequence().state().phase), phaseAfterNextTick);
}

void TestCommands::nextInsideClosingStepDoesNotLeakIntoNextEnd()
{
    Started f;
    f.ticks(11);
    frmTimer &w = f.w();
    DuringPendingEvents during(2, [&] { w.onCmdAvanceClick(); });
    f.tick();
    QVERIFY(during.ran());
    QCOMPARE(w.sequence().state().advanceRequested, qint16(1));
    // Started later, the next end still lets its first pair shoot.
    w.onCmdStartClick();
    f.ticks(3);
    QCOMPARE(w.sequence().state().phase, qint16(2));
    QCOMPARE(f.lamps(), QStringLiteral("green"));
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
