// SPDX-License-Identifier: GPL-3.0-or-later
// The footer banner that covers the commands and the centre banner after an end.
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "support/windowfixture.h"

#include <QTest>

namespace {

// "footer", "open" or "end": which of the banner states shows.
QString banners(WindowFixture &f)
{
    // isHidden() reads the widget's own flag; isVisible() would be false for both banners while
    // the window itself is not shown.
    const bool footer = !f.w().ImgBanner->isHidden();
    const bool centre = !f.w().ImgBannerCentro->isHidden();
    if (footer && !centre)
        return QStringLiteral("footer");
    if (!footer && !centre)
        return QStringLiteral("open");
    if (!footer && centre)
        return QStringLiteral("end");
    // No test expects this value, so two banners showing at once fail the comparison with a
    // readable text.
    return QStringLiteral("both");
}

} // namespace

// Calls the mouse and click handlers directly and reads the outcome through banners(). Two fields
// carry state between those calls: bannerArmed, which lets a touch uncover the commands, and
// idleTicks, whose count decides when a tick covers them again.
class TestBanners : public QObject
{
    Q_OBJECT
private slots:
    void touchingBannerNeedsArming();
    void displayArmsAndCoversAgain();
    void bareFooterKeepsItOpenForTwoTicks();
    void touchedBannerReturnsAtNextTickWhenIdleCountHigh();
    void centreBannerAfterEnd();
    void finishShowsCentreBanner();
    void startBringsFooterBannerBack();
    void idleTicksStopsAtLimit();
};

void TestBanners::touchingBannerNeedsArming()
{
    WindowFixture f;
    f.w().onImgBannerMouseMove();
    QCOMPARE(banners(f), QStringLiteral("footer"));
    QCOMPARE(f.w().bannerArmed, qint16(0));
}

void TestBanners::displayArmsAndCoversAgain()
{
    WindowFixture f;
    f.w().onFraPrincipalMouseMove();
    QCOMPARE(f.w().bannerArmed, qint16(1));
    f.w().onImgBannerMouseMove();
    QCOMPARE(banners(f), QStringLiteral("open"));
    // The same handler that armed the banner also puts it back once it is hidden.
    f.w().onFraPrincipalMouseMove();
    QCOMPARE(banners(f), QStringLiteral("footer"));
}

void TestBanners::bareFooterKeepsItOpenForTwoTicks()
{
    WindowFixture f;
    f.w().onFraPrincipalMouseMove();
    f.w().onImgBannerMouseMove();
    f.w().onFraPieMouseMove();
    QCOMPARE(f.w().idleTicks, 0);
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        f.tick();
        seen << banners(f);
    }
    // The count starts from 0 and the footer returns once it is above 2: ticks one and two give 1
    // and 2, the third gives 3.
    QCOMPARE(seen, QStringList({"open", "open", "footer", "footer"}));
}

void TestBanners::touchedBannerReturnsAtNextTickWhenIdleCountHigh()
{
    WindowFixture f;
    f.w().onFraPrincipalMouseMove();
    // Five ticks take the idle count past 2. Touching the banner does not reset it, unlike a move
    // over FraPie, so the very next tick covers the commands.
    f.ticks(5);
    f.w().onImgBannerMouseMove();
    QCOMPARE(banners(f), QStringLiteral("open"));
    f.tick();
    QCOMPARE(banners(f), QStringLiteral("footer"));
}

void TestBanners::centreBannerAfterEnd()
{
    WindowFixture f;
    f.configure("1", "0", "0");
    f.w().onCmdStartClick();
    f.ticks(4);
    QCOMPARE(f.state().phase, qint16(5));
    QCOMPARE(banners(f), QStringLiteral("end"));
    const TwipsGeometry &t = f.w().twips();
    QCOMPARE(t.left(f.w().ImgBannerCentro), 0.0F);
    QCOMPARE(t.top(f.w().ImgBannerCentro), 3870.0F);
    QCOMPARE(t.width(f.w().ImgBannerCentro), t.width(f.w().FraPie));
    QCOMPARE(t.height(f.w().ImgBannerCentro), 1185.0F);
    // Neither ticks nor moves over the display bring the footer banner back.
    f.w().onFraPrincipalMouseMove();
    // Ten ticks are well past the idle limit, so only the end state keeps the footer away here.
    f.ticks(10);
    QCOMPARE(banners(f), QStringLiteral("end"));
    f.w().onFraPieMouseMove();
    QCOMPARE(f.w().idleTicks, 0);
    QCOMPARE(banners(f), QStringLiteral("end"));
}

void TestBanners::finishShowsCentreBanner()
{
    WindowFixture f;
    f.w().onCmdStartClick();
    f.ticks(3);
    f.w().onCmdStopClick();
    // No tick runs after Stop: the click itself must bring the centre banner up.
    QCOMPARE(banners(f), QStringLiteral("end"));
}

void TestBanners::startBringsFooterBannerBack()
{
    WindowFixture f;
    f.w().sequence().ShowCentreBanner();
    f.w().onCmdStartClick();
    QCOMPARE(banners(f), QStringLiteral("footer"));
    f.w().onCmdStopClick();
    f.tick();
    // Centre banner already gone and the footer banner just hidden by the pointer:
    // Start still shows it.
    f.w().sequence().HideCentreBanner();
    f.w().onFraPieMouseMove();
    // With neither banner showing, the footer seen after the next Start can only come from Start
    // itself, not from a swap with the centre banner.
    QCOMPARE(banners(f), QStringLiteral("open"));
    f.w().onCmdStartClick();
    QCOMPARE(banners(f), QStringLiteral("footer"));
}

void TestBanners::idleTicksStopsAtLimit()
{
    WindowFixture f;
    // One below the largest value: the first tick reaches it and the other two must leave it
    // there. Counting on would overflow a signed integer, which is undefined.
    f.w().idleTicks = std::numeric_limits<qint32>::max() - 1;
    f.ticks(3);
    QCOMPARE(f.w().idleTicks, std::numeric_limits<qint32>::max());
    // Hidden directly, not through a mouse handler, so idleTicks keeps its value for the next
    // tick.
    f.w().ImgBanner->hide();
    f.tick();
    QCOMPARE(banners(f), QStringLiteral("footer")); // still above 2
}

QTEST_MAIN(TestBanners)
#include "tst_banners.moc"
