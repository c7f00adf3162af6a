// SPDX-License-Identifier: GPL-3.0-or-later
// The stopped hall's STOP on the scoreboard: large, under the frozen count,
// clear of the lamps, the letters and the footer on every screen size; told
// apart from a pause without colour; and gone without a trace once resumed.
#include "mainwindow/toolkit/countdisplay.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"
#include "support/operatorstates.h"
#include "support/windowfixture.h"

#include <QLabel>
#include <QTest>

class TestStopWord : public QObject
{
    Q_OBJECT
private slots:
    void placedUnderTheCount_data();
    void placedUnderTheCount();
    void toldApartFromAPauseInGrey();
    void resumedBoardAsBefore();
    void noWordUntilAStop();
    void coversTheSessionCorner();
};

namespace {

// The share of bright pixels of a greyscale picture of `area` of the board.
double brightShare(frmTimer &w, const QRect &area)
{
    const QImage grey = w.grab(area).toImage().convertToFormat(QImage::Format_Grayscale8);
    qint64 bright = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            bright += row[x] >= 200;
    }
    return double(bright) / double(grey.width() * grey.height());
}

} // namespace

void TestStopWord::placedUnderTheCount_data()
{
    QTest::addColumn<QSize>("screen");
    for (QSize size : {QSize(1024, 768), QSize(800, 600), QSize(768, 768), QSize(1280, 768),
                       QSize(1920, 1080), QSize(1366, 768)})
        QTest::addRow("%dx%d", size.width(), size.height()) << size;
}

void TestStopWord::placedUnderTheCount()
{
    QFETCH(QSize, screen);
    WindowFixture f(screen.width(), screen.height());
    f.configure("2", "3", "1");
    reach(f, "stopped");
    frmTimer &w = f.w();
    QLabel *word = w.emergencyWord();
    QVERIFY(word && !word->isHidden());
    QCOMPARE(word->text(), QStringLiteral("STOP"));
    QCOMPARE(word->parentWidget(), &w);
    const QRect box = word->geometry();
    const QString where = QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
    // Between the display's left edge of the count and the footer, on the screen.
    QVERIFY2(w.rect().contains(box) && box.bottom() < w.FraPie->y(), qPrintable(where));
    // Below the digits, which stand on the baseline.
    const QFontMetrics digits(w.LblNumeros->font());
    const QRect count = w.LblNumeros->geometry().translated(w.FraPrincipal->pos());
    QVERIFY2(box.top() >= count.top() + digits.ascent() && box.left() >= count.left(), qPrintable(where));
    for (QWidget *other : {static_cast<QWidget *>(w.Shprojo), static_cast<QWidget *>(w.Shpamarillo),
                           static_cast<QWidget *>(w.Shpverde), static_cast<QWidget *>(w.LblLetra1),
                           static_cast<QWidget *>(w.LblLetra2)}) {
        const QRect part = other->geometry().translated(w.FraPrincipal->pos());
        QVERIFY2(box.left() >= part.right(), qPrintable(where));
    }
    // Large: its capitals at least a quarter as tall as the count's digits,
    // the largest thing on the board, and whole in its box.
    const QFontMetrics letters(word->font());
    QVERIFY2(letters.capHeight() * 4 >= digits.capHeight(),
             qPrintable(QStringLiteral("%1 against %2").arg(letters.capHeight()).arg(digits.capHeight())));
    QVERIFY(letters.horizontalAdvance(word->text()) <= box.width());
    QVERIFY(letters.height() <= box.height());
    QVERIFY(brightShare(w, box) > 0.05);
}

void TestStopWord::toldApartFromAPauseInGrey()
{
    WindowFixture f;
    f.configure("2", "3", "1");
    reach(f, "stopped in a pause");
    const QRect under = f.w().emergencyWord()->geometry();
    const double stopped = brightShare(f.w(), under);
    const QString lamps = f.lamps();
    QVERIFY(f.w().perform(Command::Emergency)); // back to the pause
    // The same count under the same red lamp; without colour, only the word tells.
    QCOMPARE(f.lamps(), lamps);
    QCOMPARE(f.screen(), QStringLiteral("red [  3] green AB"));
    QCOMPARE(brightShare(f.w(), under), 0.0);
    QVERIFY(stopped > 0.05);
}

void TestStopWord::resumedBoardAsBefore()
{
    WindowFixture f;
    f.configure("2", "3", "1");
    reach(f, "running");
    f.ticks(2);
    const QImage before = f.w().grab().toImage();
    QVERIFY(f.w().perform(Command::Emergency));
    QVERIFY(f.w().grab().toImage() != before);
    QVERIFY(f.w().perform(Command::Emergency));
    QVERIFY(f.w().emergencyWord()->isHidden());
    QCOMPARE(f.w().grab().toImage(), before);
}

void TestStopWord::noWordUntilAStop()
{
    // A board never stopped has nothing more than it always had.
    WindowFixture f;
    f.configure("2", "3", "1");
    reach(f, "end over");
    QCOMPARE(f.w().emergencyWord(), nullptr);
    QCOMPARE(f.w().soundSeries(), nullptr);
    QVERIFY(!f.w().perform(Command::Emergency));
    QCOMPARE(f.w().emergencyWord(), nullptr);
}

void TestStopWord::coversTheSessionCorner()
{
    // STOP and the session's corner share the band under the count: while
    // stopped only STOP is drawn there, and the corner comes back with the resume.
    WindowFixture f;
    f.configure("2", "3", "1");
    f.w().sequence().setSessionPlan({3, 0});
    reach(f, "running");
    f.ticks(2);
    auto *corner = f.w().findChild<QLabel *>(QStringLiteral("endCount"));
    QVERIFY(corner && !corner->isHidden());
    QCOMPARE(corner->text(), QStringLiteral("End 1 of 3"));
    const QImage before = f.w().grab().toImage();
    QVERIFY(f.w().perform(Command::Emergency));
    QLabel *word = f.w().emergencyWord();
    const QRect shared = word->geometry() & corner->geometry();
    QVERIFY(!shared.isEmpty());
    const auto picture = [](QWidget *widget, const QRect &area) {
        return widget->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QCOMPARE(picture(&f.w(), shared), picture(word, shared.translated(-word->pos())));
    QVERIFY(f.w().perform(Command::Emergency));
    QVERIFY(!corner->isHidden());
    QCOMPARE(f.w().grab().toImage(), before);
}

QTEST_MAIN(TestStopWord)
#include "tst_stopword.moc"
