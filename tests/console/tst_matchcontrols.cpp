// SPDX-License-Identifier: GPL-3.0-or-later
// The console's Match page: the set, the arrows and the turns in words, who
// starts the next set (between sets only), and the sides' names reaching the
// board, a name too long never typed.
#include "console/consolewindow.h"
#include "console/matchcontrols.h"
#include "console/matchwords.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using Match = VisibleScoreboard::Match;
using Side = Match::Side;
// Checks the match wording twice: first as plain text made by matchWords from hand-built Match
// values, then on a live board whose console carries the match page. In the live tests a click or
// a command changes the window's sequence, and the result is read back from the sequence, from the
// page or from the console's line of what comes next. Where a change reaches the console through
// posted events, these are delivered before the check. The metatype declaration lets Qt Test keep
// a Match in a data column.
Q_DECLARE_METATYPE(VisibleScoreboard::Match)

class TestMatchControls : public QObject {
    Q_OBJECT
private slots:
    void words_data();
    void words();
    void pageOnlyWithAMatch();
    void whoStartsBetweenSetsOnly();
    void namesReachTheBoard();
};

namespace {

// Builds a match between sides A and B in a set of three arrows out of five sets. Only the right
// side can have lost arrows. The 20 given to both sides shows up in none of the expected words.
Match match(qint16 end, Side turn, Side first, qint16 leftShot, qint16 rightShot, qint16 rightLost,
            bool walkUp = false)
{
    Match m;
    m.on = true;
    m.left = {QStringLiteral("A"), 20, leftShot, 0};
    m.right = {QStringLiteral("B"), 20, rightShot, rightLost};
    m.turn = turn;
    m.first = first;
    m.walkUp = walkUp;
    m.end = end;
    m.ends = 5;
    m.arrows = 3;
    return m;
}

// A board running an individual match, its console open.
struct Board : WindowFixture {
    Board()
    {
        // The match is set before the console is made, so the page is there from the start and no
        // events need delivering first.
        window->sequence().setMatch(*matchFormat(QStringLiteral("individual")));
        console = new ConsoleWindow(*window);
    }
    // Asks the console afresh on each call, because the page comes and goes with the match. Call
    // it only while a match is set: without one matchControls() is null.
    MatchControls &page() { return *console->matchControls(); }
    ConsoleWindow *console = nullptr; // the board owns it
};

} // namespace

void TestMatchControls::words_data()
{
    QTest::addColumn<Match>("match");
    QTest::addColumn<QString>("words");
    QTest::newRow("no match") << Match {} << "";
    // With set number 0 and nobody's turn, the line says that no set was shot and names the side
    // that starts, here the left one.
    QTest::newRow("before the first set") << match(0, Side::None, Side::Left, 0, 0, 0)
                                          << "No set shot yet · A 0/3 · B 0/3 · A starts the next set";
    QTest::newRow("walk-up") << match(1, Side::None, Side::Right, 0, 0, 0, true)
                             << "Set 1 of 5 · A 0/3 · B 0/3 · walk-up, B shoots first";
    QTest::newRow("left shoots") << match(2, Side::Left, Side::Left, 1, 1, 0)
                                 << "Set 2 of 5 · A 1/3 · B 1/3 · A shoots, then B";
    // The right side has 2 arrows shot and 1 lost, which makes 3 of 3. It has no turn left, so the
    // line ends with the set closing after A instead of "then B".
    QTest::newRow("right's arrows all shot or lost")
        << match(2, Side::Left, Side::Left, 2, 2, 1) << "Set 2 of 5 · A 2/3 · B 2/3 (1 lost) · A shoots, then the set closes";
    QTest::newRow("between sets, right to start") << match(3, Side::None, Side::Right, 3, 3, 0)
                                                  << "Set 3 of 5 · A 3/3 · B 3/3 · B starts the next set";
}

void TestMatchControls::words()
{
    // The fetched value hides the helper function match() inside this test.
    QFETCH(Match, match);
    QFETCH(QString, words);
    QCOMPARE(matchWords(match), words);
}

void TestMatchControls::pageOnlyWithAMatch()
{
    WindowFixture plain;
    auto *console = new ConsoleWindow(*plain.window);
    QVERIFY(!console->matchControls());
    // A match preset loaded while the console is open brings the page, first
    // and shown; a preset without a match takes it away.
    const auto *tabs = console->findChild<QTabWidget *>();
    QVERIFY(plain.window->sequence().setMatch(*matchFormat(QStringLiteral("team"))));
    QCoreApplication::sendPostedEvents();
    QVERIFY(console->matchControls());
    QCOMPARE(tabs->tabText(0), QStringLiteral("Match"));
    QCOMPARE(tabs->currentWidget(), console->matchControls());
    // Without a match the page is not merely hidden: matchControls() must be null again and the
    // first tab must be another one.
    QVERIFY(plain.window->sequence().setMatch(std::nullopt));
    QCoreApplication::sendPostedEvents();
    QVERIFY(!console->matchControls());
    QVERIFY(tabs->tabText(0) != QStringLiteral("Match"));
    Board board;
    QVERIFY(board.console->matchControls());
    QCOMPARE(board.page().words()->text(), QStringLiteral("No set shot yet · A 0/3 · B 0/3 · A starts the next set"));
}

void TestMatchControls::whoStartsBetweenSetsOnly()
{
    Board board;
    // The left side starts by default, so its button is off and only the other choice is offered.
    // Choosing the right side swaps the two.
    QVERIFY(!board.page().leftStarts()->isEnabled());
    QVERIFY(board.page().rightStarts()->isEnabled());
    board.page().rightStarts()->click();
    QCOMPARE(board.window->sequence().match()->firstSide(), MatchSide::Right);
    QVERIFY(board.page().leftStarts()->isEnabled());
    QVERIFY(board.perform(Command::Start));
    QCoreApplication::processEvents();
    QVERIFY(!board.page().leftStarts()->isEnabled());
    QVERIFY(!board.page().rightStarts()->isEnabled());
    // Eleven ticks bring the set past its walk-up to the first turn, which goes to B because of
    // the click above.
    board.ticks(11);
    QCoreApplication::processEvents();
    QCOMPARE(board.page().words()->text(), QStringLiteral("Set 1 of 5 · A 0/3 · B 0/3 · B shoots, then A"));
    // The line of what comes next, which a folded console keeps, says the same.
    QCOMPARE(board.console->nextWords(), QStringLiteral("Set 1 of 5 · A 0/3 · B 0/3 · B shoots, then A"));
    // The stop is put in front of the match line, which still tells whose turn was interrupted.
    QVERIFY(board.perform(Command::Emergency));
    QCoreApplication::processEvents();
    QCOMPARE(board.console->nextWords(),
             QStringLiteral("EMERGENCY STOP: Set 1 of 5 · A 0/3 · B 0/3 · B shoots, then A"));
}

void TestMatchControls::namesReachTheBoard()
{
    Board board;
    board.page().leftName()->setText(QStringLiteral("Dupont"));
    board.page().rightName()->setText(QStringLiteral("Martin"));
    board.page().setNames()->click();
    const Match &shown = board.window->sequence().shown().match;
    QCOMPARE(shown.left.name, QStringLiteral("Dupont"));
    QCOMPARE(shown.right.name, QStringLiteral("Martin"));
    // The field takes no more than the board's document carries.
    QTest::keyClicks(board.page().leftName(), QStringLiteral("-Leclercqxyz"));
    // Typing 12 more characters after the 6 of "Dupont" would make 18. The field must stop exactly
    // at the limit, so this check needs a limit of no more than 18.
    QCOMPARE(board.page().leftName()->text().size(), Sequence::MostSideNameLength);
    // An empty field does not blank the board: the side keeps the name it had.
    board.page().rightName()->clear();
    board.page().setNames()->click();
    QCOMPARE(board.window->sequence().shown().match.right.name, QStringLiteral("Martin"));
}

QTEST_MAIN(TestMatchControls)
#include "tst_matchcontrols.moc"
