// SPDX-License-Identifier: GPL-3.0-or-later
// The display frame: group letters, lamps and the countdown on black.
#include "frmtimer.h"

#include "mainwindow/builtlayout.h"

#include "mainwindow/toolkit/countdisplay.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"
#include "mainwindow/toolkit/vbcolor.h"

#include <QLabel>

namespace {

// Builds the widgets of the display frame and gives them their starting look: A above B, the red
// lamp lit and the count at 000, with the centre banner and two labels hidden. FraPrincipal must
// exist first, as it is the parent of them all. Labels, lamps and count are lowered as they are
// made, so an earlier one lies in front of a later one.
void setColors(QWidget *widget, quint32 text, quint32 background)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, fromBgr(text));
    pal.setColor(QPalette::Window, fromBgr(background));
    widget->setPalette(pal);
    // Without this Qt would not paint the Window colour behind a child widget.
    widget->setAutoFillBackground(true);
}

} // namespace

void frmTimer::buildDisplay()
{
    const QString banner = QStringLiteral(":/pictures/banner.jpg");
    const QString arial = QStringLiteral("Arial");
    const QString sans = QStringLiteral("MS Sans Serif");

    ImgBannerCentro = new ImageControl(FraPrincipal);
    ImgBannerCentro->setPicture(QPixmap(banner));
    m_twips.place(ImgBannerCentro, 0, 3870, 23250, 1215);
    ImgBannerCentro->hide();

    Lblfase = makeLabel(FraPrincipal, QStringLiteral("Label1"), sans, 24, true);
    m_twips.place(Lblfase, 9840, 1110, 4035, 975);
    // Hidden, yet still written to: connectEvents links it to the sequence, which sets the phase
    // number as its text.
    Lblfase->hide();

    Label1 = makeLabel(FraPrincipal, QStringLiteral("Label1"), sans, 24, true);
    m_twips.place(Label1, 9840, 90, 4035, 975);
    Label1->hide();

    LblLetra1 = makeLabel(FraPrincipal, QStringLiteral("A"), arial, BuiltLayout::LetterPoints, true);
    // Colours have blue in the high byte and red in the low one, so 0x00FFFF is yellow.
    setColors(LblLetra1, 0x00FFFF, 0x000000);
    m_twips.place(LblLetra1, 90, 0, 2595, 4110);

    LblLetra2 = makeLabel(FraPrincipal, QStringLiteral("B"), arial, BuiltLayout::LetterPoints, true);
    setColors(LblLetra2, 0x00FFFF, 0x000000);
    m_twips.place(LblLetra2, 0, 4170, 2595, 4110);

    const auto makeLamp = [this](quint32 color, float top, bool shown) {
        auto *lamp = new ShapeControl(FraPrincipal);
        lamp->setSolidFill(fromBgr(color));
        // The border repeats the fill colour, so no outline stands out.
        lamp->setBorder(fromBgr(color), 1);
        m_twips.place(lamp, BuiltLayout::LampLeft, top, BuiltLayout::LampWidth, BuiltLayout::LampHeight);
        lamp->setVisible(shown);
        lamp->lower();
        return lamp;
    };
    Shpamarillo = makeLamp(0x00FFFF, 2640, false);
    // The one lamp visible at the start, in line with the default lamp of VisibleScoreboard.
    Shprojo = makeLamp(0x0000C0, 150, true);
    Shpverde = makeLamp(0x00C000, 4920, false);

    LblNumeros = new CountDisplay(QStringLiteral("000"), FraPrincipal);
    // makeLabel would create a plain QLabel, so its style and alignment steps are repeated here
    // for the CountDisplay.
    setTextStyle(LblNumeros, arial, BuiltLayout::NumberPoints, true);
    LblNumeros->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColors(LblNumeros, 0x00FFFF, 0x000000);
    m_twips.place(LblNumeros, BuiltLayout::NumberLeft, BuiltLayout::NumberTop, 16170, 7590);
}
