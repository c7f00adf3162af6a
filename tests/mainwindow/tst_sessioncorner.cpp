// SPDX-License-Identifier: GPL-3.0-or-later
// The session's end count and the time of day on the scoreboard: nothing of
// them without a session or the clock; with them, large enough to read from
// the shooting line and clear of every control of the board, on every screen
// size the board adapts to; and a follower shows the leader's.
#include "mainwindow/toolkit/countdisplay.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"
#include "support/windowfixture.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QTest>

class TestSessionCorner : public QObject {
    Q_OBJECT
private slots:
    void nothingWithoutASession();
    void clearOfTheBoard_data();
    void clearOfTheBoard();
    void followerShowsTheLeaders();
};

namespace {

QLabel *corner(frmTimer &w, const char *name)
{
    return w.findChild<QLabel *>(QLatin1String(name));
}

// Where a label's letters are drawn (right-aligned from its top), in the window's pixels.
QRect inkOf(const QLabel *label)
{
    const QFontMetrics m(label->font());
    const QPoint start(label->width() - m.horizontalAdvance(label->text()), m.ascent());
    return m.tightBoundingRect(label->text())
        .translated(start + label->mapTo(label->window(), QPoint(0, 0)));
}

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The countdown's three digits as drawn: from its capitals' top to its baseline.
QRect digitsOf(const frmTimer &w)
{
    const QFontMetricsF m(w.LblNumeros->font());
    const QPoint at = w.LblNumeros->mapTo(&w, QPoint(0, 0));
    return QRect(at.x(), at.y() + int(m.ascent() - m.capHeight()),
        int(m.horizontalAdvance(QStringLiteral("888"))), int(m.capHeight()) + 1);
}

QRect glyphOf(const QLabel *letter)
{
    const QFontMetricsF m(letter->font());
    const QPoint at = letter->mapTo(letter->window(), QPoint(0, 0));
    return QRect(at.x(), at.y() + int(m.ascent() - m.capHeight()),
        int(m.horizontalAdvance(letter->text())), int(m.capHeight()) + 1);
}

} // namespace

void TestSessionCorner::nothingWithoutASession()
{
    WindowFixture f;
    f.configure("1", "0", "0");
    for (int end = 0; end < 2; ++end) {
        f.w().perform(Command::Start);
        f.ticks(5);
    }
    // No label is even made: the board is the one it always was.
    QVERIFY(!corner(f.w(), "endCount"));
    QVERIFY(!corner(f.w(), "clock"));
}

void TestSessionCorner::clearOfTheBoard_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (const auto &[w, h] : { std::pair { 1024, 768 }, { 800, 600 }, { 768, 768 }, { 1280, 768 },
             { 1366, 768 }, { 1920, 1080 } })
        QTest::addRow("%dx%d", w, h) << w << h;
}

void TestSessionCorner::clearOfTheBoard()
{
    QFETCH(int, width);
    QFETCH(int, height);
    WindowFixture f(width, height);
    f.w().sequence().setWallClock([] { return QDateTime(QDate(2026, 12, 14), QTime(19, 45)); });
    f.w().sequence().setSessionPlan({ 20, 2 });
    f.w().sequence().setClockShown(true);
    QLabel *count = corner(f.w(), "endCount");
    QLabel *clock = corner(f.w(), "clock");
    QVERIFY(count && clock);
    QCOMPARE(count->text(), QStringLiteral("Practice 1 of 2"));
    QCOMPARE(clock->text(), QStringLiteral("19:45"));
    f.w().sequence().correctEndCount(21);
    QCOMPARE(count->text(), QStringLiteral("End 20 of 20"));
    f.w().sequence().correctEndCount(1); // the longest words
    QCOMPARE(count->text(), QStringLiteral("Practice 2 of 2"));
    // From 18 m: capitals of a 21st of the screen's width, 14 cm on a
    // projection 3 m wide, near the rule of an inch of letter for ten feet.
    for (QLabel *label : { count, clock }) {
        QVERIFY(!label->isHidden());
        const double capitals = QFontMetricsF(label->font()).capHeight();
        QVERIFY2(capitals >= width / 21.0, qPrintable(QString::number(capitals)));
        const QRect ink = inkOf(label);
        QVERIFY(QRect(0, 0, width, height).contains(ink));
        // Clear of the letters, the lamps, the count, the footer and the panel.
        const QRect board[] = { glyphOf(f.w().LblLetra1), glyphOf(f.w().LblLetra2),
            inWindow(f.w().Shprojo), inWindow(f.w().Shpamarillo), inWindow(f.w().Shpverde),
            digitsOf(f.w()), inWindow(f.w().FraPie), inWindow(f.w().FraDatos) };
        for (const QRect &part : board)
            QVERIFY2(!ink.intersects(part),
                qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 meets %6,%7 %8x%9")
                               .arg(label->text())
                               .arg(ink.x())
                               .arg(ink.y())
                               .arg(ink.width())
                               .arg(ink.height())
                               .arg(part.x())
                               .arg(part.y())
                               .arg(part.width())
                               .arg(part.height())));
    }
    QVERIFY(!inkOf(count).intersects(inkOf(clock)));
    // An end runs: the clock goes, the count stays; after it the centre banner
    // leaves both clear.
    f.configure("1", "0", "0");
    f.w().perform(Command::Start);
    QVERIFY(clock->isHidden());
    f.tick();
    QVERIFY(!count->isHidden());
    f.ticks(4);
    QVERIFY(!f.w().ImgBannerCentro->isHidden());
    QCOMPARE(count->text(), QStringLiteral("End 1 of 20"));
    QVERIFY(!clock->isHidden());
    for (QLabel *label : { count, clock })
        QVERIFY(!inkOf(label).intersects(inWindow(f.w().ImgBannerCentro)));
}

void TestSessionCorner::followerShowsTheLeaders()
{
    WindowFixture leader;
    leader.w().sequence().setWallClock([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5)); });
    leader.w().sequence().setSessionPlan({ 3, 1 });
    leader.w().sequence().setClockShown(true);
    leader.w().sequence().correctEndCount(2);
    WindowFixture follower;
    follower.w().becomeFollower();
    follower.w().showVisible(leader.w().sequence().visible());
    follower.tick(); // its own tick keeps the leader's corner and clock
    for (const char *name : { "endCount", "clock" }) {
        QCOMPARE(corner(follower.w(), name)->text(), corner(leader.w(), name)->text());
        QCOMPARE(corner(follower.w(), name)->geometry(), corner(leader.w(), name)->geometry());
    }
    QCOMPARE(corner(follower.w(), "endCount")->text(), QStringLiteral("End 2 of 3"));
    QCOMPARE(corner(follower.w(), "clock")->text(), QStringLiteral("09:05"));
    // The leader's next end begins: its clock goes on the follower too.
    leader.w().perform(Command::Start);
    follower.w().showVisible(leader.w().sequence().visible());
    QVERIFY(corner(follower.w(), "clock")->isHidden());
}

QTEST_MAIN(TestSessionCorner)
#include "tst_sessioncorner.moc"
