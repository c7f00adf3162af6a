// The audience's signals on screen: the three lamps and the countdown number.
#include "mainwindow/frmtimer.h"

#include "mainwindow/toolkit/shapecontrol.h"
#include "mainwindow/toolkit/vbcolor.h"

#include <QLabel>

// Notes the lamp in m_shown, from which visible() builds the value sent out, then switches the
// widgets. Any other colour leaves both as they were.
void frmTimer::SetLight(LightColor color)
{
    if (color == Yellow || color == Red || color == Green) {
        m_shown.lamp = color;
        scheduleVisibleRefresh();
    }
    // Three separate comparisons; each sets the lamps green, yellow, red.
    if (color == Yellow) {
        Shpverde->hide();
        Shpamarillo->show();
        Shprojo->hide();
    }
    if (color == Red) {
        Shpverde->hide();
        Shpamarillo->hide();
        Shprojo->show();
    }
    if (color == Green) {
        Shpverde->show();
        Shpamarillo->hide();
        Shprojo->hide();
    }
}

QString frmTimer::NumberText(qint16 value)
{
    // Pads on the left to three characters: 7 gets two blanks in front, 120 stays as it is.
    return (QStringLiteral("   ") + QString::number(value)).right(3);
}

void frmTimer::ShowNumber(qint16 value)
{
    m_shown.number = NumberText(value);
    scheduleVisibleRefresh();
    LblNumeros->setText(m_shown.number);
}

void frmTimer::ShowCountdown(qint16 value, LightColor color)
{
    // Both calls ask for a refresh, but only one is queued, so the new colour and number go out
    // together.
    SetNumberColor(color);
    ShowNumber(value);
}

void frmTimer::SetNumberColor(LightColor color)
{
    m_shown.numberColor = color;
    scheduleVisibleRefresh();
    QPalette pal = LblNumeros->palette();
    // The enum's value is itself the colour, in blue-green-red order.
    pal.setColor(QPalette::WindowText, fromBgr(color));
    LblNumeros->setPalette(pal);
}

void frmTimer::ShowLetters(bool ab)
{
    m_shown.letters = ab ? QStringLiteral("AB") : QStringLiteral("CD");
    scheduleVisibleRefresh();
    // Cut from the recorded pair, so the labels match what is sent out.
    LblLetra1->setText(m_shown.letters.left(1));
    LblLetra2->setText(m_shown.letters.right(1));
}
