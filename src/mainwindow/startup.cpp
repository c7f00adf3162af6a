// SPDX-License-Identifier: GPL-3.0-or-later
// The load step: fitting the window to the screen and the idle scoreboard.
#include "frmtimer.h"

#include "mainwindow/builtlayout.h"
#include "mainwindow/toolkit/beattimer.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <limits>

namespace {

// Long enough for a window manager to map a window, short enough that a black
// screen is not left standing.
constexpr int MapCheckMs = 1500;

// Screen pixels from twips, both rounded half to even first, as a 16-bit count.
qint16 pixelCount(float twips, float perPixel)
{
    const auto whole = static_cast<qint64>(std::nearbyint(twips));
    const auto per = static_cast<qint64>(std::nearbyint(perPixel));
    const qint64 pixels = per > 0 ? whole / per : 0;
    return qint16(std::clamp<qint64>(pixels, 0, std::numeric_limits<qint16>::max()));
}

} // namespace

QString frmTimer::ScreenResolution() const
{
    return QStringLiteral("%1 X %2")
        .arg(pixelCount(m_screen.widthTwips, m_screen.twipsPerPixelX))
        .arg(pixelCount(m_screen.heightTwips, m_screen.twipsPerPixelY));
}

void frmTimer::onLoad()
{
    bannerArmed = 0;
    resolution = ScreenResolution();
    fitToScreen();
    adaptCountdownToScreen();
    drawCommands();
    idleTicks = 0;
    Timer1->setInterval(1000);
    Timer1->setEnabled(true);
    // The defaults go into the panel's boxes, and from them to the sequence.
    TxtPrep->setText(QStringLiteral("20"));
    TxtSegundos->setText(QStringLiteral("120"));
    TxtAviso->setText(QStringLiteral("30"));
    m_sequence->becomeIdle();
}

void frmTimer::fitToScreen()
{
    const float screenWidth = m_screen.widthTwips;
    const float screenHeight = m_screen.heightTwips;
    m_twips.setWidth(this, screenWidth);
    m_twips.setHeight(this, screenHeight);
    m_twips.setWidth(FraPie, screenWidth);
    m_twips.setWidth(FraPrincipal, screenWidth);
    m_twips.setLeft(this, 0);
    m_twips.setTop(this, 0);
    m_twips.setTop(FraPie, screenHeight - m_twips.height(FraPie) - 450);
    m_twips.setWidth(ImgBanner, m_twips.width(FraPie));
    m_twips.setHeight(ImgBanner, m_twips.height(FraPie));
    m_twips.setLeft(Imgcerrar, m_twips.width(FraPie) - m_twips.width(Imgcerrar) - 360);
    m_twips.setLeft(FraDatos, screenWidth / 2 - m_twips.width(FraDatos) / 2);
}

void frmTimer::adaptCountdownToScreen()
{
    if (resolution == QLatin1String("1280 X 768")) {
        m_twips.setFontPoints(LblNumeros, 340);
        m_twips.setTop(LblNumeros, 1080);
    }
    if (resolution == QLatin1String("1024 X 768")) {
        m_twips.setFontPoints(LblNumeros, 240);
        m_twips.setTop(LblNumeros, 1880);
    }
    if (resolution == QLatin1String("800 X 600") || resolution == QLatin1String("768 X 768")) {
        m_twips.setFontPoints(LblNumeros, 180);
        m_twips.setTop(LblNumeros, 1880);
        m_twips.setFontPoints(LblLetra1, 120);
        m_twips.setFontPoints(LblLetra2, 120);
        for (ShapeControl *lamp : {Shprojo, Shpamarillo, Shpverde}) {
            m_twips.setLeft(lamp, 2500);
            m_twips.setWidth(lamp, m_twips.width(lamp) - 1000);
            m_twips.setHeight(lamp, m_twips.height(lamp) - 1000);
        }
        m_twips.setLeft(LblNumeros, m_twips.left(LblNumeros) - 1500);
    }
}

void frmTimer::restoreBuiltCountdown()
{
    using namespace BuiltLayout;
    m_twips.setFontPoints(LblNumeros, NumberPoints);
    m_twips.setTop(LblNumeros, NumberTop);
    m_twips.setLeft(LblNumeros, NumberLeft);
    m_twips.setFontPoints(LblLetra1, LetterPoints);
    m_twips.setFontPoints(LblLetra2, LetterPoints);
    for (ShapeControl *lamp : {Shprojo, Shpamarillo, Shpverde}) {
        m_twips.setLeft(lamp, LampLeft);
        m_twips.setWidth(lamp, LampWidth);
        m_twips.setHeight(lamp, LampHeight);
    }
}

void frmTimer::moveToScreen(QScreen *screen)
{
    m_screen = ScreenMetrics::fromScreen(screen);
    m_twips = TwipsGeometry(m_screen.twipsPerPixelX, m_screen.twipsPerPixelY,
                            m_screen.devicePixelRatio);
    // Every control again in this screen's pixels, which may be scaled otherwise.
    m_twips.reapply(this);
    for (QWidget *control : findChildren<QWidget *>()) {
        if (!control->isWindow())
            m_twips.reapply(control);
    }
    resolution = ScreenResolution();
    fitToScreen();
    restoreBuiltCountdown();
    adaptCountdownToScreen();
    placeNoConnection();
    // A stopped hall's word goes under the count as laid out for this screen.
    if (m_emergencyWord && !m_emergencyWord->isHidden())
        drawEmergencyWord(true);
    placeSessionLabels();
    placeMatchBoard();
    setScreen(screen);
    setGeometry(screen->geometry());
    showFullScreen();
}

void frmTimer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(MapCheckMs, this, &frmTimer::showAgainIfUnmapped);
}

void frmTimer::showAgainIfUnmapped()
{
    // A window manager that is still starting can lose the request that maps
    // a new window; it then stays unmapped and the screen black. Showing it
    // again asks once more, and the next showing is checked in turn.
    const QWindow *handle = windowHandle();
    if (m_unloaded || isHidden() || isMinimized() || !handle || handle->isExposed())
        return;
    hide();
    show();
    activateWindow();
}

void frmTimer::onImgcerrarClick()
{
    // Unloads at once, whatever runs; closeEvent marks the window unloaded.
    close();
}
