// The one-second tick: banner, clock, pending events, phase label, stop,
// pause signal, and one step of the selected mode.
#include "mainwindow/frmtimer.h"

#include "engine/parseseconds.h"
#include "mainwindow/toolkit/imagecontrol.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTime>

#include <limits>

void frmTimer::onTimer1Tick()
{
    if (m_unloaded)
        return;
    // The phase and the run state change inside the tick.
    scheduleVisibleRefresh();
    tickFooterBanner();
    tickClock();
    if (!letPendingEventsRun())
        return;
    Lblfase->setText(QString::number(phase));
    if (stopRequested == 1) {
        StopSequence();
        phase = 0;
    }
    if (pauseState == 1) {
        pauseState = 2;
        SetLight(Red);
        PauseSignal();
    }
    if (pauseState == 0 && running == 1) {
        // The mode is read afresh at every tick.
        if (OptCalentamiento->isChecked())
            RunWarmup();
        else if (OptSinTurnos->isChecked())
            RunSingle();
        else
            RunEnds();
    }
}

void frmTimer::tickFooterBanner()
{
    // The count stops at its limit rather than wrapping.
    if (idleTicks < std::numeric_limits<qint32>::max())
        ++idleTicks;
    if (idleTicks > 2 && ImgBannerCentro->isHidden())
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

void frmTimer::ReloadTimes()
{
    // A text whose value does not fit keeps the time it had.
    shootSeconds = ParseSeconds(TxtSegundos->text()).value_or(shootSeconds);
    warnSeconds = ParseSeconds(TxtAviso->text()).value_or(warnSeconds);
    prepSeconds = ParseSeconds(TxtPrep->text()).value_or(prepSeconds);
}
