// SPDX-License-Identifier: GPL-3.0-or-later
// A follower's screen: the scoreboard of another Tarvelon, shown from the
// value its leader publishes, with nothing the operator would use.
#include "frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "network/payload.h"

#include <QLabel>
#include <QShortcut>

#include <algorithm>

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

void frmTimer::showOtherVersion(qint64 version)
{
    if (!m_follower)
        return;
    if (version == 0) {
        if (m_versionNote)
            m_versionNote->hide();
        return;
    }
    if (!m_versionNote) {
        m_versionNote = new QLabel(FraPrincipal);
        m_versionNote->setAlignment(Qt::AlignCenter);
        m_versionNote->setWordWrap(true);
        m_versionNote->setStyleSheet(QStringLiteral("QLabel { color: white; background: #404040; }"));
    }
    m_versionNote->setText(tr("The leader sends scoreboard version %1; this screen reads version %2 "
                              "only.\nThis is not the leader's scoreboard: update Tarvelon here.")
                               .arg(version)
                               .arg(Payload::Version));
    QFont font = m_versionNote->font();
    font.setPixelSize(std::max(12, FraPrincipal->height() / 24));
    m_versionNote->setFont(font);
    const QRect display = FraPrincipal->rect();
    m_versionNote->setGeometry(display.adjusted(display.width() / 10, display.height() / 3,
                                                -display.width() / 10, -display.height() / 3));
    m_versionNote->show();
    m_versionNote->raise();
}

QString frmTimer::otherVersionNote() const
{
    return m_versionNote && !m_versionNote->isHidden() ? m_versionNote->text() : QString();
}
