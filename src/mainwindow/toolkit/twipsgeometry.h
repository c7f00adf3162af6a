// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRectF>

class QWidget;

// Places widgets in twips (1/1440 inch) and sizes fonts in points, converting
// with the screen's real twips per pixel. The exact twips values are kept on
// the widget, so a position read back is the one written, not a pixel-rounded one.
// On a desktop that scales, a widget's pixels are the desktop's larger ones:
// `devicePixelRatio` screen pixels each, so the twips land on the same screen
// pixels as on a desktop that does not scale.
class TwipsGeometry
{
public:
    explicit TwipsGeometry(float twipsPerPixelX = 15.0F, float twipsPerPixelY = 15.0F,
                           float devicePixelRatio = 1.0F);

    float twipsPerPixelX() const { return m_perPixelX; }
    float twipsPerPixelY() const { return m_perPixelY; }
    float devicePixelRatio() const { return m_ratio; }
    // Twips from a position in the widgets' (scaled) pixels.
    QPointF fromWidgetPixels(const QPointF &pixels) const;

    void place(QWidget *widget, float left, float top, float width, float height) const;

    float left(const QWidget *widget) const;
    float top(const QWidget *widget) const;
    float width(const QWidget *widget) const;
    float height(const QWidget *widget) const;

    void setLeft(QWidget *widget, float left) const;
    void setTop(QWidget *widget, float top) const;
    void setWidth(QWidget *widget, float width) const;
    void setHeight(QWidget *widget, float height) const;

    // Font size in points, drawn at the pixel size these twips per pixel give.
    void setFontPoints(QWidget *widget, float points) const;
    // Places a widget placed by another geometry again, by its twips and points.
    void reapply(QWidget *widget) const;
    float fontPoints(const QWidget *widget) const;

private:
    QRectF rect(const QWidget *widget) const;
    void apply(QWidget *widget, const QRectF &twips) const;

    float m_perPixelX;
    float m_perPixelY;
    float m_ratio;
    // Twips per widget pixel.
    float m_perWidgetX;
    float m_perWidgetY;
};
