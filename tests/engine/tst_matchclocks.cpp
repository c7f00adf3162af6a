// SPDX-License-Identifier: GPL-3.0-or-later
// An alternating match's two clocks with no window: whose turn it is, what
// each clock shows, the arrows shot and lost, and what the hall hears, step
// by step through the operator's commands and the ticks.
#include "engine/matchclocks.h"

#include <QTest>

namespace {

// One step: an operator's event, then the clocks as the audience reads them
// and the signals the step gave. Events: "start", "tick", "switch@MS",
// "finish", "hold", "release", "release=SECONDS", "first=L" or "first=R";
// a leading '-' says the event must be refused.
struct Step {
    // Events are matched by exact text or prefix in act(). The leading '-' is only run()'s mark
    // for an expected refusal and is cut off before act() sees it.
    const char *event;
    const char *clocks; // phase | side clock shot+lost (">" marks the turn)
    const char *heard;
};

// A small individual format: walk-up 2 s, 3 s an arrow, 2 arrows a side, 2 ends.
MatchFormat individual()
{
    // Starting from the built-in format keeps the fields not set here: alternating play, one arrow
    // a turn, and no time carried over between turns. The optional is dereferenced unchecked, so
    // the word must be one matchFormat() knows.
    MatchFormat f = *matchFormat(QStringLiteral("individual"));
    f.walkUpSeconds = 2;
    f.clockSeconds = 3;
    f.arrowsPerSide = 2;
    f.mostEnds = 2;
    return f;
}

// A small team format: walk-up 1 s, one clock of 5 s for 4 arrows, 2 a turn.
MatchFormat team()
{
    // Carrying time over within the end comes from the built-in team format. With 4 arrows and 2 a
    // turn, each side needs two turns to finish an end.
    MatchFormat f = *matchFormat(QStringLiteral("team"));
    f.walkUpSeconds = 1;
    f.clockSeconds = 5;
    f.arrowsPerSide = 4;
    f.arrowsPerTurn = 2;
    return f;
}

// Gives one side's part of the step text: ">L 2 1+0" is the left side at its turn, 2 s left, one
// arrow shot and none lost.
QString side(const MatchClocks &c, MatchSide s, char name)
{
    // In the ready, walk-up and closed phases the expected texts mark neither side, so turn() must
    // then compare unequal to both.
    const bool turn = c.turn() == s;
    return QStringLiteral("%1%2 %3 %4+%5")
        .arg(turn ? QStringLiteral(">") : QString())
        .arg(QLatin1Char(name))
        .arg(c.secondsLeft(s))
        .arg(c.arrowsShot(s))
        .arg(c.arrowsLost(s));
}

// Joins all visible state into one string, so a step fails on any change it didn't expect, on the
// waiting side as well as on the one shooting.
QString describe(const MatchClocks &c)
{
    QString phase;
    switch (c.phase()) {
    case MatchPhase::Ready:
        phase = QStringLiteral("ready");
        break;
    case MatchPhase::WalkUp:
        phase = QStringLiteral("walk %1").arg(c.walkUpLeft());
        break;
    case MatchPhase::Shooting:
        phase = QStringLiteral("shoot");
        break;
    case MatchPhase::Closed:
        phase = QStringLiteral("closed");
        break;
    }
    // A hold is added to the phase instead of replacing it, because the clocks must stay in the
    // phase they were stopped in: "walk 2 held" goes on as "walk 2".
    if (c.held())
        phase += QStringLiteral(" held");
    return QStringLiteral("%1 | %2 | %3")
        .arg(phase, side(c, MatchSide::Left, 'L'), side(c, MatchSide::Right, 'R'));
}

// Signals are joined in the order they were given, so "walkup start" also checks their order.
// Taking them must empty the clocks' list, or the "walkup" of a first step would be heard again at
// the tick after it.
QString heard(MatchClocks &c)
{
    QStringList words;
    for (const MatchSignal signal : c.takeSignals()) {
        switch (signal) {
        case MatchSignal::WalkUp:
            words << QStringLiteral("walkup");
            break;
        case MatchSignal::Start:
            words << QStringLiteral("start");
            break;
        case MatchSignal::TimeOut:
            words << QStringLiteral("timeout");
            break;
        case MatchSignal::EndClosed:
            words << QStringLiteral("closed");
            break;
        }
    }
    return words.join(QLatin1Char(' '));
}

// Returns whether the clocks took the event. A tick can't be refused and always gives true, so
// "-tick" would fail in run().
bool act(MatchClocks &c, QByteArray event)
{
    if (event == "start")
        return c.startEnd();
    if (event == "tick") {
        c.tick();
        return true;
    }
    // Skips the 7 characters of "switch@" and passes the rest as the time of the press in
    // milliseconds. Ticks carry no time of their own, so these times matter only in relation to
    // other switches.
    if (event.startsWith("switch@"))
        return c.switchTurn(event.mid(7).toLongLong());
    if (event == "finish")
        return c.finish();
    if (event == "hold")
        return c.hold();
    if (event == "release")
        return c.release();
    // The number after the 8 characters of "release=" is the time to go on from, in seconds. It
    // must fit a qint16, since the cast would change a larger one before the clocks could judge
    // it.
    if (event.startsWith("release="))
        return c.release(static_cast<qint16>(event.mid(8).toInt()));
    if (event.startsWith("first="))
        return c.chooseFirstSide(event.endsWith('R') ? MatchSide::Right : MatchSide::Left);
    // Ends the whole test program, so that a misspelt event can't pass for a refusal in a step
    // with a leading '-'.
    qFatal("unknown event %s", event.constData());
}

// A failing QVERIFY2 returns from this function only, not from the test that called it. The steps
// after the failure are skipped, since they build on the state it left, but code placed after a
// call to run() would still be executed.
void run(MatchClocks &c, const QList<Step> &steps)
{
    int n = 1;
    for (const Step &step : steps) {
        QByteArray event(step.event);
        const bool refused = event.startsWith('-');
        if (refused)
            event = event.mid(1);
        // Built once ahead of the checks, because n++ must run once a step while three messages
        // use the text. It keeps the '-' of the event as written in the table.
        const QByteArray where = "step " + QByteArray::number(n++) + " (" + step.event + ")";
        // Equal to "taken when it should be taken, refused when it should be refused": false !=
        // true passes for a refusal, true != false for an accepted event.
        QVERIFY2(act(c, event) != refused, where + (refused ? " was taken" : " was refused"));
        // Read after refused events too, which proves that a refusal left the clocks as they were.
        const QString seen = describe(c);
        QVERIFY2(seen == QLatin1String(step.clocks), where + ": " + seen.toUtf8());
        // Must be done at each step, even where silence is expected, or a signal would be counted
        // against the step after it.
        const QString sounds = heard(c);
        QVERIFY2(sounds == QLatin1String(step.heard), where + ": heard " + sounds.toUtf8());
    }
}

} // namespace

// Lets the test tables store these types in their columns. The macro has to stand outside the
// namespace and after the full definitions of the types.
Q_DECLARE_METATYPE(MatchFormat)
Q_DECLARE_METATYPE(QList<Step>)

class TestMatchClocks : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds a table by its name: the slot ending in _data fills the rows, then the slot
    // without the ending runs once for each row.
    void timelines_data();
    void timelines();
    void builtInFormats_data();
    void builtInFormats();
    void formatLimits_data();
    void formatLimits();
};

void TestMatchClocks::timelines_data()
{
    QTest::addColumn<MatchFormat>("format");
    QTest::addColumn<QList<Step>>("steps");

    // The opening of an individual end: the walk-up, then the left side's clock.
    const QList<Step> opening = {
        { "start", "walk 2 | L 3 0+0 | R 3 0+0", "walkup" },
        { "tick", "walk 1 | L 3 0+0 | R 3 0+0", "" },
        { "tick", "shoot | >L 3 0+0 | R 3 0+0", "start" },
    };

    // Left stops at 2 s but reads 3 once it waits, as each arrow has its own clock. The fourth
    // switch makes it 2 arrows of 2 on both sides and closes the end. The last one comes 2000 ms
    // after it, so it is refused because the end is closed and not as a double press.
    QTest::newRow(
        "individual: one arrow each in turn, the waiting side shows its next arrow's time")
        << individual()
        << (opening
               + QList<Step> {
                   { "tick", "shoot | >L 2 0+0 | R 3 0+0", "" },
                   { "switch@1000", "shoot | L 3 1+0 | >R 3 0+0", "" },
                   { "tick", "shoot | L 3 1+0 | >R 2 0+0", "" },
                   { "tick", "shoot | L 3 1+0 | >R 1 0+0", "" },
                   { "switch@5000", "shoot | >L 3 1+0 | R 3 1+0", "" },
                   { "switch@7000", "shoot | L 3 2+0 | >R 3 1+0", "" },
                   { "switch@9000", "closed | L 3 2+0 | R 3 2+0", "closed" },
                   { "tick", "closed | L 3 2+0 | R 3 2+0", "" },
                   { "-switch@11000", "closed | L 3 2+0 | R 3 2+0", "" },
               });

    // Left switches at a count of 1 and gets its arrow. Right lets the count go 3, 2, 1 and on to
    // 0: that same tick books the loss, passes the turn and puts Right's clock back to 3 for its
    // second arrow, so a 0 is never seen here.
    QTest::newRow("a switch in the last second counts as shot; at 0 the arrow is lost")
        << individual()
        << (opening
               + QList<Step> {
                   { "tick", "shoot | >L 2 0+0 | R 3 0+0", "" },
                   { "tick", "shoot | >L 1 0+0 | R 3 0+0", "" },
                   { "switch@1000", "shoot | L 3 1+0 | >R 3 0+0", "" },
                   { "tick", "shoot | L 3 1+0 | >R 2 0+0", "" },
                   { "tick", "shoot | L 3 1+0 | >R 1 0+0", "" },
                   { "tick", "shoot | >L 3 1+0 | R 3 0+1", "timeout" },
               });

    // The second is measured from the last switch that counted, at 10000. Presses 400 and 999 ms
    // later are refused, and one exactly 1000 ms later is taken although it follows the refused
    // press by 1 ms. Measuring from refused presses would make the last step fail.
    QTest::newRow("a switch pressed twice within a second, from any source, counts once")
        << individual()
        << (opening
               + QList<Step> {
                   { "switch@10000", "shoot | L 3 1+0 | >R 3 0+0", "" },
                   { "-switch@10400", "shoot | L 3 1+0 | >R 3 0+0", "" },
                   { "-switch@10999", "shoot | L 3 1+0 | >R 3 0+0", "" },
                   { "switch@11000", "shoot | >L 3 1+0 | R 3 1+0", "" },
               });

    // Lost arrows use up a side's share as shot ones do: Left at 1+1 has none of its 2 left. With
    // no next arrow to show a time for, a side keeps the count it stopped at, 0 for Left and 2 for
    // Right.
    QTest::newRow("a side out of arrows: the other shoots its own alone, a fresh clock an arrow")
        << individual()
        << (opening
               + QList<Step> {
                   { "switch@1000", "shoot | L 3 1+0 | >R 3 0+0", "" },
                   { "switch@3000", "shoot | >L 3 1+0 | R 3 1+0", "" },
                   { "tick", "shoot | >L 2 1+0 | R 3 1+0", "" },
                   { "tick", "shoot | >L 1 1+0 | R 3 1+0", "" },
                   { "tick", "shoot | L 0 1+1 | >R 3 1+0", "timeout" },
                   { "tick", "shoot | L 0 1+1 | >R 2 1+0", "" },
                   { "switch@9000", "closed | L 0 1+1 | R 2 2+0", "closed" },
               });

    // The refused switch is the first in this timeline, so only the hold can be the reason. A
    // release with a time out of range is refused and leaves the hold in place; release=3 then
    // lifts the count of the side at its turn from 2 to 3 and starts it.
    QTest::newRow("the stop freezes both clocks, refuses switches, and resumes from a set time")
        << individual()
        << (opening
               + QList<Step> {
                   { "tick", "shoot | >L 2 0+0 | R 3 0+0", "" },
                   { "hold", "shoot held | >L 2 0+0 | R 3 0+0", "" },
                   { "tick", "shoot held | >L 2 0+0 | R 3 0+0", "" },
                   { "-switch@4000", "shoot held | >L 2 0+0 | R 3 0+0", "" },
                   { "-hold", "shoot held | >L 2 0+0 | R 3 0+0", "" },
                   { "-release=1000", "shoot held | >L 2 0+0 | R 3 0+0", "" },
                   { "release=3", "shoot | >L 3 0+0 | R 3 0+0", "" },
                   { "tick", "shoot | >L 2 0+0 | R 3 0+0", "" },
                   { "-release", "shoot | >L 2 0+0 | R 3 0+0", "" },
               });

    // The tick during the hold is taken but uses up no second: the walk-up stands at 2 before and
    // after it, and reaches 1 only at the first tick after the release.
    QTest::newRow("held in the walk-up, resumed as it was")
        << individual()
        << QList<Step> {
               { "start", "walk 2 | L 3 0+0 | R 3 0+0", "walkup" },
               { "hold", "walk 2 held | L 3 0+0 | R 3 0+0", "" },
               { "tick", "walk 2 held | L 3 0+0 | R 3 0+0", "" },
               { "release", "walk 2 | L 3 0+0 | R 3 0+0", "" },
               { "tick", "walk 1 | L 3 0+0 | R 3 0+0", "" },
           };

    // Finishing early counts the unshot arrows neither as shot nor as lost, so both sides stay at
    // 0+0. The first side may be chosen once the end is closed but not while shooting. Two ends
    // are the most for this format, hence the refused start after the second close.
    QTest::newRow("a set closed, the next one started by the other side, then the match is over")
        << individual()
        << (opening
               + QList<Step> {
                   { "-first=R", "shoot | >L 3 0+0 | R 3 0+0", "" },
                   { "finish", "closed | L 3 0+0 | R 3 0+0", "closed" },
                   { "-finish", "closed | L 3 0+0 | R 3 0+0", "" },
                   { "first=R", "closed | L 3 0+0 | R 3 0+0", "" },
                   { "start", "walk 2 | L 3 0+0 | R 3 0+0", "walkup" },
                   { "tick", "walk 1 | L 3 0+0 | R 3 0+0", "" },
                   { "tick", "shoot | L 3 0+0 | >R 3 0+0", "start" },
                   { "switch@1000", "shoot | >L 3 0+0 | R 3 1+0", "" },
                   { "finish", "closed | L 3 0+0 | R 3 1+0", "closed" },
                   { "-start", "closed | L 3 0+0 | R 3 1+0", "" },
               });

    // One switch books the whole turn of 2 arrows. Left goes from 5 to 3, keeps 3 while Right
    // shoots, and counts on from there to 2 in its second turn.
    QTest::newRow("team: one clock a side for the end, what is left carries over between turns")
        << team()
        << QList<Step> {
               { "start", "walk 1 | L 5 0+0 | R 5 0+0", "walkup" },
               { "tick", "shoot | >L 5 0+0 | R 5 0+0", "start" },
               { "tick", "shoot | >L 4 0+0 | R 5 0+0", "" },
               { "tick", "shoot | >L 3 0+0 | R 5 0+0", "" },
               { "switch@1000", "shoot | L 3 2+0 | >R 5 0+0", "" },
               { "tick", "shoot | L 3 2+0 | >R 4 0+0", "" },
               { "switch@3000", "shoot | >L 3 2+0 | R 4 2+0", "" },
               { "tick", "shoot | >L 2 2+0 | R 4 2+0", "" },
               { "switch@5000", "shoot | L 2 4+0 | >R 4 2+0", "" },
               { "switch@7000", "closed | L 2 4+0 | R 4 4+0", "closed" },
           };

    // Right's five ticks take it from 5 to 0 with nothing shot, and all 4 arrows are lost at once,
    // not just the 2 of the turn. Left then has 2 arrows to go and its own untouched 5 s.
    QTest::newRow(
        "team: a clock run out loses the side's arrows left; the other shoots on its own time")
        << team()
        << QList<Step> {
               { "start", "walk 1 | L 5 0+0 | R 5 0+0", "walkup" },
               { "tick", "shoot | >L 5 0+0 | R 5 0+0", "start" },
               { "switch@1000", "shoot | L 5 2+0 | >R 5 0+0", "" },
               { "tick", "shoot | L 5 2+0 | >R 4 0+0", "" },
               { "tick", "shoot | L 5 2+0 | >R 3 0+0", "" },
               { "tick", "shoot | L 5 2+0 | >R 2 0+0", "" },
               { "tick", "shoot | L 5 2+0 | >R 1 0+0", "" },
               { "tick", "shoot | >L 5 2+0 | R 0 0+4", "timeout" },
               { "tick", "shoot | >L 4 2+0 | R 0 0+4", "" },
               { "switch@8000", "closed | L 4 4+0 | R 0 0+4", "closed" },
           };

    // With no second to count, a single start must give both signals in order and put Left on its
    // full 3 s without waiting for a tick.
    MatchFormat noWalkUp = individual();
    noWalkUp.walkUpSeconds = 0;
    QTest::newRow("no walk-up: the shooting starts with the end")
        << noWalkUp
        << QList<Step> {
               { "start", "shoot | >L 3 0+0 | R 3 0+0", "walkup start" },
               { "-start", "shoot | >L 3 0+0 | R 3 0+0", "" },
           };
}

void TestMatchClocks::timelines()
{
    QFETCH(MatchFormat, format);
    QFETCH(QList<Step>, steps);
    MatchClocks clocks(format);
    // Checked before the first step, so that a wrong starting state isn't blamed on it. One arg()
    // call fills both places marked %1.
    QCOMPARE(
        describe(clocks), QStringLiteral("ready | L %1 0+0 | R %1 0+0").arg(format.clockSeconds));
    run(clocks, steps);
}

void TestMatchClocks::builtInFormats_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("alternating");
    QTest::addColumn<int>("arrows");
    QTest::addColumn<int>("perTurn");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("carryOver");
    QTest::addColumn<int>("ends");

    // Arrows divided by arrows a turn gives each side's turns in an end: 3 for the individual
    // formats, 2 for team and mixed.
    QTest::newRow("individual") << "individual" << true << 3 << 1 << 20 << false << 5;
    QTest::newRow("para-individual") << "para-individual" << true << 3 << 1 << 30 << false << 5;
    QTest::newRow("team") << "team" << true << 6 << 3 << 120 << true << 4;
    QTest::newRow("mixed") << "mixed" << true << 4 << 2 << 80 << true << 4;
    // In the shoot-offs from here on, the arrows of a side equal those of a turn, so one turn each
    // completes the single end.
    QTest::newRow("shoot-off, individual")
        << "shootoff-individual" << true << 1 << 1 << 20 << false << 1;
    QTest::newRow("shoot-off, team") << "shootoff-team" << true << 3 << 3 << 60 << true << 1;
    QTest::newRow("shoot-off, mixed") << "shootoff-mixed" << true << 2 << 2 << 40 << true << 1;
    // These are not alternating. Only the individual one has a different time from its alternating
    // twin, 40 s against 20.
    QTest::newRow("shoot-off together, individual")
        << "shootoff-individual-together" << false << 1 << 1 << 40 << true << 1;
    QTest::newRow("shoot-off together, team")
        << "shootoff-team-together" << false << 3 << 3 << 60 << true << 1;
    QTest::newRow("shoot-off together, mixed")
        << "shootoff-mixed-together" << false << 2 << 2 << 40 << true << 1;
}

void TestMatchClocks::builtInFormats()
{
    QFETCH(QString, word);
    const std::optional<MatchFormat> format = matchFormat(word);
    // Must come before the fields are read: it leaves the test when the word is unknown, and the
    // optional would otherwise be dereferenced empty.
    QVERIFY(format);
    QFETCH(bool, alternating);
    QFETCH(int, arrows);
    QFETCH(int, perTurn);
    QFETCH(int, seconds);
    QFETCH(bool, carryOver);
    QFETCH(int, ends);
    QCOMPARE(format->alternating, alternating);
    // The same for every row, so it has no column.
    QCOMPARE(format->walkUpSeconds, 10);
    QCOMPARE(format->arrowsPerSide, arrows);
    QCOMPARE(format->arrowsPerTurn, perTurn);
    QCOMPARE(format->clockSeconds, seconds);
    QCOMPARE(format->carryOver, carryOver);
    QCOMPARE(format->mostEnds, ends);
    QVERIFY(format->valid());
    // The lookup and the list of words must agree; this catches a format that can be found by its
    // word but isn't listed.
    QVERIFY(matchFormatWords().contains(word));
}

void TestMatchClocks::formatLimits_data()
{
    QTest::addColumn<MatchFormat>("format");
    QTest::addColumn<bool>("valid");

    // The team format has 6 arrows a side and 3 a turn. Each case below starts again from this
    // copy and changes one field, so a refusal can only come from that field.
    const MatchFormat base = *matchFormat(QStringLiteral("team"));
    QTest::newRow("as built in") << base << true;
    MatchFormat f = base;
    f.arrowsPerTurn = 0;
    QTest::newRow("no arrow a turn") << f << false;
    f = base;
    // One more than the 6 arrows of the end, the smallest turn that can't fit.
    f.arrowsPerTurn = 7;
    QTest::newRow("a turn longer than the end") << f << false;
    f = base;
    f.clockSeconds = 1000;
    QTest::newRow("a clock past three figures") << f << false;
    f = base;
    f.clockSeconds = 0;
    QTest::newRow("no time at all") << f << false;
    f = base;
    // Zero is allowed here, unlike for the other fields tried: the end then opens with the
    // shooting at once.
    f.walkUpSeconds = 0;
    QTest::newRow("no walk-up") << f << true;
    f = base;
    f.mostEnds = 0;
    QTest::newRow("no end") << f << false;
}

void TestMatchClocks::formatLimits()
{
    QFETCH(MatchFormat, format);
    QFETCH(bool, valid);
    QCOMPARE(format.valid(), valid);
}

// Runs with a core application only, so the test needs no display.
QTEST_GUILESS_MAIN(TestMatchClocks)
#include "tst_matchclocks.moc"
