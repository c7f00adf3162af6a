// SPDX-License-Identifier: GPL-3.0-or-later
// The footer banner that covers the commands, as the pointer moves; the centre
// banner shown when an end is over is the sequence's (drawn in draw.cpp).
#include "frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"

void frmTimer::onFraPrincipalMouseMove()
{
    if (!m_sequence->shown().centreBanner) {
        ImgBanner->show();
        bannerArmed = 1;
    }
}

void frmTimer::onImgBannerMouseMove()
{
    if (bannerArmed == 1)
        ImgBanner->hide();
}

void frmTimer::onFraPieMouseMove()
{
    idleTicks = 0;
    ImgBanner->hide();
}
