// SPDX-License-Identifier: GPL-3.0-or-later
// The number on its beat: the beat sends the new number to the screen before
// it returns to the event loop, instead of leaving the repaint queued behind
// whatever else waits there; a new number repaints only what changes, and
// what the screen then holds is exactly what a plain label would show.
#include "mainwindow/toolkit/beattimer.h"
#include "mainwindow/toolkit/vbcolor.h"
#include "support/windowfixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QTest>

#include <cmath>

class TestOnTheBeat : public QObject
{
    Q_OBJECT
private slots:
    void looksLikeALabel_data();
    void looksLikeALabel();
    void screenHoldsTheLabelsPixelsAfterAnEnd_data();
    void screenHoldsTheLabelsPixelsAfterAnEnd();
    void repaintsOnlyWhatChanges_data();
    void repaintsOnlyWhatChanges();
    void repaintCoversEveryChangedPixel_data();
    void repaintCoversEveryChangedPixel();
    void beatPaintsBeforeReturning();
    void beatShowsItsWholeSecondBeforeReturning();
};

namespace {

// Notes the paints of the number: its text and the part repainted at each.
struct PaintWatch : QObject
{
    QStringList painted;
    QList<QRect> rects;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted.append(static_cast<CountDisplay *>(watched)->text());
            rects.append(static_cast<QPaintEvent *>(event)->rect());
        }
        return false;
    }
};

// A plain label set up as the number is, showing the number's text now.
QImage labelPixels(const CountDisplay *number)
{
    QLabel label(number->text());
    label.setFont(number->font());
    label.setPalette(number->palette());
    label.setAutoFillBackground(true);
    label.setAlignment(number->alignment());
    label.resize(number->size());
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

int pixelsOfColor(const QImage &image, QColor color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    }
    return count;
}

// Shows the scoreboard with these times and starts an end, as Start does.
bool startShown(WindowFixture &f, const char *prep, const char *shoot, const char *warn)
{
    f.configure(QString::fromLatin1(prep), QString::fromLatin1(shoot), QString::fromLatin1(warn));
    f.w().show();
    if (!QTest::qWaitForWindowExposed(&f.w()))
        return false;
    f.w().onCmdStartClick();
    QCoreApplication::processEvents();
    return true;
}

// What the screen shows of `area` of the window, in the screen's own pixels.
QImage onScreen(frmTimer &w, QRect area)
{
    return rgb(w.screen()->grabWindow(w.winId(), area.x(), area.y(), area.width(),
                                      area.height()).toImage());
}

// The screen holds the pixels a full repaint of the window gives, in `area`
// of the window or all of it.
bool screenShowsTheWholeWindow(frmTimer &w, QRect area = {})
{
    if (area.isNull())
        area = w.rect();
    const QImage shown = onScreen(w, area);
    const qreal ratio = w.devicePixelRatioF();
    if (ratio == std::floor(ratio)) {
        const QRect pixels(qRound(area.x() * ratio), qRound(area.y() * ratio), shown.width(),
                           shown.height());
        return shown == rgb(w.grab().toImage()).copy(pixels);
    }
    // Where the desktop scales by a fraction, a widget drawn on its own lands
    // on the screen's pixels otherwise than in its window: the full repaint
    // to hold against is the window's own, on the screen.
    w.repaint();
    return shown == onScreen(w, area);
}

// The scoreboard of a screen of that size, at the scale the desktop has.
ScreenMetrics scaledScreen(int width, int height)
{
    return ScreenMetrics::ofPixels(width, height, 15,
                                   float(QGuiApplication::primaryScreen()->devicePixelRatio()));
}

const struct
{
    int width, height;
} screenSizes[] = {{1920, 1080}, {1024, 768}, {800, 600}, {640, 480}};

} // namespace

void TestOnTheBeat::looksLikeALabel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("color");

    const struct { const char *name; LightColor color; } colors[] = {
        {"red", Red}, {"yellow", Yellow}, {"green", Green}};
    for (const auto &size : screenSizes) {
        for (const auto &color : colors) {
            for (int value : {120, 99, 8, 0, -5, -99}) {
                QTest::addRow("%dx%d %s %d", size.width, size.height, color.name, value)
                    << size.width << size.height << value << int(color.color);
            }
        }
    }
}

// Painted whole, the number holds exactly the pixels of a label.
void TestOnTheBeat::looksLikeALabel()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, value);
    QFETCH(int, color);

    WindowFixture f(width, height);
    f.w().sequence().ShowCountdown(qint16(value), LightColor(color));
    const QImage shown = rgb(f.w().LblNumeros->grab().toImage());
    const QImage label = labelPixels(f.w().LblNumeros);
    QCOMPARE(shown.size(), label.size());
    QVERIFY(shown == label);
    QVERIFY(pixelsOfColor(shown, fromBgr(LightColor(color))) > 0);
}

void TestOnTheBeat::screenHoldsTheLabelsPixelsAfterAnEnd_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    for (const auto &size : screenSizes)
        QTest::addRow("%dx%d", size.width, size.height) << size.width << size.height;
}

// A shown scoreboard runs a whole end, each second repainting only part of the
// number: after every second the window's pixels are those a full repaint
// gives (which looksLikeALabel holds to a label's), through colour changes,
// one and two digits, both pairs and the centre banner coming up over it.
void TestOnTheBeat::screenHoldsTheLabelsPixelsAfterAnEnd()
{
    QFETCH(int, width);
    QFETCH(int, height);

    WindowFixture f(width, height);
    QVERIFY(startShown(f, "3", "12", "11"));
    for (int second = 0; second < 45; ++second) {
        f.tick();
        QCoreApplication::processEvents();
        QVERIFY2(screenShowsTheWholeWindow(f.w()),
                 qPrintable(QStringLiteral("second %1: %2").arg(second).arg(f.screen())));
    }
}

void TestOnTheBeat::repaintsOnlyWhatChanges_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<double>("most"); // of the number's width
    QTest::newRow("last digit") << 119 << 118 << 0.34;
    QTest::newRow("two digits") << 110 << 109 << 0.6;
    QTest::newRow("three digits") << 100 << 99 << 1.0;
    QTest::newRow("one to none") << 1 << 0 << 0.34;
    QTest::newRow("to negative") << 0 << -1 << 0.6;
}

// A new number dirties only from the first character that differs: the rest
// of the box stays on the screen as it was, with no fill and no copy.
void TestOnTheBeat::repaintsOnlyWhatChanges()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(double, most);

    WindowFixture f(1920, 1080);
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w()));
    f.w().sequence().ShowCountdown(qint16(from), Green);
    QCoreApplication::processEvents();
    PaintWatch watch;
    f.w().LblNumeros->installEventFilter(&watch);
    f.w().sequence().ShowCountdown(qint16(to), Green);
    QCoreApplication::processEvents();
    QCOMPARE(watch.painted, QStringList{f.number()});
    const int width = f.w().LblNumeros->width();
    QVERIFY2(watch.rects.first().width() <= most * width,
             qPrintable(QStringLiteral("%1 of %2 pixels").arg(watch.rects.first().width()).arg(width)));
}

void TestOnTheBeat::repaintCoversEveryChangedPixel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The largest screen, and the smallest, where the window shows part of the number.
    for (const auto &size : {screenSizes[0], screenSizes[std::size(screenSizes) - 1]})
        QTest::addRow("%dx%d", size.width, size.height) << size.width << size.height;
}

// Every number a countdown can show, going down one at a time and then
// jumping as the stages do: after each, the number's part of the screen holds
// exactly what a full repaint of the window gives, though only the part
// around the characters that changed was repainted. Also run on a real X
// server whose desktop scales by 2 and by 1.5, where a repainted part's edges
// fall between the screen's pixels.
void TestOnTheBeat::repaintCoversEveryChangedPixel()
{
    QFETCH(int, width);
    QFETCH(int, height);

    WindowFixture f(scaledScreen(width, height));
    f.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.w()));
    // Where the run asks for a scaling desktop, the window has it.
    if (const QByteArray factor = qgetenv("QT_SCALE_FACTOR"); !factor.isEmpty())
        QCOMPARE(f.w().devicePixelRatioF(), factor.toDouble());
    const CountDisplay *number = f.w().LblNumeros;
    // The part of the number the window shows.
    const QRect area =
        QRect(number->mapTo(&f.w(), QPoint(0, 0)), number->size()).intersected(f.w().rect());
    QList<int> values;
    for (int value = 999; value >= -99; --value)
        values.append(value);
    values << 120 << 0 << 999 << -99 << 8 << 100 << -5 << 10 << 1 << 111;
    for (int value : std::as_const(values)) {
        f.w().sequence().ShowCountdown(qint16(value), Green);
        QCoreApplication::processEvents();
        QVERIFY2(screenShowsTheWholeWindow(f.w(), area), qPrintable(f.number()));
    }
}

// A shown scoreboard counting: Timer1's beat paints the new number itself, with
// nothing left for the event loop, and exactly once.
void TestOnTheBeat::beatPaintsBeforeReturning()
{
    WindowFixture f(1024, 768);
    QVERIFY(startShown(f, "1", "5", "2"));
    PaintWatch watch;
    f.w().LblNumeros->installEventFilter(&watch);
    const QString before = f.number();
    emit f.w().Timer1->tick();
    QVERIFY(f.number() != before);
    QCOMPARE(watch.painted, QStringList{f.number()});
    QCoreApplication::processEvents();
    QCOMPARE(watch.painted, QStringList{f.number()});
}

// A shown scoreboard runs a whole end on Timer1's beat alone: everything a
// second changes (the number, a lamp coming on and another going off, the
// letters, the centre banner) is on the screen when the beat returns, in its
// one repaint, not partly there until the event loop's next pass.
void TestOnTheBeat::beatShowsItsWholeSecondBeforeReturning()
{
    WindowFixture f(1024, 768);
    QVERIFY(startShown(f, "3", "12", "11"));
    QStringList seen;
    for (int second = 0; second < 45; ++second) {
        emit f.w().Timer1->tick();
        QVERIFY2(screenShowsTheWholeWindow(f.w()),
                 qPrintable(QStringLiteral("second %1: %2").arg(second).arg(f.screen())));
        seen.append(f.lamps());
        QCoreApplication::processEvents();
    }
    // The run went through every lamp.
    for (const char *lamp : {"red", "yellow", "green"})
        QVERIFY2(seen.contains(QLatin1String(lamp)), qPrintable(seen.join(u' ')));
}

QTEST_MAIN(TestOnTheBeat)
#include "tst_onthebeat.moc"
