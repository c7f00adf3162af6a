// SPDX-License-Identifier: GPL-3.0-or-later
// What the audience sees: the lamps, the countdown number, the letters and
// the centre banner, written into one value that the screen draws.
#include "engine/sequence.h"

void Sequence::SetLight(LightColor color)
{
    // Any other value leaves the lamps as they were.
    if (color != Yellow && color != Red && color != Green)
        return;
    VisibleScoreboard shown = m_shown;
    shown.lamp = color;
    changeShown(shown);
}

QString Sequence::NumberText(qint16 value)
{
    return (QStringLiteral("   ") + QString::number(value)).right(3);
}

void Sequence::ShowNumber(qint16 value)
{
    VisibleScoreboard shown = m_shown;
    shown.number = NumberText(value);
    changeShown(shown);
}

void Sequence::ShowCountdown(qint16 value, LightColor color)
{
    SetNumberColor(color);
    ShowNumber(value);
}

void Sequence::SetNumberColor(LightColor color)
{
    VisibleScoreboard shown = m_shown;
    shown.numberColor = color;
    changeShown(shown);
}

void Sequence::ShowLetters(bool ab)
{
    VisibleScoreboard shown = m_shown;
    shown.letters = ab ? QStringLiteral("AB") : QStringLiteral("CD");
    changeShown(shown);
}

void Sequence::ShowCentreBanner()
{
    VisibleScoreboard shown = m_shown;
    shown.centreBanner = true;
    changeShown(shown);
}

void Sequence::HideCentreBanner()
{
    VisibleScoreboard shown = m_shown;
    shown.centreBanner = false;
    changeShown(shown);
}

void Sequence::ShowEmergency(bool shown)
{
    VisibleScoreboard changed = m_shown;
    changed.emergency = shown;
    changeShown(changed);
}

void Sequence::showReceived(const VisibleScoreboard &received)
{
    m_following = true;
    SetLight(received.lamp);
    SetNumberColor(received.numberColor);
    VisibleScoreboard shown = m_shown;
    shown.number = received.number;
    changeShown(shown);
    ShowLetters(received.letters == QLatin1String("AB"));
    if (received.centreBanner)
        ShowCentreBanner();
    else
        HideCentreBanner();
    ShowEmergency(received.emergency);
    if (received.endCount != m_shown.endCount || received.clock != m_shown.clock
        || received.match != m_shown.match) {
        shown = m_shown;
        shown.endCount = received.endCount;
        shown.clock = received.clock;
        shown.match = received.match;
        changeShown(shown);
    }
    scheduleVisibleRefresh();
}

void Sequence::changeShown(const VisibleScoreboard &shown)
{
    // Every write is drawn, changed or not, as a control is written again.
    m_shown = shown;
    scheduleVisibleRefresh();
    emit shownChanged(m_shown);
}
