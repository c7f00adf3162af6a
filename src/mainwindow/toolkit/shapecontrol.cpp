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
    // The outline lies just inside the control's edge.
    const int w = m_borderWidth;
    painter.fillRect(0, 0, width(), w, m_border);
    painter.fillRect(0, height() - w, width(), w, m_border);
    painter.fillRect(0, 0, w, height(), m_border);
    painter.fillRect(width() - w, 0, w, height(), m_border);
}
