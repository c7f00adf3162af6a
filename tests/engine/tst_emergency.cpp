// SPDX-License-Identifier: GPL-3.0-or-later
// The emergency stop with no window: the hall stops at once in any stage of
// an end, nothing advances while it is stopped, and it goes on with the same
// stage from the time left; what each command does meanwhile.
#include "support/sequencefixture.h"
#include "support/timelinetables.h"

#include <QTest>

using Mode = VisibleScoreboard::Mode;
// Checks the emergency stop on the bare sequence, by scripted timelines and by direct calls. A
// fixture starts an end with preparation 3, shooting 4 and warning 1, ticks are given by hand, and
// the same command that stops the hall lets it go on again. In between, the board, the stage and
// the time left must stay frozen, apart from a time set on purpose. With two pairs such an end
// takes 16 ticks: 1 to 3 prepare, 4 to 7 shoot, 8 changes over, 9 to 15 repeat this for the second
// pair and 16 closes. The tick counts in the tests rest on that. The metatype declarations let the
// enums serve as test data columns.
Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Command)

class TestEmergency : public QObject
{
    Q_OBJECT
private slots:
    void timelines_data();
    void timelines();
    void everyKindOfEnd_data();
    void everyKindOfEnd();
    void commandsWhileStopped_data();
    void commandsWhileStopped();
    void notOfferedWithoutAnEnd_data();
    void notOfferedWithoutAnEnd();
    void nothingAdvancesWhileStopped();
    void timeLeft_data();
    void timeLeft();
    void timeLeftOnlyWhileStoppedAndInRange();
    void timeLeftDuringAPause();
    void endClosingMeanwhileEndsTheStop();
    void seriesHoldsNothingUp();
};

namespace {

// The alarm: eight pips 200 ms apart, none of them holding the thread.
#define ALARM "alarm@0 alarm@200 alarm@400 alarm@600 alarm@800 alarm@1000 alarm@1200 alarm@1400"

// The first ticks of a standard end with preparation 3, shooting 4, warning 1.
#define PREPARATION_3 {"tick", "yellow [  3] yellow AB", "beep@0 beep@500", 1}
// Steps without a sound carry an empty text, so an unexpected beep fails the timeline as well.
#define PREPARATION_2 {"tick", "yellow [  2] yellow AB", "", 1}
// The last number already turns to 2 here: the sequence has moved on to shooting while the board
// still shows the preparation's last second.
#define PREPARATION_1 {"tick", "yellow [  1] yellow AB", "", 2}
#define SHOOTING_4 {"tick", "green [  4] green AB", "beep@0", 2}

// A screen reads as lamp, number, number colour and letters, with STOP while the hall is stopped.
// A leading minus marks a command that must be refused and change nothing. The stop comes at 2 and
// the first tick after it shows 1, so no second is lost or gained.
const QList<TimelineStep> inPreparation = {
    PREPARATION_3,
    PREPARATION_2,
    {"emergency", "red [  2] red AB STOP", ALARM, 1},
    {"tick", "red [  2] red AB STOP", "", 1},
    {"tick", "red [  2] red AB STOP", "", 1},
    {"-pause", "red [  2] red AB STOP", "", 1},
    {"-next", "red [  2] red AB STOP", "", 1},
    {"-start", "red [  2] red AB STOP", "", 1},
    {"-pickup", "red [  2] red AB STOP", "", 1},
    {"tick", "red [  2] red AB STOP", "", 1},
    {"emergency", "yellow [  2] yellow AB", "beep@0", 1},
    PREPARATION_1,
    SHOOTING_4,
};

// Stops in three places: under the green lamp, inside the warning, and at the change-over, where
// the lamp is red but the number yellow. Going on must bring back lamp and number colour
// separately, since they can differ.
const QList<TimelineStep> inShooting = {
    PREPARATION_3,
    PREPARATION_2,
    PREPARATION_1,
    SHOOTING_4,
    {"tick", "green [  3] green AB", "", 2},
    {"emergency", "red [  3] red AB STOP", ALARM, 2},
    {"tick", "red [  3] red AB STOP", "", 2},
    {"emergency", "green [  3] green AB", "beep@0", 2},
    {"tick", "green [  2] green AB", "", 2},
    {"tick", "yellow [  1] yellow AB", "", 2},
    {"emergency", "red [  1] red AB STOP", ALARM, 2},
    {"emergency", "yellow [  1] yellow AB", "beep@0", 2},
    {"tick", "red [  0] yellow AB", "beep@0", 3},
    // Between the two pairs' turns: the change-over has run, nothing counts.
    {"emergency", "red [  0] red AB STOP", ALARM, 3},
    {"tick", "red [  0] red AB STOP", "", 3},
    {"emergency", "red [  0] yellow AB", "beep@0", 3},
    {"tick", "yellow [  3] yellow CD", "beep@0 beep@500", 3},
};

// A pause takes hold at the tick after it is asked for. A stop given inside it must not end it:
// going on returns to the pause, and a second pause command is still needed before 4 counts down
// to 3.
const QList<TimelineStep> duringAPause = {
    PREPARATION_3,
    PREPARATION_2,
    PREPARATION_1,
    SHOOTING_4,
    {"pause", "green [  4] green AB", "", 2},
    {"tick", "red [  4] green AB", "beep1@0", 2},
    {"emergency", "red [  4] red AB STOP", ALARM, 2},
    {"tick", "red [  4] red AB STOP", "", 2},
    {"-pause", "red [  4] red AB STOP", "", 2},
    // Back to the pause it was given in: the lamp stays red.
    {"emergency", "red [  4] green AB", "beep@0", 2},
    {"tick", "red [  4] green AB", "", 2},
    {"pause", "green [  4] green AB", "beep@0", 2},
    {"tick", "green [  3] green AB", "", 2},
};

// Here the stop falls between asking for a pause and the tick that would begin it. The request is
// kept through the stop, unlike a pending Next, which the stop drops.
const QList<TimelineStep> duringARequestedPause = {
    PREPARATION_3,
    PREPARATION_2,
    PREPARATION_1,
    SHOOTING_4,
    {"pause", "green [  4] green AB", "", 2},
    {"emergency", "red [  4] red AB STOP", ALARM, 2},
    {"tick", "red [  4] red AB STOP", "", 2},
    {"emergency", "green [  4] green AB", "beep@0", 2},
    // The pause asked for before the stop comes at the next tick.
    {"tick", "red [  4] green AB", "beep1@0", 2},
    {"pause", "green [  4] green AB", "beep@0", 2},
};

// Stops one end three times and then runs it to its close, to show that repeated stops leave
// nothing behind. The last row checks that the emergency is refused again once the end is over.
const QList<TimelineStep> twiceThenResumeAndFinish = {
    PREPARATION_3,
    {"emergency", "red [  3] red AB STOP", ALARM, 1},
    {"emergency", "yellow [  3] yellow AB", "beep@0", 1},
    PREPARATION_2,
    PREPARATION_1,
    // Stopped on the preparation's last second, the shooting not yet begun.
    {"emergency", "red [  1] red AB STOP", ALARM, 2},
    {"emergency", "yellow [  1] yellow AB", "beep@0", 2},
    SHOOTING_4,
    {"tick", "green [  3] green AB", "", 2},
    {"tick", "green [  2] green AB", "", 2},
    {"tick", "yellow [  1] yellow AB", "", 2},
    {"tick", "red [  0] yellow AB", "beep@0", 3},
    {"tick", "yellow [  3] yellow CD", "beep@0 beep@500", 3},
    {"tick", "yellow [  2] yellow CD", "", 3},
    {"tick", "yellow [  1] yellow CD", "", 4},
    {"tick", "green [  4] green CD", "beep@0", 4},
    {"emergency", "red [  4] red CD STOP", ALARM, 4},
    {"emergency", "green [  4] green CD", "beep@0", 4},
    {"tick", "green [  3] green CD", "", 4},
    {"tick", "green [  2] green CD", "", 4},
    {"tick", "yellow [  1] yellow CD", "", 4},
    {"tick", "red [  4] red CD", "beep@0", 5},
    {"-emergency", "red [  4] red CD", "", 5},
};

// Finish is the one other way out of a stop. It takes STOP off the board at once, but the beep and
// the return to stage 0 wait for the next tick.
const QList<TimelineStep> finishedWhileStopped = {
    PREPARATION_3,
    PREPARATION_2,
    PREPARATION_1,
    SHOOTING_4,
    {"emergency", "red [  4] red AB STOP", ALARM, 2},
    {"finish", "red [  4] red AB", "", 2},
    {"tick", "red [  4] red AB", "beep@0", 0},
    {"-emergency", "red [  4] red AB", "", 0},
};

// Mode and times are set before start() so that the end runs with them. Starting shows no time
// yet; the first tick brings up preparation 3.
SequenceFixture *started(SequenceFixture &f, Mode mode = Mode::EndsAB)
{
    f.choose(mode);
    f.configure("3", "4", "1");
    f.s().start();
    return &f;
}

} // namespace

// The flag says whether the end is over after the last row; the other timelines break off while it
// is still running.
void TestEmergency::timelines_data()
{
    QTest::addColumn<QList<TimelineStep>>("rows");
    QTest::addColumn<bool>("idleAtTheEnd");
    QTest::newRow("in preparation") << inPreparation << false;
    QTest::newRow("in shooting, and between the pairs") << inShooting << false;
    QTest::newRow("during a pause") << duringAPause << false;
    QTest::newRow("during a requested pause") << duringARequestedPause << false;
    QTest::newRow("twice, then resumed and run out") << twiceThenResumeAndFinish << true;
    QTest::newRow("finished while stopped") << finishedWhileStopped << true;
}

void TestEmergency::timelines()
{
    QFETCH(QList<TimelineStep>, rows);
    QFETCH(bool, idleAtTheEnd);
    SequenceFixture f;
    started(f);
    checkSteps(f, rows);
    QVERIFY(!f.s().inEmergency());
    // Compared as two booleans, so a timeline that should still be running fails too if the
    // sequence has gone idle.
    QCOMPARE(f.s().offered() == Sequence::CommandSet::Idle, idleAtTheEnd);
}

void TestEmergency::everyKindOfEnd_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::newRow("AB") << Mode::EndsAB;
    QTest::newRow("CD") << Mode::EndsCD;
    QTest::newRow("without ends") << Mode::Single;
    QTest::newRow("warm-up") << Mode::Warmup;
}

// Runs two sequences side by side and stops one of them after every tick. The stopped one must
// match the undisturbed one each time it goes on.
void TestEmergency::everyKindOfEnd()
{
    // Each kind stops and goes on alike, and its end then runs as ever.
    QFETCH(Mode, mode);
    SequenceFixture plain;
    started(plain, mode);
    SequenceFixture stopped;
    started(stopped, mode);
    // Twenty ticks outlast the 16 of the longest end here, so the last rounds also cover the
    // refusal once the end is over.
    for (int tick = 1; tick <= 20; ++tick) {
        plain.tick();
        stopped.tick();
        const QString before = stopped.screen();
        // The emergency must be accepted exactly while an end runs. It does not matter which side
        // is evaluated first: an accepted stop swaps one non-idle command set for another, and a
        // refused one leaves the idle set in place.
        QVERIFY(stopped.perform(Command::Emergency) == (stopped.s().offered() != Sequence::CommandSet::Idle));
        if (!stopped.s().inEmergency())
            continue;
        // These ticks go to the stopped sequence alone. The two stay in step because ticks during
        // a stop do not count.
        stopped.ticks(3);
        QVERIFY(stopped.screen().endsWith(QLatin1String(" STOP")));
        QVERIFY(stopped.perform(Command::Emergency));
        QCOMPARE(stopped.screen(), before);
        QCOMPARE(stopped.state().phase, plain.state().phase);
        QCOMPARE(stopped.state().shootSeconds, plain.state().shootSeconds);
        QCOMPARE(stopped.state().prepSeconds, plain.state().prepSeconds);
    }
    // The end must also close alike, leaving the same rotation for the next one.
    QCOMPARE(stopped.state().running, plain.state().running);
    QCOMPARE(stopped.state().swapOrder, plain.state().swapOrder);
}

void TestEmergency::commandsWhileStopped_data()
{
    // What each command does while the hall is stopped, as the README's table
    // says: the command, whether it is offered, the screen right after it and
    // after the next tick, and what they sound.
    QTest::addColumn<bool>("inPause");
    QTest::addColumn<Command>("command");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QString>("nextTick");
    const QString frozen = QStringLiteral("red [  3] red AB STOP");
    // Seven commands, each given in both situations, make 14 rows.
    for (bool inPause : {false, true}) {
        const char *when = inPause ? "given in a pause" : "given while shooting";
        for (Command refused : {Command::Start, Command::Pause, Command::Next, Command::PickUp, Command::Config})
            QTest::addRow("%s, %s", commandName(refused).data(), when)
                << inPause << refused << false << frozen << "" << frozen;
        // Right after finish the board keeps the 3 it was stopped at; the next tick puts back the
        // configured 4.
        QTest::addRow("finish, %s", when) << inPause << Command::Finish << true << "red [  3] red AB" << ""
                                          << "red [  4] red AB";
        // A second emergency goes back to where the stop was given: in a pause the lamp stays red
        // and the 3 stands still, otherwise the lamp turns green and the next tick shows 2.
        QTest::addRow("emergency, %s", when)
            << inPause << Command::Emergency << true
            << (inPause ? "red [  3] green AB" : "green [  3] green AB") << "beep@0"
            << (inPause ? "red [  3] green AB" : "green [  2] green AB");
    }
}

void TestEmergency::commandsWhileStopped()
{
    QFETCH(bool, inPause);
    QFETCH(Command, command);
    QFETCH(bool, offered);
    QFETCH(QString, after);
    QFETCH(QString, heard);
    QFETCH(QString, nextTick);
    SequenceFixture f;
    started(f);
    f.ticks(5); // shooting shows 3
    // The tick is needed for the pause to take hold, and it does not count down, so both
    // situations are stopped at 3.
    if (inPause) {
        f.s().pause();
        f.tick();
    }
    QVERIFY(f.perform(Command::Emergency));
    // Empties the record of the alarm, so that what is compared below comes from the tested
    // command.
    f.heard();
    QCOMPARE(f.s().offered(), Sequence::CommandSet::Emergency);
    QCOMPARE(f.s().isOffered(command), offered);
    const bool performed = f.perform(command);
    QCOMPARE(performed, offered && command != Command::Config);
    QCOMPARE(f.screen(), after);
    QCOMPARE(f.heard(), heard);
    f.tick();
    QCOMPARE(f.screen(), nextTick);
}

// Three states with no end to stop: never started, run out (40 ticks are far more than 16), and
// finished with the tick that carries it out still to come.
void TestEmergency::notOfferedWithoutAnEnd_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("finished");
    QTest::newRow("idle") << 0 << false;
    QTest::newRow("end over") << 40 << false;
    QTest::newRow("stop pending") << 2 << true;
}

void TestEmergency::notOfferedWithoutAnEnd()
{
    QFETCH(int, ticks);
    QFETCH(bool, finished);
    SequenceFixture f;
    f.configure("3", "4", "1");
    if (ticks > 0) {
        f.s().start();
        f.ticks(ticks);
    }
    if (finished)
        f.s().finish();
    const QString screen = f.screen();
    const SequenceState before = f.state();
    QVERIFY(!f.s().isOffered(Command::Emergency));
    QVERIFY(!f.perform(Command::Emergency));
    QCOMPARE(f.screen(), screen);
    // The record still holds the end's own beeps, so the test looks for the alarm in it and does
    // not expect silence.
    QCOMPARE(f.heard().contains(QLatin1String("alarm")), false);
    QCOMPARE(f.state().phase, before.phase);
    QVERIFY(!f.s().inEmergency());
}

void TestEmergency::nothingAdvancesWhileStopped()
{
    SequenceFixture f;
    started(f);
    f.ticks(5);
    f.s().next(); // a Next the tick has not acted on yet is dropped by the stop
    QVERIFY(f.perform(Command::Emergency));
    const SequenceState stopped = f.state();
    QCOMPARE(stopped.advanceRequested, qint16(0));
    const VisibleScoreboard shown = f.s().visible();
    f.heard();
    // Six hundred ticks would run the whole end many times over, so any count that crept on would
    // show.
    f.ticks(600);
    QCOMPARE(f.heard(), QString());
    QCOMPARE(f.s().visible(), shown);
    QCOMPARE(f.state().shootSeconds, stopped.shootSeconds);
    QCOMPARE(f.state().phase, stopped.phase);
    QCOMPARE(f.state().pauseState, stopped.pauseState);
}

void TestEmergency::timeLeft_data()
{
    // Preparation 3, shooting 4, warning 1: ticks before the stop, the time
    // left it offers, the time set, the screen once resumed and a tick later.
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("resumed");
    QTest::addColumn<QString>("nextTick");
    QTest::newRow("preparation") << 1 << 3 << 5 << "yellow [  5] yellow AB" << "yellow [  4] yellow AB";
    // At this point the stage has already moved on to shooting, yet the time set belongs to the
    // preparation: 2 must show in yellow and then count to 1, not jump to green.
    QTest::newRow("preparation's last second, longer")
        << 3 << 1 << 2 << "yellow [  2] yellow AB" << "yellow [  1] yellow AB";
    // The opposite case: cutting 3 to 1 must make this the preparation's last second, so the very
    // next tick starts shooting at 4.
    QTest::newRow("preparation cut to its last second")
        << 1 << 3 << 1 << "yellow [  1] yellow AB" << "green [  4] green AB";
    QTest::newRow("shooting, 40 s an arrow") << 4 << 4 << 40 << "green [ 40] green AB" << "green [ 39] green AB";
    // The lamp follows the time set and not the one it was stopped with: 3 is above the warning of
    // 1, so yellow turns back to green.
    QTest::newRow("shooting, out of its warning")
        << 7 << 1 << 3 << "green [  3] green AB" << "green [  2] green AB";
    QTest::newRow("shooting, into its warning") << 4 << 4 << 1 << "yellow [  1] yellow AB" << "red [  0] yellow AB";
    QTest::newRow("second preparation") << 9 << 3 << 9 << "yellow [  9] yellow CD" << "yellow [  8] yellow CD";
    QTest::newRow("second shooting") << 12 << 4 << 999 << "green [999] green CD" << "green [998] green CD";
}

void TestEmergency::timeLeft()
{
    QFETCH(int, ticks);
    QFETCH(int, left);
    QFETCH(int, set);
    QFETCH(QString, resumed);
    QFETCH(QString, nextTick);
    SequenceFixture f;
    started(f);
    f.ticks(ticks);
    QVERIFY(f.perform(Command::Emergency));
    QCOMPARE(f.s().timeLeft(), std::optional<qint16>(qint16(left)));
    QVERIFY(f.s().setTimeLeft(qint16(set)));
    QCOMPARE(f.s().timeLeft(), std::optional<qint16>(qint16(set)));
    // The new time shows at once on the stopped board. The letters are the last two characters of
    // the resumed screen, so a set time of 5 gives "red [  5] red AB STOP".
    QCOMPARE(f.screen(), QStringLiteral("red [%1] red %2 STOP")
                             .arg(Sequence::NumberText(qint16(set)), resumed.right(2)));
    f.heard();
    QVERIFY(f.perform(Command::Emergency));
    QCOMPARE(f.screen(), resumed);
    QCOMPARE(f.heard(), QStringLiteral("beep@0"));
    f.tick();
    QCOMPARE(f.screen(), nextTick);
}

// Goes through the moments at which there is no time to set: before the first tick, while running
// and at the change-over. Both calls must agree there, one giving no value and the other returning
// false.
void TestEmergency::timeLeftOnlyWhileStoppedAndInRange()
{
    SequenceFixture f;
    started(f);
    QVERIFY(f.perform(Command::Emergency)); // before the end's first tick: nothing counts yet
    QCOMPARE(f.s().timeLeft(), std::nullopt);
    QVERIFY(!f.s().setTimeLeft(10));
    QVERIFY(f.perform(Command::Emergency));
    f.ticks(4);
    QCOMPARE(f.s().timeLeft(), std::nullopt); // running: nothing to set
    QVERIFY(!f.s().setTimeLeft(10));
    f.ticks(4); // the change-over has run: between the pairs nothing counts
    QVERIFY(f.perform(Command::Emergency));
    QCOMPARE(f.s().timeLeft(), std::nullopt);
    QVERIFY(f.perform(Command::Emergency));
    // The ninth tick begins the second pair's preparation, so there is a time to offer again.
    f.tick();
    QVERIFY(f.perform(Command::Emergency));
    QCOMPARE(f.s().timeLeft(), std::optional<qint16>(3));
    // Times from 1 to 999 can be set, 999 being the most three digits show. A refused value must
    // leave the 3 in place, both in the state and on the board.
    for (qint16 refused : {qint16(0), qint16(-5), qint16(1000)})
        QVERIFY(!f.s().setTimeLeft(refused));
    QCOMPARE(f.s().timeLeft(), std::optional<qint16>(3));
    QCOMPARE(f.screen(), QStringLiteral("red [  3] red CD STOP"));
}

// Sets a time inside a pause that itself began in the warning. The number turns green as soon as
// the hall goes on, while the lamp stays red until the pause is lifted.
void TestEmergency::timeLeftDuringAPause()
{
    SequenceFixture f;
    started(f);
    f.ticks(7); // shooting shows 1, yellow, within its warning
    f.s().pause();
    f.tick();
    QVERIFY(f.perform(Command::Emergency));
    QVERIFY(f.s().setTimeLeft(40));
    QVERIFY(f.perform(Command::Emergency));
    QCOMPARE(f.screen(), QStringLiteral("red [ 40] green AB")); // back to the pause
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("red [ 40] green AB"));
    f.s().pause(); // the lamp the set time calls for, not the one lit before
    QCOMPARE(f.screen(), QStringLiteral("green [ 40] green AB"));
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("green [ 39] green AB"));
}

void TestEmergency::endClosingMeanwhileEndsTheStop()
{
    // A stop handled while the closing step lets events run comes too late:
    // the end closes as ever and the stop ends with it.
    SequenceFixture f;
    started(f);
    f.ticks(15);
    QCOMPARE(f.screen(), QStringLiteral("yellow [  1] yellow CD"));
    // The hook gives the command from inside the tick, while the closing step is at work. The
    // command itself still reports success; the checks after the tick show that the close wins. A
    // failing QVERIFY here leaves just the lambda, but the test is still recorded as failed.
    f.atPendingEvents(2, [&f] { QVERIFY(f.perform(Command::Emergency)); });
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("red [  4] red CD"));
    QVERIFY(!f.s().inEmergency());
    QCOMPARE(f.s().offered(), Sequence::CommandSet::Idle);
    // The board is checked apart from the sequence's own flag, since a STOP left showing on an
    // idle sequence could not be lifted by another emergency, which is refused then.
    QVERIFY(!f.s().visible().emergency);
}

void TestEmergency::seriesHoldsNothingUp()
{
    SequenceFixture f;
    started(f);
    f.ticks(4);
    QList<SoundSignal> announced;
    // Collects the signals as they are sent. The alarm must be announced as one signal, not eight,
    // and going on as a single beep.
    QObject::connect(&f.s(), &Sequence::soundSignalled, [&announced](SoundSignal s) { announced << s; });
    const qint64 before = f.nowMs();
    QVERIFY(f.perform(Command::Emergency));
    QCOMPARE(f.nowMs(), before); // the pips are timed, not waited for
    QVERIFY(f.perform(Command::Emergency));
    QCOMPARE(announced, QList<SoundSignal>({SoundSignal::Emergency, SoundSignal::BeepOnce}));
    QCOMPARE(describe(f.s().visible()).contains(QLatin1String("STOP")), false);
}

// The guiless main sets up a QCoreApplication without a display, so the sequence has to work with
// no widgets at all.
QTEST_GUILESS_MAIN(TestEmergency)
#include "tst_emergency.moc"
