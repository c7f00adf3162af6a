// SPDX-License-Identifier: GPL-3.0-or-later
// The one value of what the audience sees: it follows every change of the
// screen, matches the widgets, and is sent only when it really changes.
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/windowfixture.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Delivers the value the window sends once the current event is done.
void settle()
{
    // Delivers what is already posted without spinning the event loop, so no timer can fire and
    // add a tick that the test did not ask for.
    QCoreApplication::sendPostedEvents();
}

// The values sent since the last call, described one per entry.
QStringList sent(QSignalSpy &spy)
{
    QStringList out;
    // A spy is itself a list of argument lists; reading it as const keeps the loop from detaching
    // a copy.
    for (const QList<QVariant> &args : std::as_const(spy))
        out << describe(args.at(0).value<VisibleScoreboard>());
    // Emptying the spy makes each call report just what came after the one before, which is what
    // lets a test compare tick by tick.
    spy.clear();
    return out;
}

// The value's picture part agrees with what the widgets show.
void checkMatchesWidgets(WindowFixture &f, const QByteArray &where)
{
    // Read straight from the sequence, so it needs no settling. A failed check returns from this
    // helper alone: the calling test goes on to its next line, and `where` says which step was
    // wrong.
    const VisibleScoreboard shown = f.w().sequence().visible();
    QVERIFY2(shown.number == f.number(), where);
    QVERIFY2(shown.numberColor == f.numberColor(), where);
    QVERIFY2(QLatin1String(nameOf(shown.lamp)) == f.lamps(), where);
    QVERIFY2(shown.letters == f.letters(), where);
    // isHidden() tells whether the banner itself was hidden, which holds even while the window
    // around it is not on screen.
    QVERIFY2(shown.centreBanner == !f.w().ImgBannerCentro->isHidden(), where);
}

} // namespace

// Drives a window's board and compares, as text, the values its sequence sends through
// visibleChanged. The tests that use a spy settle before attaching it, so the setup's values are
// not counted, and settle again before comparing, because a value leaves only when posted events
// are delivered. The stage test needs no spy: it reads the current value between ticks.
class TestVisibleScoreboard : public QObject
{
    Q_OBJECT
private slots:
    void followsWholeEnd();
    void nextStageInEachMode_data();
    void nextStageInEachMode();
    void sentOnlyOnRealChange();
    void pauseAndContinue();
    void finishShowsBannerAtOnce();
};

void TestVisibleScoreboard::followsWholeEnd()
{
    WindowFixture f;
    // Preparation 2, shooting 3, warning 1: short enough to list every tick, yet each pair still
    // passes through green and the yellow warning.
    f.configure("2", "3", "1");
    settle();
    QSignalSpy spy(&f.w().sequence(), &Sequence::visibleChanged);
    f.w().onCmdStartClick();
    settle();
    // Start alone changes the run from idle to running; the lamp, number and letters move with the
    // first tick.
    QCOMPARE(sent(spy), QStringList{"red [  3] red AB | phase 0 running ends-ab, next preparation AB"});

    // One entry per tick, holding the values sent in it. The phase moves ahead of the number: tick
    // 1 shows 2 and is already phase 1, tick 2 shows 1 in phase 2, and tick 3 begins shooting at 3
    // in green while the phase stays 2.
    const QList<QStringList> expected = {
        {"yellow [  2] yellow AB | phase 1 running ends-ab, next shooting AB"},
        {"yellow [  1] yellow AB | phase 2 running ends-ab, next shooting AB"},
        {"green [  3] green AB | phase 2 running ends-ab, next preparation CD"},
        {"green [  2] green AB | phase 2 running ends-ab, next preparation CD"},
        {"yellow [  1] yellow AB | phase 2 running ends-ab, next preparation CD"},
        {"red [  0] yellow AB | phase 3 running ends-ab, next preparation CD"},
        {"yellow [  2] yellow CD | phase 3 running ends-ab, next shooting CD"},
        {"yellow [  1] yellow CD | phase 4 running ends-ab, next shooting CD"},
        {"green [  3] green CD | phase 4 running ends-ab, next end-over CD"},
        {"green [  2] green CD | phase 4 running ends-ab, next end-over CD"},
        {"yellow [  1] yellow CD | phase 4 running ends-ab, next end-over CD"},
        // The closing tick lets the screen show 0 before the end is closed.
        {"red [  0] red CD | phase 4 running ends-ab, next end-over CD",
         "red [  3] red CD banner | phase 5 idle ends-ab, next preparation CD"},
    };
    int n = 1;
    for (const QStringList &values : expected) {
        const QByteArray where = "tick " + QByteArray::number(n++);
        f.tick();
        settle();
        // Compares the whole list, so a value sent twice in a tick fails as surely as a missing
        // one.
        QCOMPARE(sent(spy), values);
        checkMatchesWidgets(f, where);
    }
    // The finished scoreboard stays as it is: nothing more is sent.
    f.ticks(3);
    settle();
    QCOMPARE(sent(spy), QStringList());
}

// Each row lists the distinct stages in order, repeats left out. Phase 2 appears twice because the
// next stage changes inside it, once shooting has begun. "Without ends" goes from phase 2 straight
// to 5, and only the warm-up comes back to AB after ending on CD.
void TestVisibleScoreboard::nextStageInEachMode_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("stages"); // phase: next stage, as the end runs, then idle
    QTest::newRow("ends AB") << "AB"
                             << QStringList{"0 running: preparation AB", "1 running: shooting AB",
                                            "2 running: shooting AB", "2 running: preparation CD",
                                            "3 running: preparation CD", "3 running: shooting CD",
                                            "4 running: shooting CD", "4 running: end-over CD",
                                            "5 idle: preparation CD"};
    QTest::newRow("ends CD") << "CD"
                             << QStringList{"0 running: preparation CD", "1 running: shooting CD",
                                            "2 running: shooting CD", "2 running: preparation AB",
                                            "3 running: preparation AB", "3 running: shooting AB",
                                            "4 running: shooting AB", "4 running: end-over AB",
                                            "5 idle: preparation AB"};
    QTest::newRow("without ends") << "single"
                                  << QStringList{"0 running: preparation AB", "1 running: shooting AB",
                                                 "2 running: shooting AB", "2 running: end-over AB",
                                                 "5 idle: preparation AB"};
    QTest::newRow("warm-up") << "warmup"
                             << QStringList{"0 running: preparation AB", "1 running: shooting AB",
                                            "2 running: shooting AB", "2 running: preparation CD",
                                            "3 running: preparation CD", "3 running: shooting CD",
                                            "4 running: shooting CD", "4 running: end-over CD",
                                            "5 idle: preparation AB"};
}

void TestVisibleScoreboard::nextStageInEachMode()
{
    QFETCH(QString, option);
    QFETCH(QStringList, stages);
    WindowFixture f;
    frmTimer &w = f.w();
    // The last branch takes whatever is not named above, so a misspelt option in the table would
    // quietly run as a warm-up.
    QRadioButton *chosen = option == "AB"       ? w.OptTurnoAb
                           : option == "CD"     ? w.OptTurnoCD
                           : option == "single" ? w.OptSinTurnos
                                                : w.OptCalentamiento;
    chosen->click();
    f.configure("2", "3", "1");
    w.onCmdStartClick();
    QStringList seen;
    // The bound only stops a run that never goes idle; a two-pair end with these times takes 12
    // ticks.
    for (int n = 0; n < 30; ++n) {
        // Read before the tick, so the first entry is the board just after Start and the idle
        // stage is noted before the loop breaks.
        const VisibleScoreboard shown = w.sequence().visible();
        const QString stage = QStringLiteral("%1 %2: %3 %4")
                                  .arg(shown.phase)
                                  .arg(QLatin1String(nameOf(shown.run)), QLatin1String(nameOf(shown.next)),
                                       shown.nextLetters);
        // Compares with the last entry alone: a stage that came back later would be listed again
        // and fail the test.
        if (seen.isEmpty() || seen.last() != stage)
            seen << stage;
        if (w.sequence().state().running == 0)
            break;
        f.tick();
    }
    QCOMPARE(seen, stages);
}

void TestVisibleScoreboard::sentOnlyOnRealChange()
{
    WindowFixture f;
    settle();
    QSignalSpy spy(&f.w().sequence(), &Sequence::visibleChanged);
    // Idle ticks and rewriting what is already shown send nothing.
    f.ticks(3);
    // The idle board already shows 120 under a red lamp, so these three calls leave the value
    // equal to the last one sent.
    f.w().sequence().ShowNumber(120);
    f.w().sequence().SetLight(Red);
    f.w().sequence().SetLight(LightColor(0));
    settle();
    QCOMPARE(spy.count(), 0);
    // Several changes in one event go out as one value.
    f.w().sequence().ShowCountdown(7, Green);
    // Three parts change here: the number with its colour, the lamp, and the letters to CD. The
    // one value expected below carries them all.
    f.w().sequence().SetLight(Green);
    f.w().sequence().ShowLetters(false);
    settle();
    QCOMPARE(sent(spy), QStringList{"green [  7] green CD | phase 0 idle ends-ab, next preparation AB"});
    // Choosing a mode is part of the value.
    f.w().OptSinTurnos->click();
    settle();
    // Only the mode differs from the value before; the number, lamp and letters set by hand stay.
    QCOMPARE(sent(spy), QStringList{"green [  7] green CD | phase 0 idle single, next preparation AB"});
}

void TestVisibleScoreboard::pauseAndContinue()
{
    WindowFixture f;
    f.configure("2", "5", "1");
    f.w().onCmdStartClick();
    // Two ticks count the preparation down as 2 and 1, and the third shows 5.
    f.ticks(3); // shooting, 5 in green
    settle();
    QSignalSpy spy(&f.w().sequence(), &Sequence::visibleChanged);
    // The request itself shows nothing; the next tick holds the pause.
    f.w().onCmdPauseClick();
    settle();
    QCOMPARE(spy.count(), 0);
    f.tick();
    settle();
    // The pause turns the lamp red but keeps the number and its colour, so the count can go on
    // from 5.
    QCOMPARE(sent(spy), QStringList{"red [  5] green AB | phase 2 paused ends-ab, next preparation CD"});
    f.w().onCmdPauseClick();
    settle();
    // Continuing takes effect in the click itself, with no tick between, and the number is still
    // 5.
    QCOMPARE(sent(spy), QStringList{"green [  5] green AB | phase 2 running ends-ab, next preparation CD"});
}

void TestVisibleScoreboard::finishShowsBannerAtOnce()
{
    WindowFixture f;
    f.configure("2", "5", "1");
    f.w().onCmdStartClick();
    // Stops at the last second of the preparation, with a yellow 1 showing.
    f.ticks(2);
    settle();
    QSignalSpy spy(&f.w().sequence(), &Sequence::visibleChanged);
    f.w().onCmdStopClick();
    settle();
    // Finish sends the banner and the idle run at once, while lamp, number and phase stay as they
    // were; the next tick puts back red 5 and phase 0.
    QCOMPARE(sent(spy), QStringList{"yellow [  1] yellow AB banner | phase 2 idle ends-ab, next preparation AB"});
    f.tick();
    settle();
    QCOMPARE(sent(spy), QStringList{"red [  5] red AB banner | phase 0 idle ends-ab, next preparation AB"});
    checkMatchesWidgets(f, "after the reset");
}

// The window needs a full QApplication, which this macro creates when widgets are linked in.
QTEST_MAIN(TestVisibleScoreboard)
#include "tst_visiblescoreboard.moc"
