// SPDX-License-Identifier: GPL-3.0-or-later
#include "twipsgeometry.h"

#include <QFont>
#include <QVariant>
#include <QWidget>

#include <cmath>

namespace {
constexpr const char *RectProperty = "twipsRect";
constexpr const char *PointsProperty = "fontPoints";
constexpr float TwipsPerPoint = 20.0F;

int toPixels(double twips, float perPixel)
{
    return static_cast<int>(std::lround(twips / perPixel));
}
} // namespace

// At 15 twips per screen pixel and a ratio of 2, a widget pixel spans 30 twips: 300 twips make 10
// widget pixels, which cover 20 on the screen.
TwipsGeometry::TwipsGeometry(float twipsPerPixelX, float twipsPerPixelY, float devicePixelRatio)
    : m_perPixelX(twipsPerPixelX)
    , m_perPixelY(twipsPerPixelY)
    , m_ratio(devicePixelRatio)
    , m_perWidgetX(twipsPerPixelX * devicePixelRatio)
    , m_perWidgetY(twipsPerPixelY * devicePixelRatio)
{
}

QPointF TwipsGeometry::fromWidgetPixels(const QPointF &pixels) const
{
    return {pixels.x() * m_perWidgetX, pixels.y() * m_perWidgetY};
}

void TwipsGeometry::place(QWidget *widget, float left, float top, float width, float height) const
{
    apply(widget, QRectF(left, top, width, height));
}

float TwipsGeometry::left(const QWidget *widget) const { return float(rect(widget).x()); }
float TwipsGeometry::top(const QWidget *widget) const { return float(rect(widget).y()); }
float TwipsGeometry::width(const QWidget *widget) const { return float(rect(widget).width()); }
float TwipsGeometry::height(const QWidget *widget) const { return float(rect(widget).height()); }

// Like the other setters, changes one value of the exact rectangle and applies the whole, so
// repeated moves gather no rounding error. moveLeft() keeps the width, where QRectF::setLeft()
// would stretch it.
void TwipsGeometry::setLeft(QWidget *widget, float left) const
{
    QRectF r = rect(widget);
    r.moveLeft(left);
    apply(widget, r);
}

void TwipsGeometry::setTop(QWidget *widget, float top) const
{
    QRectF r = rect(widget);
    r.moveTop(top);
    apply(widget, r);
}

void TwipsGeometry::setWidth(QWidget *widget, float width) const
{
    QRectF r = rect(widget);
    r.setWidth(width);
    apply(widget, r);
}

void TwipsGeometry::setHeight(QWidget *widget, float height) const
{
    QRectF r = rect(widget);
    r.setHeight(height);
    apply(widget, r);
}

// Points go through twips: 12 points are 240 twips, 16 pixels at 15 twips each. The floor of 1 is
// needed because QFont refuses a pixel size of zero or less.
void TwipsGeometry::setFontPoints(QWidget *widget, float points) const
{
    QFont font = widget->font();
    font.setPixelSize(std::max(1, toPixels(points * TwipsPerPoint, m_perWidgetY)));
    widget->setFont(font);
    widget->setProperty(PointsProperty, points);
}

// Properties that were not set are skipped, so a widget keeps its place or font if no geometry has
// set it.
void TwipsGeometry::reapply(QWidget *widget) const
{
    const QVariant twips = widget->property(RectProperty);
    if (twips.isValid())
        apply(widget, twips.toRectF());
    const QVariant points = widget->property(PointsProperty);
    if (points.isValid())
        setFontPoints(widget, points.toFloat());
}

// An unset property converts to 0, which here means no size was set.
float TwipsGeometry::fontPoints(const QWidget *widget) const
{
    return widget->property(PointsProperty).toFloat();
}

// A widget not yet placed has no stored twips, so its present pixels are converted instead. That
// estimate is not kept here; a setter that builds on it stores it through apply().
QRectF TwipsGeometry::rect(const QWidget *widget) const
{
    const QVariant stored = widget->property(RectProperty);
    if (stored.isValid())
        return stored.toRectF();
    const QRect px = widget->geometry();
    return QRectF(px.x() * m_perWidgetX, px.y() * m_perWidgetY, px.width() * m_perWidgetX,
                  px.height() * m_perWidgetY);
}

// The twips are stored before the widget moves, so a resize handler run by setGeometry() already
// reads the new values. A width of -30 is kept as -30 while the widget gets 0.
void TwipsGeometry::apply(QWidget *widget, const QRectF &twips) const
{
    widget->setProperty(RectProperty, twips);
    // Negative sizes are legal twips values; the widget just shows nothing.
    widget->setGeometry(toPixels(twips.x(), m_perWidgetX), toPixels(twips.y(), m_perWidgetY),
                        std::max(0, toPixels(twips.width(), m_perWidgetX)),
                        std::max(0, toPixels(twips.height(), m_perWidgetY)));
}
