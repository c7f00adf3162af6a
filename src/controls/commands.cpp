// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's footer commands: each click hands its command to the sequence.
#include "mainwindow/frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"

void frmTimer::onCmdStartClick()
{
    // With the panel open, Start applies it first; a refused time stops it all.
    const bool panelOpen = !FraDatos->isHidden();
    if (panelOpen && !ValidatePanel())
        return;
    m_sequence->HideCentreBanner();
    ImgBanner->show();
    if (panelOpen) {
        m_sequence->ApplySettings();
        FraDatos->hide();
    }
    m_sequence->start();
}

void frmTimer::onCmdPauseClick()
{
    m_sequence->pause();
}

void frmTimer::onCmdStopClick()
{
    m_sequence->finish();
}

void frmTimer::onCmdAvanceClick()
{
    m_sequence->next();
}

void frmTimer::onCmdRecogerClick()
{
    m_sequence->pickUp();
}

void frmTimer::onEmergency()
{
    m_sequence->emergency();
}

bool frmTimer::startMakeUp(qint16 arrows, bool pairAb)
{
    // As Start from the footer, but only where settings may be applied: the
    // open panel is the operator's on the board.
    if (!canApplySettings() || arrows < 1 || arrows > MostMakeUpArrows)
        return false;
    m_sequence->HideCentreBanner();
    ImgBanner->show();
    return m_sequence->startMakeUp(arrows, pairAb);
}
