// SPDX-License-Identifier: GPL-3.0-or-later
// The console on the scoreboard's own screen: where the board leaves room,
// never over the count, lamps or letters nor the footer, folded to a strip
// where the whole console has no room.
#include "console/consolewindow.h"
#include "console/placement.h"
#include "support/windowfixture.h"

#include <QPushButton>
#include <QTest>

class TestConsolePlacement : public QObject
{
    Q_OBJECT
private slots:
    void spotKeepsOffReadAreas_data();
    void spotKeepsOffReadAreas();
    void readAreasHoldTheBoardsInk();
    void besideTheRealBoard_data();
    void besideTheRealBoard();
    void smallestBoardGetsTheStrip();
    void foldingKeepsTheCommands();
    void shownConsoleFoldsToItsPlace();
};

namespace {

using Areas = QList<QRect>;

QRect frameOf(const QRect &geometry)
{
    return geometry.marginsAdded(ConsoleFrameRoom);
}

bool overlapsAny(const QRect &frame, const Areas &areas)
{
    for (const QRect &area : areas) {
        if (frame.intersects(area.adjusted(-ConsoleGap, -ConsoleGap, ConsoleGap, ConsoleGap)))
            return true;
    }
    return false;
}

} // namespace

void TestConsolePlacement::spotKeepsOffReadAreas_data()
{
    QTest::addColumn<Areas>("read");
    QTest::addColumn<bool>("folded");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("clear"); // of every area read
    // A 1000x700 screen whose footer starts at 640; the console is 400x300 whole, 80 high folded.
    QTest::newRow("room for the whole console")
        << Areas{QRect(0, 0, 300, 600)} << false << QRect(598, 326, 400, 300) << true;
    // Nothing read reaches the bottom right: the whole console sits there.
    QTest::newRow("room only beside a tall count")
        << Areas{QRect(0, 0, 580, 620)} << false << QRect(598, 326, 400, 300) << true;
    QTest::newRow("a count too low for the whole: the strip beside the lamps")
        << Areas{QRect(500, 100, 450, 350), QRect(100, 0, 200, 560)} << true
        << QRect(310, 546, 688, 80) << true;
    QTest::newRow("a strip under everything spans the screen")
        << Areas{QRect(0, 0, 1000, 400)} << true << QRect(2, 546, 996, 80) << true;
    QTest::newRow("no room anywhere: the strip at the bottom right, over the least")
        << Areas{QRect(0, 0, 1000, 620)} << true << QRect(698, 546, 300, 80) << false;
}

void TestConsolePlacement::spotKeepsOffReadAreas()
{
    QFETCH(Areas, read);
    QFETCH(bool, folded);
    QFETCH(QRect, expected);
    QFETCH(bool, clear);
    const QRect screen(0, 0, 1000, 700);
    const ConsoleSpot spot = spotBesideBoard(screen, read, 640, QSize(400, 300), QSize(300, 80));
    QCOMPARE(spot.folded, folded);
    QCOMPARE(spot.geometry, expected);
    // Always above the footer and on the screen; clear of what is read
    // wherever there is room.
    QVERIFY(frameOf(spot.geometry).bottom() < 640 - ConsoleGap);
    QVERIFY(screen.contains(frameOf(spot.geometry)));
    if (clear)
        QVERIFY(!overlapsAny(frameOf(spot.geometry), read));
}

void TestConsolePlacement::readAreasHoldTheBoardsInk()
{
    // The idle board at 1024x768 as a screenshot of it shows it (the end to
    // end run's boxes): count "120", the red lamp, the letters A and B.
    WindowFixture f(1024, 768);
    const Areas read = f.w().readAreas();
    QCOMPARE(read.size(), 6);
    const QRect count = read.at(0);
    QVERIFY2(count.contains(QRect(QPoint(505, 192), QPoint(1003, 416))),
             qPrintable(QStringLiteral("count ink %1,%2 %3x%4")
                            .arg(count.x()).arg(count.y()).arg(count.width()).arg(count.height())));
    // Not much beyond the digits either: the band under them stays free.
    QVERIFY(count.bottom() < 440);
    QVERIFY(read.at(1).contains(QRect(QPoint(15, 52), QPoint(173, 216))));
    QVERIFY(read.at(2).contains(QRect(QPoint(18, 330), QPoint(163, 494))));
    QVERIFY(read.at(2).bottom() < 520);
    // The lamps, whole: the red one's middle, the green one's foot.
    QVERIFY(read.at(3).contains(QPoint(300, 100)));
    QVERIFY(read.at(5).contains(QPoint(300, 590)));
}

void TestConsolePlacement::besideTheRealBoard_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("folded");
    QTest::newRow("1024x768: a strip") << 1024 << 768 << true;
    QTest::newRow("1280x768: a strip") << 1280 << 768 << true;

    QTest::newRow("1920x1080: whole") << 1920 << 1080 << false;
    QTest::newRow("2560x1440: whole") << 2560 << 1440 << false;
}

void TestConsolePlacement::besideTheRealBoard()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, folded);
    WindowFixture f(width, height);
    auto *console = new ConsoleWindow(f.w());
    const QRect screen(0, 0, width, height);
    const ConsoleSpot spot = spotBesideBoard(*console, f.w(), screen);
    QCOMPARE(spot.folded, folded);
    const QRect frame = frameOf(spot.geometry);
    QVERIFY(screen.contains(frame));
    QVERIFY(!overlapsAny(frame, f.w().readAreas()));
    QVERIFY(!frame.intersects(f.w().footerArea()));
    // Whole or folded, it is at least as large as its contents need.
    console->setFolded(spot.folded);
    QVERIFY(spot.geometry.width() >= console->minimumSizeHint().width());
    QVERIFY(spot.geometry.height() >= console->minimumSizeHint().height());
}

void TestConsolePlacement::smallestBoardGetsTheStrip()
{
    // At 800x600 the lamps reach the footer and the count leaves too little
    // room beside them: the strip still keeps off the count and the letters,
    // and off the footer.
    WindowFixture f(800, 600);
    auto *console = new ConsoleWindow(f.w());
    const ConsoleSpot spot = spotBesideBoard(*console, f.w(), QRect(0, 0, 800, 600));
    QVERIFY(spot.folded);
    const QRect frame = frameOf(spot.geometry);
    const Areas read = f.w().readAreas();
    QVERIFY(!overlapsAny(frame, {read.at(0), read.at(1), read.at(2)}));
    QVERIFY(!frame.intersects(f.w().footerArea()));
}

void TestConsolePlacement::foldingKeepsTheCommands()
{
    WindowFixture f;
    auto *console = new ConsoleWindow(f.w());
    console->show();
    const int wholeHeight = console->minimumSizeHint().height();
    console->setFolded(true);
    QVERIFY(console->isFolded());
    QVERIFY(console->minimumSizeHint().height() < wholeHeight / 2);
    // The words and the commands stay, offered as before.
    QVERIFY(console->button(Command::Start)->isVisible());
    QVERIFY(console->button(Command::Start)->isEnabled());
    QVERIFY(!console->nextWords().isEmpty());
    console->setFolded(false);
    QVERIFY(!console->isFolded());
    QCOMPARE(console->minimumSizeHint().height(), wholeHeight);
}

void TestConsolePlacement::shownConsoleFoldsToItsPlace()
{
    // Placed again once shown (a projector unplugged puts the board on the
    // console's screen): the strip gets the strip's height, not the whole
    // console's minimum.
    WindowFixture f;
    auto *console = new ConsoleWindow(f.w());
    console->show();
    QVERIFY(QTest::qWaitForWindowExposed(console));
    const ConsoleSpot spot = spotBesideBoard(*console, f.w(), QRect(0, 0, 1024, 768));
    QVERIFY(spot.folded);
    console->setFolded(true);
    console->setGeometry(spot.geometry);
    QCOMPARE(console->geometry().size(), spot.geometry.size());
}

QTEST_MAIN(TestConsolePlacement)
#include "tst_consoleplacement.moc"
