// SPDX-License-Identifier: GPL-3.0-or-later
// A match through the sequence with no window: the operator's commands and
// the ticks, and what the hall sees on the lamps and both clocks and hears,
// one timeline per format.
#include "support/sequencefixture.h"

#include <QTest>

namespace {

// One act and what shows and sounds right after it. Acts: "tick" (a second
// passes), a command's name, "+MS name" (the command MS ms after the last
// act; a tick comes at the next whole second), "time=S" (the time left set while stopped), "first=L|R", "names=X,Y";
// a leading '-' says the act must be refused.
struct MatchStep
{
    const char *act;
    const char *screen; // lamp [count] colour letters, STOP while stopped
    const char *clocks; // the two clocks, as describe() gives them
    const char *heard;
};

class MatchFixture : public SequenceFixture
{
public:
    MatchFixture()
    {
        sequence.setSteadyClock([this] { return m_steadyMs; });
    }
    bool act(QByteArray act)
    {
        if (act.startsWith('+')) {
            const qsizetype space = act.indexOf(' ');
            m_steadyMs += act.mid(1, space - 1).toLongLong();
            act = act.mid(space + 1);
        }
        if (act == "tick") {
            // The ticks come on the steady clock's whole seconds.
            m_steadyMs = (m_steadyMs / 1000 + 1) * 1000;
            tick();
            return true;
        }
        if (act.startsWith("time="))
            return sequence.setTimeLeft(qint16(act.mid(5).toInt()));
        if (act.startsWith("first="))
            return sequence.chooseFirstSide(act.endsWith('R') ? MatchSide::Right : MatchSide::Left);
        if (act.startsWith("names=")) {
            const QList<QByteArray> names = act.mid(6).split(',');
            return sequence.setSideNames(QString::fromUtf8(names.value(0)), QString::fromUtf8(names.value(1)));
        }
        const std::optional<Command> command = commandFromName(QLatin1String(act));
        if (!command)
            qFatal("unknown act %s", act.constData());
        return perform(*command);
    }

private:
    qint64 m_steadyMs = 100000;
};

void run(MatchFixture &f, const QList<MatchStep> &steps)
{
    int n = 1;
    for (const MatchStep &step : steps) {
        f.heard();
        QByteArray act(step.act);
        const bool refused = act.startsWith('-');
        const QByteArray where = "step " + QByteArray::number(n++) + " (" + step.act + ")";
        QVERIFY2(f.act(refused ? act.mid(1) : act) != refused, where + (refused ? " taken" : " refused"));
        QVERIFY2(f.screen() == QLatin1String(step.screen), where + ": " + f.screen().toUtf8());
        QVERIFY2(f.match() == QLatin1String(step.clocks), where + ": " + f.match().toUtf8());
        const QString heard = f.heard();
        QVERIFY2(heard == QLatin1String(step.heard), where + ": heard " + heard.toUtf8());
    }
}

// The built-in format a word names, with short times so a timeline stays short.
MatchFormat shortened(const char *word, qint16 walkUp, qint16 clock, qint16 arrows, qint16 perTurn,
                      qint16 ends)
{
    MatchFormat format = *matchFormat(QLatin1String(word));
    format.walkUpSeconds = walkUp;
    format.clockSeconds = clock;
    format.arrowsPerSide = arrows;
    format.arrowsPerTurn = perTurn;
    format.mostEnds = ends;
    return format;
}

#define WALKUP "beep@0 beep@500"
#define START "beep@0"
#define TIMEOUT "beep1@0"
#define PAUSE "beep1@0"
#define CLOSED "beep@1 beep@501 beep@1001"
#define ALARM "alarm@0 alarm@200 alarm@400 alarm@600 alarm@800 alarm@1000 alarm@1200 alarm@1400"

} // namespace

Q_DECLARE_METATYPE(MatchFormat)
Q_DECLARE_METATYPE(QList<MatchStep>)

class TestRunMatch : public QObject
{
    Q_OBJECT
private slots:
    void timelines_data();
    void timelines();
    void commandsOffered();
    void setOnlyWhileIdle();
    void sideNames_data();
    void sideNames();
    void withoutAMatchNothingChanges();
    void shotTogether_data();
    void shotTogether();
};

void TestRunMatch::timelines_data()
{
    QTest::addColumn<MatchFormat>("format");
    QTest::addColumn<QList<MatchStep>>("steps");

    // Individual: walk-up 2, 3 s an arrow, 2 arrows a side, 2 sets.
    QTest::newRow("individual: switches, a double press, a time-out, the next set by the other side")
        << shortened("individual", 2, 3, 2, 1, 2)
        << QList<MatchStep> {
               {"-next", "red [  3] red AB", "set 0/2 A 3 0/2 | B 3 0/2", ""},
               {"start", "red [  3] red AB", "set 0/2 A 3 0/2 | B 3 0/2", ""},
               {"tick", "red [  2] red AB", "set 1/2 walk-up A 3 0/2 | B 3 0/2", WALKUP},
               {"tick", "red [  1] red AB", "set 1/2 walk-up A 3 0/2 | B 3 0/2", ""},
               {"tick", "green [  3] green AB", "set 1/2 A* 3 0/2 | B 3 0/2", START},
               {"tick", "green [  2] green AB", "set 1/2 A* 2 0/2 | B 3 0/2", ""},
               {"next", "green [  3] green AB", "set 1/2 A 3 1/2 | B* 3 0/2", ""},
               // The console's or a remote's switch 400 ms after the key's counts once.
               {"+400 next", "green [  3] green AB", "set 1/2 A 3 1/2 | B* 3 0/2", ""},
               {"tick", "green [  2] green AB", "set 1/2 A 3 1/2 | B* 2 0/2", ""},
               {"tick", "green [  1] green AB", "set 1/2 A 3 1/2 | B* 1 0/2", ""},
               // B's time runs out: its arrow is lost, A's clock starts at once.
               {"tick", "green [  3] green AB", "set 1/2 A* 3 1/2 | B 3 0/2 x1", TIMEOUT},
               {"tick", "green [  2] green AB", "set 1/2 A* 2 1/2 | B 3 0/2 x1", ""},
               {"tick", "green [  1] green AB", "set 1/2 A* 1 1/2 | B 3 0/2 x1", ""},
               // A switch in the last second counts as shot; B's first second,
               // begun 1 ms before the tick, is not cut short by it.
               {"+999 next", "green [  3] green AB", "set 1/2 A 1 2/2 | B* 3 0/2 x1", ""},
               {"tick", "green [  3] green AB", "set 1/2 A 1 2/2 | B* 3 0/2 x1", ""},
               {"tick", "green [  2] green AB", "set 1/2 A 1 2/2 | B* 2 0/2 x1", ""},
               {"+1000 next", "red [  3] red AB", "set 1/2 A 1 2/2 | B 2 1/2 x1", CLOSED},
               {"-next", "red [  3] red AB", "set 1/2 A 1 2/2 | B 2 1/2 x1", ""},
               {"tick", "red [  3] red AB", "set 1/2 A 1 2/2 | B 2 1/2 x1", ""},
               // The operator gives the next set to the right side.
               {"first=R", "red [  3] red AB", "set 1/2 A 1 2/2 | B 2 1/2 x1", ""},
               {"start", "red [  3] red AB", "set 1/2 A 1 2/2 | B 2 1/2 x1", ""},
               {"-first=L", "red [  3] red AB", "set 1/2 A 1 2/2 | B 2 1/2 x1", ""},
               {"tick", "red [  2] red AB", "set 2/2 walk-up A 3 0/2 | B 3 0/2", WALKUP},
               {"tick", "red [  1] red AB", "set 2/2 walk-up A 3 0/2 | B 3 0/2", ""},
               {"tick", "green [  3] green AB", "set 2/2 A 3 0/2 | B* 3 0/2", START},
               {"finish", "red [  3] red AB", "set 2/2 A 3 0/2 | B 3 0/2", CLOSED},
               // The match is over: Start begins a new one.
               {"start", "red [  3] red AB", "set 2/2 A 3 0/2 | B 3 0/2", ""},
               {"tick", "red [  2] red AB", "set 1/2 walk-up A 3 0/2 | B 3 0/2", WALKUP},
           };

    // Team: one clock of 5 s for 4 arrows, 2 a turn, carried over within the end.
    QTest::newRow("team: the clock keeps what is left; run out, the other side shoots on alone")
        << shortened("team", 1, 5, 4, 2, 4)
        << QList<MatchStep> {
               {"start", "red [  5] red AB", "set 0/4 A 5 0/4 | B 5 0/4", ""},
               {"tick", "red [  1] red AB", "set 1/4 walk-up A 5 0/4 | B 5 0/4", WALKUP},
               {"tick", "green [  5] green AB", "set 1/4 A* 5 0/4 | B 5 0/4", START},
               {"tick", "green [  4] green AB", "set 1/4 A* 4 0/4 | B 5 0/4", ""},
               {"next", "green [  5] green AB", "set 1/4 A 4 2/4 | B* 5 0/4", ""},
               {"tick", "green [  4] green AB", "set 1/4 A 4 2/4 | B* 4 0/4", ""},
               // A pause holds both clocks; going on sounds one beep.
               {"pause", "green [  4] green AB", "set 1/4 A 4 2/4 | B* 4 0/4", ""},
               {"tick", "red [  4] green AB", "set 1/4 A 4 2/4 | B* 4 0/4", PAUSE},
               // A switch while the pause holds changes nothing.
               {"next", "red [  4] green AB", "set 1/4 A 4 2/4 | B* 4 0/4", ""},
               {"tick", "red [  4] green AB", "set 1/4 A 4 2/4 | B* 4 0/4", ""},
               {"pause", "green [  4] green AB", "set 1/4 A 4 2/4 | B* 4 0/4", START},
               {"tick", "green [  3] green AB", "set 1/4 A 4 2/4 | B* 3 0/4", ""},
               {"tick", "green [  2] green AB", "set 1/4 A 4 2/4 | B* 2 0/4", ""},
               {"tick", "green [  1] green AB", "set 1/4 A 4 2/4 | B* 1 0/4", ""},
               // B's clock at 0: all four of its arrows lost; A shoots its last two on its own 4 s.
               {"tick", "green [  4] green AB", "set 1/4 A* 4 2/4 | B 0 0/4 x4", TIMEOUT},
               {"tick", "green [  3] green AB", "set 1/4 A* 3 2/4 | B 0 0/4 x4", ""},
               {"next", "red [  5] red AB", "set 1/4 A 3 4/4 | B 0 0/4 x4", CLOSED},
           };

    // Mixed team: 2 arrows a side, both in one turn; the emergency in the middle.
    QTest::newRow("mixed team: an emergency freezes both clocks, resumed from a set time")
        << shortened("mixed", 1, 6, 2, 2, 4)
        << QList<MatchStep> {
               {"start", "red [  6] red AB", "set 0/4 A 6 0/2 | B 6 0/2", ""},
               {"tick", "red [  1] red AB", "set 1/4 walk-up A 6 0/2 | B 6 0/2", WALKUP},
               {"tick", "green [  6] green AB", "set 1/4 A* 6 0/2 | B 6 0/2", START},
               {"tick", "green [  5] green AB", "set 1/4 A* 5 0/2 | B 6 0/2", ""},
               {"next", "green [  6] green AB", "set 1/4 A 5 2/2 | B* 6 0/2", ""},
               {"tick", "green [  5] green AB", "set 1/4 A 5 2/2 | B* 5 0/2", ""},
               {"emergency", "red [  5] red AB STOP", "set 1/4 A 5 2/2 | B* 5 0/2", ALARM},
               {"tick", "red [  5] red AB STOP", "set 1/4 A 5 2/2 | B* 5 0/2", ""},
               {"tick", "red [  5] red AB STOP", "set 1/4 A 5 2/2 | B* 5 0/2", ""},
               {"-next", "red [  5] red AB STOP", "set 1/4 A 5 2/2 | B* 5 0/2", ""},
               {"-time=0", "red [  5] red AB STOP", "set 1/4 A 5 2/2 | B* 5 0/2", ""},
               {"time=3", "red [  3] red AB STOP", "set 1/4 A 5 2/2 | B* 3 0/2", ""},
               {"emergency", "green [  3] green AB", "set 1/4 A 5 2/2 | B* 3 0/2", START},
               {"tick", "green [  2] green AB", "set 1/4 A 5 2/2 | B* 2 0/2", ""},
               {"next", "red [  6] red AB", "set 1/4 A 5 2/2 | B 2 2/2", CLOSED},
               {"-time=9", "red [  6] red AB", "set 1/4 A 5 2/2 | B 2 2/2", ""},
           };

    // The alternating shoot-off: one arrow a side, one set.
    QTest::newRow("individual shoot-off: one arrow each, then the match is over")
        << shortened("shootoff-individual", 1, 2, 1, 1, 1)
        << QList<MatchStep> {
               {"first=R", "red [  2] red AB", "set 0/1 A 2 0/1 | B 2 0/1", ""},
               {"start", "red [  2] red AB", "set 0/1 A 2 0/1 | B 2 0/1", ""},
               {"tick", "red [  1] red AB", "set 1/1 walk-up A 2 0/1 | B 2 0/1", WALKUP},
               {"tick", "green [  2] green AB", "set 1/1 A 2 0/1 | B* 2 0/1", START},
               {"next", "green [  2] green AB", "set 1/1 A* 2 0/1 | B 2 1/1", ""},
               {"tick", "green [  1] green AB", "set 1/1 A* 1 0/1 | B 2 1/1", ""},
               {"tick", "red [  2] red AB", "set 1/1 A 0 0/1 x1 | B 2 1/1", TIMEOUT " " CLOSED},
           };
}

void TestRunMatch::timelines()
{
    QFETCH(MatchFormat, format);
    QFETCH(QList<MatchStep>, steps);
    MatchFixture f;
    QVERIFY(f.s().setMatch(format));
    run(f, steps);
}

void TestRunMatch::commandsOffered()
{
    MatchFixture f;
    QVERIFY(f.s().setMatch(shortened("individual", 1, 2, 1, 1, 2)));
    QCOMPARE(f.commands(), (QStringList {"Start", "PickUp"}));
    QVERIFY(f.act("start"));
    QCOMPARE(f.commands(), (QStringList {"Pause", "Next", "Finish"}));
    f.ticks(2);
    QVERIFY(f.act("next"));
    QVERIFY(f.act("+1000 next"));
    // Both arrows shot: the end is over and the idle set comes back.
    QCOMPARE(f.commands(), (QStringList {"Start", "PickUp"}));
    QCOMPARE(f.state().phase, qint16(Phase::EndOver));
}

void TestRunMatch::setOnlyWhileIdle()
{
    MatchFixture f;
    const MatchFormat format = shortened("individual", 1, 2, 1, 1, 2);
    QVERIFY(f.act("start"));
    QVERIFY(!f.s().setMatch(format));
    QVERIFY(!f.s().match());
    QVERIFY(f.act("finish"));
    f.tick();
    QVERIFY(f.s().setMatch(format));
    MatchFormat broken = format;
    broken.clockSeconds = 0;
    QVERIFY(!f.s().setMatch(broken));
    QVERIFY(!f.s().setMatch(*matchFormat(QStringLiteral("shootoff-team-together"))));
    QCOMPARE(f.s().match()->format().clockSeconds, qint16(2));
    // None takes the panel's ends back, its count and lamp as they were.
    QVERIFY(f.s().setMatch(std::nullopt));
    QVERIFY(!f.s().match());
    QCOMPARE(f.screen(), QStringLiteral("red [120] red AB"));
    QCOMPARE(f.match(), QString());
}

void TestRunMatch::sideNames_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("clocks");
    QTest::newRow("letters") << "L" << "R" << true << "set 0/5 L 20 0/3 | R 20 0/3";
    QTest::newRow("names, trimmed") << " Dupont " << "Martin" << true
                                    << "set 0/5 Dupont 20 0/3 | Martin 20 0/3";
    QTest::newRow("twelve characters") << "ABCDEFGHIJKL" << "B" << true
                                       << "set 0/5 ABCDEFGHIJKL 20 0/3 | B 20 0/3";
    QTest::newRow("thirteen refused") << "ABCDEFGHIJKLM" << "B" << false << "set 0/5 A 20 0/3 | B 20 0/3";
    QTest::newRow("an empty name refused") << "A" << "  " << false << "set 0/5 A 20 0/3 | B 20 0/3";
    // A name must read on one line of the board and on every follower's.
    QTest::newRow("a tab inside refused") << "Du\tpont" << "B" << false << "set 0/5 A 20 0/3 | B 20 0/3";
    QTest::newRow("a line break inside refused") << "A" << "Mar\ntin" << false << "set 0/5 A 20 0/3 | B 20 0/3";
    QTest::newRow("accents and quotes") << "Zoë \"Z\"" << "大" << true << "set 0/5 Zoë \"Z\" 20 0/3 | 大 20 0/3";
}

void TestRunMatch::sideNames()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(bool, taken);
    QFETCH(QString, clocks);
    MatchFixture f;
    QVERIFY(f.s().setMatch(*matchFormat(QStringLiteral("individual"))));
    QCOMPARE(f.s().setSideNames(left, right), taken);
    QCOMPARE(f.match(), clocks);
}

void TestRunMatch::withoutAMatchNothingChanges()
{
    // Next without a match is the ends' Next: it waits for the tick.
    MatchFixture f;
    f.configure(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1"));
    QVERIFY(f.act("start"));
    f.ticks(2);
    QVERIFY(f.act("next"));
    QCOMPARE(f.state().advanceRequested, qint16(1));
    QCOMPARE(f.match(), QString());
    QVERIFY(!f.s().chooseFirstSide(MatchSide::Right));
}

void TestRunMatch::shotTogether_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("settings");
    QTest::newRow("individual") << "shootoff-individual-together" << "10/40/10";
    QTest::newRow("team") << "shootoff-team-together" << "10/60/15";
    QTest::newRow("mixed") << "shootoff-mixed-together" << "10/40/10";
}

void TestRunMatch::shotTogether()
{
    // Shot together, a shoot-off is the single group's end with the match's times.
    QFETCH(QString, word);
    QFETCH(QString, settings);
    const SequenceSettings given = settingsShotTogether(*matchFormat(word));
    QCOMPARE(given.prep + u'/' + given.shoot + u'/' + given.warn, settings);
    QCOMPARE(given.mode, VisibleScoreboard::Mode::Single);
    MatchFixture f;
    f.configure(given.prep, given.shoot, given.warn);
    f.choose(given.mode);
    QVERIFY(f.act("start"));
    f.tick();
    QCOMPARE(f.screen(), QStringLiteral("yellow [ 10] yellow AB"));
    f.ticks(10);
    QCOMPARE(f.screen(), QStringLiteral("green [ ") + given.shoot + QStringLiteral("] green AB"));
}

QTEST_GUILESS_MAIN(TestRunMatch)
#include "tst_runmatch.moc"
