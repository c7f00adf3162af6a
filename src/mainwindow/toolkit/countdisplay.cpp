// SPDX-License-Identifier: GPL-3.0-or-later
#include "countdisplay.h"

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

QRect CountDisplay::inkRect(const QString &sample) const
{
    const QRect line = textRect(sample);
    const QRect ink = fontMetrics().tightBoundingRect(sample);
    return ink.translated(line.left(), line.top() + fontMetrics().ascent());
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

void CountDisplay::paintEvent(QPaintEvent *)
{
    // The painter is clipped to what is repainted.
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    style()->drawItemText(&painter, contentsRect(), textFlags(m_text), palette(), isEnabled(),
        m_text, foregroundRole());
}
