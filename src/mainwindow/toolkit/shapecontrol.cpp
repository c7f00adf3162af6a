// SPDX-License-Identifier: GPL-3.0-or-later
#include "shapecontrol.h"

#include <QPainter>

ShapeControl::ShapeControl(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeControl::setBorder(const QColor &color, int widthPixels)
{
    m_border = color;
    m_borderWidth = widthPixels;
    update();
}

void ShapeControl::setSolidFill(const QColor &color)
{
    m_fill = color;
    m_solid = true;
    update();
}

void ShapeControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_solid)
        painter.fillRect(rect(), m_fill);
    // The outline lies just inside the control's edge, its width in the
    // screen's own pixels also where the desktop scales.
    const qreal w = m_borderWidth / devicePixelRatioF();
    const qreal right = width();
    const qreal bottom = height();
    painter.fillRect(QRectF(0, 0, right, w), m_border);
    painter.fillRect(QRectF(0, bottom - w, right, w), m_border);
    painter.fillRect(QRectF(0, 0, w, bottom), m_border);
    painter.fillRect(QRectF(right - w, 0, w, bottom), m_border);
}
