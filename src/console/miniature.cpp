// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/miniature.h"

#include "mainwindow/toolkit/vbcolor.h"

#include <QPainter>

namespace {

// Where the scoreboard puts its parts on a 1024x768 screen, in its pixels.
constexpr QRect LampBox(200, 0, 255, 269);
// Offsets added to LampBox, whose own top is 0; the three boxes share its left edge and size.
constexpr int LampTops[] = {10, 176, 328}; // red, yellow, green
constexpr QPoint UpperLetter(6, 0);
constexpr QPoint LowerLetter(0, 278);
constexpr int LetterPixels = 240; // Arial 180 points bold
constexpr QPoint Number(482, 125);
constexpr int NumberPixels = 320; // Arial 240 points bold

// The lamps' own colours, which are not the colours that select them.
QColor lampColour(LightColor lamp)
{
    switch (lamp) {
    case Red: return fromBgr(0x0000C0);
    case Yellow: return fromBgr(0x00FFFF);
    case Green: return fromBgr(0x00C000);
    }
    return {};
}

int lampTop(LightColor lamp)
{
    switch (lamp) {
    case Red: return LampTops[0];
    case Yellow: return LampTops[1];
    case Green: return LampTops[2];
    }
    // A negative top tells paintEvent() to draw no lamp, so the invalid colour that lampColour()
    // returns for such a value is never painted.
    return -1;
}

QFont boldArial(int designPixels, qreal scale)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    // Sized in pixels so that the screen's resolution does not alter the proportions: 240 at a
    // scale of 0.5 gives 120. Qt refuses a pixel size of zero, hence the floor of 1 for a tiny
    // widget.
    font.setPixelSize(qMax(1, qRound(designPixels * scale)));
    return font;
}

// Text from its top left corner, as the scoreboard's labels draw it.
void drawText(QPainter &painter, QPoint designCorner, qreal scale, const QString &text)
{
    // QPainter places text by its baseline, so the font's ascent is added to reach it from the
    // top. The font must be set on the painter before this is called.
    const QFontMetricsF metrics(painter.font());
    const QPointF corner = QPointF(designCorner) * scale;
    painter.drawText(corner + QPointF(0, metrics.ascent()), text);
}

} // namespace

Miniature::Miniature(QWidget *parent)
    : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent() has to cover the whole widget, margins
    // included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumSize(DesignSize / 4);
}

void Miniature::display(const VisibleScoreboard &shown)
{
    // Compared before m_shown is replaced; afterwards the two would always be equal and nothing
    // would be redrawn.
    const bool redraw = looksDifferent(shown);
    m_shown = shown;
    if (redraw)
        update();
}

// Covers the four fields that paintEvent() draws. A field newly drawn there must be added here
// too, or its changes would not cause a repaint.
bool Miniature::looksDifferent(const VisibleScoreboard &other) const
{
    return other.number != m_shown.number || other.numberColor != m_shown.numberColor
        || other.lamp != m_shown.lamp || other.letters != m_shown.letters;
}

QSize Miniature::sizeHint() const { return DesignSize / 2; }

int Miniature::heightForWidth(int width) const
{
    // Multiplied before dividing, since these are integers: at a 4:3 shape a width of 400 gives
    // 300, whereas dividing height by width first would give 0.
    return width * DesignSize.height() / DesignSize.width();
}

void Miniature::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    // The smaller ratio makes the whole picture fit. For a 1024 by 768 design in a widget of 1024
    // by 600, the scale is 0.78125 and the picture 800 by 600, with 112 pixels free on either
    // side.
    const qreal scale = qMin(qreal(width()) / DesignSize.width(),
                             qreal(height()) / DesignSize.height());
    // Centred in the widget, kept at the scoreboard's shape.
    const QSizeF size = QSizeF(DesignSize) * scale;
    painter.translate((width() - size.width()) / 2, (height() - size.height()) / 2);
    const QRectF display(QPointF(0, 0), size);
    painter.fillRect(display, Qt::black);
    // From here on the origin is the picture's corner; the clip keeps a wide number from running
    // into the margins.
    painter.setClipRect(display);

    const int top = lampTop(m_shown.lamp);
    if (top >= 0) {
        const QRect lamp = LampBox.translated(0, top);
        painter.fillRect(QRectF(QPointF(lamp.topLeft()) * scale, QSizeF(lamp.size()) * scale),
                         lampColour(m_shown.lamp));
    }

    painter.setPen(fromBgr(Yellow));
    painter.setFont(boldArial(LetterPixels, scale));
    // The first letter goes above the second. With a shorter string, left() and mid() give empty
    // text and nothing is drawn there; letters beyond the second are not shown.
    drawText(painter, UpperLetter, scale, m_shown.letters.left(1));
    drawText(painter, LowerLetter, scale, m_shown.letters.mid(1, 1));

    painter.setPen(fromBgr(m_shown.numberColor));
    painter.setFont(boldArial(NumberPixels, scale));
    drawText(painter, Number, scale, m_shown.number);
}
