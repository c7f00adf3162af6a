#include "countdisplay.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

CountDisplay::CountDisplay(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    // Every paint fills what it repaints; nothing underneath needs drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CountDisplay::setText(const QString &text)
{
    if (text == m_text)
        return;
    const QRect changed = changedRect(m_text, text);
    m_text = text;
    update(changed);
}

void CountDisplay::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

int CountDisplay::textFlags(const QString &text) const
{
    // As a label draws a plain text: its alignment, in the text's direction.
    const Qt::LayoutDirection direction = text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return int(QStyle::visualAlignment(direction, m_alignment))
        | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
}

QRect CountDisplay::textRect(const QString &text) const
{
    return style()->itemTextRect(fontMetrics(), contentsRect(), textFlags(text), isEnabled(), text);
}

QRect CountDisplay::changedRect(const QString &from, const QString &to) const
{
    const QRect before = textRect(from);
    const QRect after = textRect(to);
    // A glyph's ink may reach a little past its advance and line.
    const int slack = fontMetrics().height() / 12 + 2;
    QRect changed = before.united(after).adjusted(-slack, -slack, slack, slack);
    // Left-aligned texts that start alike keep the pixels of what they share.
    qsizetype same = 0;
    while (same < from.size() && same < to.size() && from[same] == to[same])
        ++same;
    if (same > 0 && before.left() == after.left() && !from.isRightToLeft() && !to.isRightToLeft())
        changed.setLeft(before.left() + fontMetrics().horizontalAdvance(from.left(same)) - slack);
    return changed.intersected(rect());
}

void CountDisplay::paintText(QPainter &painter, const QString &text) const
{
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    style()->drawItemText(&painter, contentsRect(), textFlags(text), palette(), isEnabled(), text,
        foregroundRole());
}

void CountDisplay::prepare(const QString &next)
{
    // A paused count asks for the same picture every second.
    if (m_prepared.from == m_text && matches(m_prepared, next))
        return;
    m_prepared = {};
    // A copy holds the same pixels only on a plain background, pixel for pixel.
    if (next == m_text || devicePixelRatioF() != 1.0 || !isEnabled()
        || palette().brush(backgroundRole()).style() != Qt::SolidPattern)
        return;
    const QRect changed = changedRect(m_text, next);
    if (changed.isEmpty())
        return;
    // Drawn where the window draws the display, to the same fractions of a
    // pixel: the outlines are placed in the window's coordinates, and the same
    // glyph moved by a whole number of pixels can come out a shade different.
    const QPoint offset = mapTo(window(), QPoint(0, 0));
    const QSize canvas(offset.x() + width(), offset.y() + height());
    if (m_canvas.size() != canvas)
        m_canvas = QImage(canvas, QImage::Format_RGB32);
    {
        QPainter painter(&m_canvas);
        painter.setFont(QFont(font(), this));
        painter.translate(offset);
        painter.setClipRect(changed);
        paintText(painter, next);
    }
    m_prepared = {m_text, next, changed, offset, font(), palette(), size(), m_alignment};
}

bool CountDisplay::matches(const Prepared &prepared, const QString &text) const
{
    return !prepared.text.isEmpty() && prepared.text == text && prepared.size == size()
        && prepared.offset == mapTo(window(), QPoint(0, 0))
        && prepared.alignment == m_alignment && prepared.font == font()
        && prepared.palette == palette() && isEnabled() && devicePixelRatioF() == 1.0;
}

void CountDisplay::paintEvent(QPaintEvent *event)
{
    // The painter is clipped to what is repainted.
    QPainter painter(this);
    const QRect repainted = event->rect();
    if (matches(m_prepared, m_text) && m_prepared.rect.contains(repainted)) {
        painter.drawImage(repainted.topLeft(), m_canvas, repainted.translated(m_prepared.offset));
        return;
    }
    paintText(painter, m_text);
}
