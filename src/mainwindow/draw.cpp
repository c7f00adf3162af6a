// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing what the sequence shows. Leader and follower alike draw through here.
#include "frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"
#include "mainwindow/toolkit/vbcolor.h"

#include <QLabel>

void frmTimer::draw(const VisibleScoreboard &shown)
{
    // Each setter leaves a control alone when it already shows the value.
    drawLamp(shown.lamp);
    QPalette pal = LblNumeros->palette();
    pal.setColor(QPalette::WindowText, fromBgr(shown.numberColor));
    LblNumeros->setPalette(pal);
    LblNumeros->setText(shown.number);
    LblLetra1->setText(shown.letters.left(1));
    LblLetra2->setText(shown.letters.right(1));
    if (shown.centreBanner == ImgBannerCentro->isHidden())
        drawCentreBanner(shown.centreBanner);
    if (shown.emergency != (m_emergencyWord && !m_emergencyWord->isHidden()))
        drawEmergencyWord(shown.emergency);
    drawSession(shown);
    drawMatch(shown);
    if (m_leaderNote != LeaderNote::None)
        drawCutOff();
}

void frmTimer::drawLamp(LightColor lamp)
{
    // The lamps are set green, yellow, red, as the light was always switched.
    Shpverde->setVisible(lamp == Green);
    Shpamarillo->setVisible(lamp == Yellow);
    Shprojo->setVisible(lamp == Red);
}

void frmTimer::drawCentreBanner(bool shown)
{
    if (!shown) {
        ImgBannerCentro->hide();
        return;
    }
    m_twips.setWidth(ImgBannerCentro, m_twips.width(FraPie));
    m_twips.setHeight(ImgBannerCentro, m_twips.height(FraPie));
    ImgBannerCentro->show();
    ImgBanner->hide();
}

void frmTimer::drawCommands()
{
    // A follower's screen shows no commands at all.
    if (m_follower)
        return;
    // A stopped hall offers Finish alone: the cog would finish the end too.
    const bool stopped = m_sequence->offered() == Sequence::CommandSet::Emergency;
    if (CmdConfig->isHidden() != stopped)
        CmdConfig->setHidden(stopped);
    if (stopped) {
        CmdStop->show();
        CmdStart->hide();
        CmdRecoger->hide();
        CmdAvance->hide();
        CmdPause->hide();
        return;
    }
    if (m_sequence->offered() == Sequence::CommandSet::Running) {
        CmdStop->show();
        CmdStart->hide();
        CmdRecoger->hide();
        CmdAvance->show();
        CmdPause->show();
        return;
    }
    CmdStop->hide();
    CmdAvance->hide();
    CmdPause->hide();
    CmdStart->show();
    CmdRecoger->show();
}
