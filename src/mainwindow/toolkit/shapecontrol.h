// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A rectangle outlined in its border colour and, when solid, filled with its
// fill colour. It takes no pointer events: they go to the control behind it.
class ShapeControl : public QWidget
{
    Q_OBJECT
public:
    explicit ShapeControl(QWidget *parent = nullptr);

    void setBorder(const QColor &color, int widthPixels);
    void setSolidFill(const QColor &color);
    QColor fillColor() const { return m_fill; }
    bool isSolid() const { return m_solid; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_border = Qt::black;
    int m_borderWidth = 1;
    QColor m_fill;
    bool m_solid = false;
};
