// SPDX-License-Identifier: GPL-3.0-or-later
// The footer frame: the operator's command images under the footer banner.
#include "frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"

// Fills the footer frame with the banner and the operator's seven command images. The banner comes
// first and makeImage lowers each image behind it, so it covers them until it is hidden. FraPie
// must exist before this runs, and connectEvents, which ties clicks to commands, must come after
// it.
void frmTimer::buildFooter()
{
    ImgBanner = new ImageControl(FraPie);
    ImgBanner->setPicture(QPixmap(QStringLiteral(":/pictures/banner.jpg")));
    // The frame is built at -30, so a left of 30 puts the banner's edge on the window's own left
    // edge.
    m_twips.place(ImgBanner, 30, 0, 23250, 1215);

    Imgcerrar = makeImage(FraPie, QStringLiteral(":/pictures/close.gif"), false, tr("Close application"));
    m_twips.place(Imgcerrar, 15000, 270, 720, 720);
    CmdConfig = makeImage(FraPie, QStringLiteral(":/pictures/config.gif"), false, tr("Configuration"));
    m_twips.place(CmdConfig, 60, 90, 960, 960);
    CmdStop = makeImage(FraPie, QStringLiteral(":/pictures/stop.gif"), true, tr("Finish"));
    m_twips.place(CmdStop, 9690, 180, 960, 960);
    CmdPause = makeImage(FraPie, QStringLiteral(":/pictures/pause.gif"), false, tr("Pause/ continue"));
    m_twips.place(CmdPause, 5670, 150, 960, 960);
    CmdStart = makeImage(FraPie, QStringLiteral(":/pictures/start.gif"), false, tr("Start"));
    m_twips.place(CmdStart, 4500, 150, 960, 960);
    CmdAvance = makeImage(FraPie, QStringLiteral(":/pictures/next.gif"), true, tr("Next"));
    m_twips.place(CmdAvance, 6810, 180, 960, 960);
    CmdRecoger = makeImage(FraPie, QStringLiteral(":/pictures/pickup.gif"), true, tr("Pick up arrows"));
    m_twips.place(CmdRecoger, 7950, 180, 960, 960);
}
