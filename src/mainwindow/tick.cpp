// SPDX-License-Identifier: GPL-3.0-or-later
// The one-second tick: the footer banner and the clock, then the sequence's
// steps from the pending events on.
#include "frmtimer.h"

#include "mainwindow/toolkit/imagecontrol.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTime>

#include <limits>

void frmTimer::onTimer1Tick()
{
    if (m_unloaded)
        return;
    tickFooterBanner();
    tickClock();
    m_sequence->tick();
}

void frmTimer::tickFooterBanner()
{
    // The count stops at its limit rather than wrapping.
    if (idleTicks < std::numeric_limits<qint32>::max())
        ++idleTicks;
    if (idleTicks > 2 && !m_sequence->shown().centreBanner)
        ImgBanner->show();
}

void frmTimer::tickClock()
{
    Label1->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

bool frmTimer::letPendingEventsRun()
{
    QCoreApplication::processEvents();
    return !m_unloaded;
}
