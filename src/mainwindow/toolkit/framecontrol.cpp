// SPDX-License-Identifier: GPL-3.0-or-later
#include "framecontrol.h"

#include <QMouseEvent>

FrameControl::FrameControl(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and mouseMoved would miss a
    // hovering pointer.
    setMouseTracking(true);
    setAutoFillBackground(true);
}

void FrameControl::setBackground(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void FrameControl::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    emit mouseMoved();
}

// Accepted so that Qt does not hand the press on to the parent widget.
void FrameControl::mousePressEvent(QMouseEvent *event) { event->accept(); }
void FrameControl::mouseReleaseEvent(QMouseEvent *event) { event->accept(); }
