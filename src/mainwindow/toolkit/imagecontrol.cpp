// SPDX-License-Identifier: GPL-3.0-or-later
#include "imagecontrol.h"

#include <QMouseEvent>
#include <QPainter>

ImageControl::ImageControl(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
}

void ImageControl::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

void ImageControl::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void ImageControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), m_picture);
    } else if (m_picture.devicePixelRatio() == devicePixelRatioF()) {
        painter.drawPixmap(0, 0, m_picture);
    } else {
        // Qt would draw a picture of ratio 1 twice as large on a screen scaled by two. The copy
        // takes the control's ratio, so 100 picture pixels cover 50 of Qt's units, which are 100
        // screen pixels; m_picture keeps its own ratio.
        QPixmap unscaled = m_picture;
        unscaled.setDevicePixelRatio(devicePixelRatioF());
        painter.drawPixmap(0, 0, unscaled);
    }
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the control that was pressed, even outside it, so dragging off
    // before letting go cancels the click.
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    // Emitted last, with the press already forgotten when a slot runs.
    if (click)
        emit clicked();
}

void ImageControl::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseMoved();
}
