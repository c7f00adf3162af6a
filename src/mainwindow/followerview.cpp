// SPDX-License-Identifier: GPL-3.0-or-later
// A follower's screen: the scoreboard of another Tarvelon, shown from the
// value its leader publishes, with nothing the operator would use.
#include "frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"
#include "matchboard/matchboard.h"
#include "network/payload.h"

#include <QLabel>
#include <QShortcut>

#include <algorithm>

void frmTimer::becomeFollower(const QString &hall, VisibleScoreboard::Match::Side side)
{
    m_follower = true;
    m_hall = hall;
    m_onlySide = side;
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

    m_noConnection = new QLabel(FraPrincipal);
    m_noConnection->setAlignment(Qt::AlignCenter);
    m_noConnection->setWordWrap(true);
    m_noConnection->setStyleSheet(QStringLiteral("QLabel { color: white; background: #404040; }"));
    // Nothing heard yet: no board of its own that could pass for the leader's.
    showLeaderNote(LeaderNote::Waiting);
}

void frmTimer::placeNoConnection()
{
    if (!m_noConnection)
        return;
    // Large enough to read from the shooting line, below the count and above
    // the footer, which covers the display's lower edge.
    QRect display = FraPrincipal->rect();
    display.setBottom(std::min(display.bottom(), FraPie->y() - FraPrincipal->y() - 1));
    QFont font = m_noConnection->font();
    font.setPixelSize(std::max(12, display.height() / 12));
    m_noConnection->setFont(font);
    m_noConnection->setGeometry(display.adjusted(display.width() / 20, display.height() * 7 / 10,
                                                 -display.width() / 20, -display.height() / 40));
}

void frmTimer::showLeaderNote(LeaderNote note)
{
    if (!m_noConnection || note == m_leaderNote)
        return;
    m_leaderNote = note;
    if (note == LeaderNote::None) {
        m_noConnection->hide();
        draw(m_sequence->shown());
        return;
    }
    m_noConnection->setText(note == LeaderNote::Waiting ? tr("Waiting for the leader of hall %1").arg(m_hall)
                                                        : tr("No connection to the leader of hall %1").arg(m_hall));
    placeNoConnection();
    m_noConnection->show();
    m_noConnection->raise();
    drawCutOff();
}

QString frmTimer::leaderNoteWords() const
{
    return m_noConnection && !m_noConnection->isHidden() ? m_noConnection->text() : QString();
}

void frmTimer::drawCutOff()
{
    // No colour an archer could take for the leader's: a grey count, dark lamps.
    QPalette pal = LblNumeros->palette();
    pal.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    LblNumeros->setPalette(pal);
    for (ShapeControl *lamp : {Shpverde, Shpamarillo, Shprojo})
        lamp->hide();
    // Nor a match's clocks, coloured as they last were.
    if (m_matchBoard)
        m_matchBoard->hide();
    // Nothing heard from the leader: no count or letters of its own either.
    if (!m_leaderHeard) {
        LblNumeros->setText(QString());
        LblLetra1->clear();
        LblLetra2->clear();
    }
}

void frmTimer::showVisible(const VisibleScoreboard &shown)
{
    m_leaderHeard = true;
    m_sequence->showReceived(shown);
    if (!shown.centreBanner)
        ImgBanner->show();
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
