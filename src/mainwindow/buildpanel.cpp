// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration panel: the three times and the start-with option group.
#include "frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"
#include "mainwindow/toolkit/vbcolor.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Builds the controls of the configuration panel in FraDatos: the option group, the three time
// boxes with their captions, an outline and the close image. Local helpers make the repeated
// kinds, so their font, size and mouse handling stay alike. This runs before connectEvents, so the
// starting values set here reach no handler; connectEvents then calls panelEdited once to pass
// them on.
void setBackground(QWidget *widget, quint32 color)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, fromBgr(color));
    // A line edit paints its ground with Base and a label with Window; setting both lets one
    // helper serve the two kinds.
    pal.setColor(QPalette::Base, fromBgr(color));
    widget->setPalette(pal);
    widget->setAutoFillBackground(true);
}

} // namespace

void frmTimer::buildPanel()
{
    const QString sans = QStringLiteral("MS Sans Serif");
    const QString arial = QStringLiteral("Arial");
    const quint32 white = 0xFFFFFF;

    Frame1 = new QGroupBox(QStringLiteral("Starts with "), FraDatos);
    QFont groupFont(sans);
    groupFont.setBold(true);
    Frame1->setFont(groupFont);
    // The size comes after setFont, which would otherwise replace it.
    m_twips.setFontPoints(Frame1, 12);
    // A plain white box with a thin outline and the caption in its top edge.
    Frame1->setStyleSheet(QStringLiteral(
        "QGroupBox { background-color: white; border: 1px solid #a0a0a0; margin-top: 0.6em; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    // Stops mouse events the group does not handle from passing on to the panel frame.
    Frame1->setAttribute(Qt::WA_NoMousePropagation);
    m_twips.place(Frame1, 4770, 180, 4125, 1455);

    const auto makeOption = [&](const QString &caption, float l, float t, float w, float h) {
        auto *option = new QRadioButton(caption, Frame1);
        option->setFont(groupFont);
        m_twips.setFontPoints(option, 9.75F);
        option->setAttribute(Qt::WA_NoMousePropagation);
        m_twips.place(option, l, t, w, h);
        option->lower();
        return option;
    };
    // The options overlap slightly, so the order of creation decides which one takes a click
    // there. This one starts at 1800 across and ends at 765 down, while CD reaches 2385 across and
    // starts at 660; being made first, this one stays in front.
    OptCalentamiento = makeOption(tr("Warmup two ends"), 1800, 300, 2295, 465);
    OptSinTurnos = makeOption(tr("Without ends"), 330, 990, 1875, 375);
    OptTurnoCD = makeOption(QStringLiteral("CD"), 330, 660, 2055, 375);
    OptTurnoAb = makeOption(QStringLiteral("AB"), 330, 330, 2055, 375);
    // Radio buttons with the same parent exclude each other, so this is the single starting
    // choice, matching the default mode EndsAB.
    OptTurnoAb->setChecked(true);

    const auto makeText = [&](const QString &text, float l, float t, float h, bool whiteBackground) {
        auto *box = new QLineEdit(text, FraDatos);
        QFont font(arial);
        font.setBold(true);
        box->setFont(font);
        m_twips.setFontPoints(box, 27.75F);
        if (whiteBackground)
            setBackground(box, white);
        box->setAttribute(Qt::WA_NoMousePropagation);
        m_twips.place(box, l, t, 1155, h);
        box->lower();
        return box;
    };
    TxtAviso = makeText(QStringLiteral("12"), 3390, 600, 705, true);
    // This box and the next are still empty when connectEvents first calls panelEdited, so that
    // call has to cope with empty text.
    TxtPrep = makeText(QString(), 330, 570, 780, false);
    TxtSegundos = makeText(QString(), 1860, 600, 780, false);

    Shape1 = new ShapeControl(FraDatos);
    Shape1->setBorder(fromBgr(0x8000000B), 3);
    // In a panel of 9825 by 1845 this leaves a margin of 60 on all four sides.
    m_twips.place(Shape1, 60, 60, 9705, 1725);
    Shape1->lower();

    Imgcerrardatos = makeImage(FraDatos, QStringLiteral(":/pictures/closepanel.gif"), false, QString());
    m_twips.place(Imgcerrardatos, 9060, 1170, 480, 480);

    const auto makeCaption = [&](const QString &caption, float l, float t, float w) {
        QLabel *label = makeLabel(FraDatos, caption, sans, 12, true);
        setBackground(label, white);
        m_twips.place(label, l, t, w, 375);
        return label;
    };
    Label4 = makeCaption(tr("To finish"), 3360, 240, 1305);
    Label3 = makeCaption(tr("Seconds"), 1860, 240, 1305);
    Label2 = makeCaption(tr("Prep."), 330, 210, 1335);

    // Keyboard focus: the three times, then the option group; nothing else.
    for (QRadioButton *option : {OptCalentamiento, OptSinTurnos, OptTurnoCD, OptTurnoAb})
        option->setFocusPolicy(Qt::StrongFocus);
    // Each call puts its second widget right after its first, so the pairs are chained from front
    // to back.
    setTabOrder(TxtPrep, TxtSegundos);
    setTabOrder(TxtSegundos, TxtAviso);
    setTabOrder(TxtAviso, OptTurnoAb);
}
