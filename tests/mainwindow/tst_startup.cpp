// SPDX-License-Identifier: GPL-3.0-or-later
// The load: the window fitted to the screen at any dots per inch, the countdown
// adapted to the four known sizes, and the idle scoreboard.
#include "mainwindow/toolkit/beattimer.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"
#include "support/windowfixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void fitsScreen_data();
    void fitsScreen();
    void adaptsCountdown_data();
    void adaptsCountdown();
    void idleState_data();
    void idleState();
    void closeImageUnloads();
};

namespace {

// The desktops the table starts on: screens of the offscreen platform, each
// with its own size in device pixels and dots per inch. The scoreboard is laid
// out on the screen's own pixels, width by height, named `resolution`, also
// where the desktop scales them.
struct Desktop
{
    const char *name;
    int deviceWidth;
    int deviceHeight;
    int dpi;
    int width;
    int height;
    const char *resolution;
};

constexpr Desktop Desktops[] = {
    {"1024x768", 1024, 768, 96, 1024, 768, "1024 X 768"},
    // A desktop's text size leaves the scoreboard's pixels alone...
    {"1024x768 at 110 dpi", 1024, 768, 110, 1024, 768, "1024 X 768"},
    {"1024x768 at 120 dpi", 1024, 768, 120, 1024, 768, "1024 X 768"},
    {"1024x768 at 144 dpi", 1024, 768, 144, 1024, 768, "1024 X 768"},
    // ...and so does a screen the desktop scales by two: the audience sees the
    // board of the screen's own size, not of one half as large.
    {"2048x1536 at 192 dpi", 2048, 1536, 192, 2048, 1536, "2048 X 1536"},
    {"3840x2160 at 192 dpi", 3840, 2160, 192, 3840, 2160, "3840 X 2160"},
    {"800x600", 800, 600, 96, 800, 600, "800 X 600"},
    {"800x600 at 120 dpi", 800, 600, 120, 800, 600, "800 X 600"},
    {"768x768", 768, 768, 96, 768, 768, "768 X 768"},
    {"1280x768", 1280, 768, 96, 1280, 768, "1280 X 768"},
    {"1280x768 at 120 dpi", 1280, 768, 120, 1280, 768, "1280 X 768"},
    {"1920x1080", 1920, 1080, 96, 1920, 1080, "1920 X 1080"},
    {"1366x768", 1366, 768, 96, 1366, 768, "1366 X 768"},
};

// The offscreen platform's configuration: the desktops side by side.
QByteArray desktopsConfiguration()
{
    QJsonArray screens;
    int left = 0;
    for (const Desktop &d : Desktops) {
        screens.append(QJsonObject{{"name", d.name}, {"x", left}, {"y", 0},
                                   {"width", d.deviceWidth}, {"height", d.deviceHeight},
                                   {"logicalDpi", d.dpi}});
        left += d.deviceWidth;
    }
    return QJsonDocument(QJsonObject{{"screens", screens}}).toJson();
}

void addScreens()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<int>("dpi");
    for (const Desktop &d : Desktops)
        QTest::newRow(d.name) << d.width << d.height << QString::fromLatin1(d.resolution) << d.dpi;
}

// The scoreboard as the program loads it on the desktop of the current row.
ScreenMetrics currentDesktop()
{
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return ScreenMetrics::fromScreen(screen);
    }
    qFatal("no screen %s", qPrintable(name));
}

// Every widget's pixel geometry and font size, in creation order.
QStringList pixelLayout(const QWidget &window)
{
    QStringList layout;
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        const QRect r = widget->geometry();
        layout << QStringLiteral("%1 %2,%3 %4x%5 %6px")
                      .arg(widget->objectName(), QString::number(r.x()), QString::number(r.y()),
                           QString::number(r.width()), QString::number(r.height()),
                           QString::number(widget->font().pixelSize()));
    }
    return layout;
}

} // namespace

void TestStartup::fitsScreen_data() { addScreens(); }

void TestStartup::fitsScreen()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, resolution);
    QFETCH(int, dpi);
    const ScreenMetrics screen = currentDesktop();
    WindowFixture f(screen);
    frmTimer &w = f.w();
    const TwipsGeometry &t = w.twips();
    const float perPixel = 15;
    // The window's pixels are the desktop's, `ratio` of the screen's each.
    const float ratio = screen.devicePixelRatio;
    const float perWidgetPixel = perPixel * ratio;
    QCOMPARE(ratio, dpi >= 168 ? 2.0F : 1.0F);
    const float screenW = float(width) * perPixel;
    const float screenH = float(height) * perPixel;

    QCOMPARE(w.resolution, resolution);
    QCOMPARE(w.ScreenResolution(), resolution);
    QCOMPARE(t.left(&w), 0.0F);
    QCOMPARE(t.top(&w), 0.0F);
    QCOMPARE(t.width(&w), screenW);
    QCOMPARE(t.height(&w), screenH);
    QCOMPARE(w.size() * ratio, QSize(width, height));
    QCOMPARE(t.width(w.FraPie), screenW);
    QCOMPARE(t.width(w.FraPrincipal), screenW);
    QCOMPARE(t.height(w.FraPie), 1185.0F);
    QCOMPARE(t.left(w.FraPie), -30.0F);
    QCOMPARE(t.top(w.FraPie), screenH - 1185 - 450);
    QCOMPARE(t.width(w.ImgBanner), screenW);
    QCOMPARE(t.height(w.ImgBanner), 1185.0F);
    QCOMPARE(t.left(w.Imgcerrar), screenW - 720 - 360);
    QCOMPARE(t.top(w.Imgcerrar), 270.0F);
    QCOMPARE(t.left(w.FraDatos), screenW / 2 - 9825.0F / 2);
    QCOMPARE(t.top(w.FraDatos), 4050.0F);
    // Pixels follow the twips at this screen's twips per pixel.
    QCOMPARE(w.FraPie->y(), qRound((screenH - 1635) / perWidgetPixel));
    QCOMPARE(w.CmdStart->width(), qRound(960 / perWidgetPixel));
    // Pixel for pixel what a 96 dots per inch screen of that size and scaling shows.
    WindowFixture at96(ScreenMetrics::ofPixels(width, height, perPixel, ratio));
    QCOMPARE(pixelLayout(w), pixelLayout(at96.w()));
}

void TestStartup::adaptsCountdown_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("numberPoints");
    QTest::addColumn<float>("numberTop");
    QTest::addColumn<float>("numberLeft");
    QTest::addColumn<float>("letterPoints");
    QTest::addColumn<float>("lampLeft");
    QTest::addColumn<float>("lampWidth");
    QTest::addColumn<float>("lampHeight");
    QTest::newRow("1280x768") << 1280 << 768 << 340.0F << 1080.0F << 7230.0F << 180.0F << 3000.0F << 3825.0F << 4035.0F;
    QTest::newRow("1024x768") << 1024 << 768 << 240.0F << 1880.0F << 7230.0F << 180.0F << 3000.0F << 3825.0F << 4035.0F;
    QTest::newRow("800x600") << 800 << 600 << 180.0F << 1880.0F << 5730.0F << 120.0F << 2500.0F << 2825.0F << 3035.0F;
    QTest::newRow("768x768") << 768 << 768 << 180.0F << 1880.0F << 5730.0F << 120.0F << 2500.0F << 2825.0F << 3035.0F;
    QTest::newRow("1920x1080") << 1920 << 1080 << 339.75F << 1080.0F << 7230.0F << 180.0F << 3000.0F << 3825.0F << 4035.0F;
    QTest::newRow("1366x768") << 1366 << 768 << 339.75F << 1080.0F << 7230.0F << 180.0F << 3000.0F << 3825.0F << 4035.0F;
    QTest::newRow("1280x1024") << 1280 << 1024 << 339.75F << 1080.0F << 7230.0F << 180.0F << 3000.0F << 3825.0F << 4035.0F;
}

void TestStartup::adaptsCountdown()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(float, numberPoints);
    QFETCH(float, numberTop);
    QFETCH(float, numberLeft);
    QFETCH(float, letterPoints);
    QFETCH(float, lampLeft);
    QFETCH(float, lampWidth);
    QFETCH(float, lampHeight);
    WindowFixture f(width, height);
    frmTimer &w = f.w();
    const TwipsGeometry &t = w.twips();

    QCOMPARE(t.fontPoints(w.LblNumeros), numberPoints);
    QCOMPARE(t.top(w.LblNumeros), numberTop);
    QCOMPARE(t.left(w.LblNumeros), numberLeft);
    QCOMPARE(t.fontPoints(w.LblLetra1), letterPoints);
    QCOMPARE(t.fontPoints(w.LblLetra2), letterPoints);
    const std::pair<ShapeControl *, float> lamps[] = {
        {w.Shprojo, 150.0F}, {w.Shpamarillo, 2640.0F}, {w.Shpverde, 4920.0F}};
    for (const auto &[lamp, top] : lamps) {
        QCOMPARE(t.left(lamp), lampLeft);
        QCOMPARE(t.top(lamp), top);
        QCOMPARE(t.width(lamp), lampWidth);
        QCOMPARE(t.height(lamp), lampHeight);
    }
    // Drawn at the pixel size of those points: 20 twips a point.
    QCOMPARE(w.LblNumeros->font().pixelSize(), qRound(numberPoints * 20 / 15));
}

void TestStartup::idleState_data() { addScreens(); }

void TestStartup::idleState()
{
    WindowFixture f(currentDesktop());
    frmTimer &w = f.w();

    QCOMPARE(w.sequence().state().phase, qint16(0));
    QCOMPARE(w.sequence().state().running, qint16(0));
    QCOMPARE(w.sequence().state().stopRequested, qint16(0));
    QCOMPARE(w.sequence().state().advanceRequested, qint16(0));
    QCOMPARE(w.sequence().state().pauseState, qint16(0));
    QCOMPARE(w.idleTicks, 0);
    QCOMPARE(w.sequence().state().swapOrder, 0);
    QCOMPARE(w.bannerArmed, qint16(0));
    QCOMPARE(w.activated, qint16(0));
    QCOMPARE(quint32(w.sequence().state().savedLight), 0u);
    QCOMPARE(w.sequence().state().shootSeconds, qint16(120));
    QCOMPARE(w.sequence().state().warnSeconds, qint16(30));
    QCOMPARE(w.sequence().state().prepSeconds, qint16(20));
    QCOMPARE(w.TxtPrep->text(), QStringLiteral("20"));
    QCOMPARE(w.TxtSegundos->text(), QStringLiteral("120"));
    QCOMPARE(w.TxtAviso->text(), QStringLiteral("30"));
    QVERIFY(w.OptTurnoAb->isChecked());

    QCOMPARE(f.lamps(), QStringLiteral("red"));
    QCOMPARE(f.number(), QStringLiteral("120"));
    QCOMPARE(f.numberColor(), Red);
    QCOMPARE(f.letters(), QStringLiteral("AB"));
    QCOMPARE(f.commands(), QStringList({"Start", "PickUp"}));
    QVERIFY(!w.CmdConfig->isHidden());
    QVERIFY(!w.Imgcerrar->isHidden());
    QVERIFY(!w.ImgBanner->isHidden());
    QVERIFY(w.ImgBannerCentro->isHidden());
    QVERIFY(w.FraDatos->isHidden());
    QVERIFY(w.Label1->isHidden());
    QVERIFY(w.Lblfase->isHidden());
    QVERIFY(f.timerEnabledAtLoad);
    QCOMPARE(f.timerIntervalAtLoad, 1000);
    QVERIFY(f.sound.plays().isEmpty());
}

void TestStartup::closeImageUnloads()
{
    WindowFixture f;
    f.w().onCmdStartClick();
    f.tick();
    QVERIFY(f.state().running == 1);
    f.w().Timer1->setEnabled(true); // running, as the load leaves it
    f.w().onImgcerrarClick();
    QVERIFY(f.w().isUnloaded());
    QVERIFY(!f.w().Timer1->isEnabled());
    // A tick that still arrives does nothing to the unloaded window.
    const QString shown = f.number();
    f.tick();
    QCOMPARE(f.number(), shown);
}

int main(int argc, char *argv[])
{
    // The desktops are the offscreen platform's screens, and Qt scales them
    // as it does for the program.
    QTemporaryFile desktops;
    if (!desktops.open() || desktops.write(desktopsConfiguration()) < 0 || !desktops.flush())
        qFatal("cannot write the desktops' configuration");
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + desktops.fileName().toLocal8Bit());
    ScreenMetrics::useWholeScaleFactors();
    QApplication app(argc, argv);
    TestStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_startup.moc"
