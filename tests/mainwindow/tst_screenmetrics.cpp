// SPDX-License-Identifier: GPL-3.0-or-later
// The scoreboard on a desktop that scales: laid out on the screen's own
// pixels, so the board of a 1920x1080 screen is the same at every scale.
#include "mainwindow/nativescreensize.h"
#include "support/windowfixture.h"

#include <QTest>

class TestScreenMetrics : public QObject
{
    Q_OBJECT
private slots:
    void unscaledSizeUndoesQtsRounding_data();
    void unscaledSizeUndoesQtsRounding();
    void scaledBoardKeepsTheScreensPixels_data();
    void scaledBoardKeepsTheScreensPixels();
};

void TestScreenMetrics::unscaledSizeUndoesQtsRounding_data()
{
    QTest::addColumn<QSize>("logical");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("unscaled") << QSize(1366, 768) << 1.0 << QSize(1366, 768);
    QTest::newRow("4K at 2") << QSize(1920, 1080) << 2.0 << QSize(3840, 2160);
    QTest::newRow("1366 at 2") << QSize(683, 384) << 2.0 << QSize(1366, 768);
    // 1024 / 1.5 = 682.67, shown as 683, which 1.5 takes back to 1024.5.
    QTest::newRow("1024 at 1.5") << QSize(683, 512) << 1.5 << QSize(1024, 768);
    QTest::newRow("1920 at 1.5") << QSize(1280, 720) << 1.5 << QSize(1920, 1080);
    QTest::newRow("1366 at 1.5") << QSize(911, 512) << 1.5 << QSize(1366, 768);
    QTest::newRow("1366 at 1.25") << QSize(1093, 614) << 1.25 << QSize(1366, 768);
    QTest::newRow("4K at 3") << QSize(1280, 720) << 3.0 << QSize(3840, 2160);
}

void TestScreenMetrics::unscaledSizeUndoesQtsRounding()
{
    QFETCH(QSize, logical);
    QFETCH(double, ratio);
    QFETCH(QSize, pixels);
    QCOMPARE(unscaledSize(logical, ratio), pixels);
}

void TestScreenMetrics::scaledBoardKeepsTheScreensPixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("ratio");
    for (float ratio : {2.0F, 1.5F}) {
        QTest::addRow("1920x1080 at %.1f", double(ratio)) << 1920 << 1080 << ratio;
        QTest::addRow("1024x768 at %.1f", double(ratio)) << 1024 << 768 << ratio;
    }
}

// Every control and font of the scaled board, in the screen's pixels, within
// the rounding of one of the desktop's larger pixels of the unscaled board;
// the screen size that picks the adaptation is the screen's own.
void TestScreenMetrics::scaledBoardKeepsTheScreensPixels()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, ratio);

    WindowFixture plain(width, height);
    WindowFixture scaled(ScreenMetrics::ofPixels(width, height, 15, ratio));
    QCOMPARE(scaled.w().resolution, plain.w().resolution);
    QCOMPARE(scaled.w().twips().fontPoints(scaled.w().LblNumeros),
             plain.w().twips().fontPoints(plain.w().LblNumeros));
    const QSizeF window = QSizeF(scaled.w().size()) * ratio;
    QVERIFY(qAbs(window.width() - width) < ratio && qAbs(window.height() - height) < ratio);
    const auto widgets = plain.w().findChildren<QWidget *>();
    const auto scaledWidgets = scaled.w().findChildren<QWidget *>();
    QCOMPARE(scaledWidgets.size(), widgets.size());
    int placed = 0;
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        // The window's controls are those it places in twips.
        if (!widgets[i]->property("twipsRect").isValid())
            continue;
        ++placed;
        const QRectF want = widgets[i]->geometry();
        const QRectF got = QRectF(scaledWidgets[i]->geometry().topLeft() * ratio,
                                  QSizeF(scaledWidgets[i]->geometry().size()) * ratio);
        const QString what = QStringLiteral("%1 %2 at %3: %4,%5 %6x%7, not %8,%9 %10x%11")
                                 .arg(QLatin1String(widgets[i]->metaObject()->className()),
                                      widgets[i]->objectName())
                                 .arg(i)
                                 .arg(got.left()).arg(got.top()).arg(got.width()).arg(got.height())
                                 .arg(want.left()).arg(want.top()).arg(want.width()).arg(want.height());
        QVERIFY2(qAbs(got.left() - want.left()) <= ratio && qAbs(got.top() - want.top()) <= ratio
                     && qAbs(got.width() - want.width()) <= ratio
                     && qAbs(got.height() - want.height()) <= ratio,
                 qPrintable(what));
        const int font = widgets[i]->font().pixelSize();
        if (font > 0)
            QVERIFY2(qAbs(scaledWidgets[i]->font().pixelSize() * ratio - font) <= ratio,
                     qPrintable(what));
    }
    QVERIFY(placed > 20);
}

QTEST_MAIN(TestScreenMetrics)
#include "tst_screenmetrics.moc"
