// The two advertising banners: the footer banner that covers the commands and
// the centre banner shown when an end is over.
#include "frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"

void frmTimer::onFraPrincipalMouseMove()
{
    if (ImgBannerCentro->isHidden()) {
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

void frmTimer::ShowCentreBanner()
{
    m_twips.setWidth(ImgBannerCentro, m_twips.width(FraPie));
    m_twips.setHeight(ImgBannerCentro, m_twips.height(FraPie));
    ImgBannerCentro->show();
    ImgBanner->hide();
    m_shown.centreBanner = true;
    scheduleVisibleRefresh();
}

void frmTimer::HideCentreBanner()
{
    ImgBannerCentro->hide();
    m_shown.centreBanner = false;
    scheduleVisibleRefresh();
}
