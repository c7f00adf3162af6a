// SPDX-License-Identifier: GPL-3.0-or-later
// A follower's screen: the scoreboard of another Tarvelon, shown from the
// value its leader publishes, with nothing the operator would use.
#include "frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"

#include <QLabel>
#include <QShortcut>

void frmTimer::becomeFollower()
{
    m_follower = true;
    // The operator's screen shows the terms; this one only shows the scoreboard.
    activated = -1;
    for (ImageControl *image : {CmdStart, CmdPause, CmdStop, CmdAvance, CmdRecoger, CmdConfig, Imgcerrar})
        image->hide();
    FraDatos->hide();
    // The pointer neither uncovers commands nor moves the banners here.
    for (QObject *source : {static_cast<QObject *>(FraPrincipal), static_cast<QObject *>(FraPie),
                            static_cast<QObject *>(ImgBanner)})
        disconnect(source, nullptr, this, nullptr);
    ImgBanner->show();
    auto *quit = new QShortcut(QKeySequence::Quit, this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);

    m_noConnection = new QLabel(tr("no connection"), this);
    m_noConnection->setStyleSheet(QStringLiteral("QLabel { color: #808080; background: transparent; }"));
    m_noConnection->hide();
    placeNoConnection();
}

void frmTimer::placeNoConnection()
{
    if (!m_noConnection)
        return;
    m_noConnection->adjustSize();
    const int margin = m_noConnection->height() / 2;
    m_noConnection->move(FraPrincipal->geometry().right() - m_noConnection->width() - margin, margin);
}

void frmTimer::showVisible(const VisibleScoreboard &shown)
{
    m_sequence->showReceived(shown);
    if (!shown.centreBanner)
        ImgBanner->show();
}

void frmTimer::showNoConnection(bool shown)
{
    if (!m_noConnection)
        return;
    m_noConnection->setVisible(shown);
    if (shown)
        m_noConnection->raise();
}

bool frmTimer::isNoConnectionShown() const
{
    return m_noConnection && !m_noConnection->isHidden();
}

void frmTimer::playSoundSignal(SoundSignal signal)
{
    m_sequence->signalSound(signal);
}
