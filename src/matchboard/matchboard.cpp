// SPDX-License-Identifier: GPL-3.0-or-later
#include "matchboard/matchboard.h"

#include "matchboard/matchlayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

using Side = VisibleScoreboard::Match::Side;
using Clock = VisibleScoreboard::Match::Clock;

const QColor RedLamp(0xC0, 0, 0);
const QColor GreenLamp(0, 0xC0, 0);
const QColor Waiting(0x70, 0x70, 0x70);

// The largest bold Arial whose `widest` text fits `box`.
QFont fitting(const QString &widest, const QRect &box)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(100);
    const QFontMetricsF metrics(font);
    const double byWidth = 100.0 * box.width() / std::max(1.0, metrics.horizontalAdvance(widest));
    const double byHeight = 100.0 * box.height() / std::max(1.0, metrics.capHeight());
    font.setPixelSize(std::max(8, int(std::min(byWidth, byHeight))));
    return font;
}

// The text's capitals centred in the box.
void drawCentred(QPainter &p, const QRect &box, const QString &text, const QFont &font)
{
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const double x = box.left() + (box.width() - metrics.horizontalAdvance(text)) / 2.0;
    const double y = box.top() + (box.height() + metrics.capHeight()) / 2.0;
    p.drawText(QPointF(x, y), text);
}

struct SideView
{
    const Clock &clock;
    bool turn;
    QColor lamp;
    QString count;
    QColor countColour;
};

void drawArrows(QPainter &p, const QRect &box, const Clock &clock, int arrows)
{
    if (arrows <= 0)
        return;
    const int cell = std::min(box.height(), box.width() / arrows);
    const int d = cell * 7 / 10;
    const int left = box.left() + (box.width() - cell * arrows) / 2;
    for (int i = 0; i < arrows; ++i) {
        const QRect mark(left + i * cell + (cell - d) / 2, box.top() + (box.height() - d) / 2, d, d);
        // Shot: a white disc; lost to the clock: a red disc; still to shoot: a grey ring.
        p.setPen(QPen(Waiting, std::max(2, d / 10)));
        p.setBrush(i < clock.shot ? QBrush(Qt::white)
                   : i < clock.shot + clock.lost ? QBrush(RedLamp) : QBrush(Qt::NoBrush));
        p.drawEllipse(mark);
    }
}

void drawSide(QPainter &p, const MatchLayout::Half &half, const SideView &side, int arrows, int frame,
              const QFont &countFont, const QFont &nameFont)
{
    if (side.turn) {
        p.setPen(QPen(Qt::white, frame));
        p.setBrush(Qt::NoBrush);
        p.drawRect(half.whole.adjusted(frame / 2, frame / 2, -(frame + 1) / 2, -(frame + 1) / 2));
    }
    p.fillRect(half.lamp, side.lamp);
    p.setPen(side.turn ? Qt::white : Waiting);
    drawCentred(p, half.name, side.clock.name, nameFont);
    p.setPen(side.countColour);
    drawCentred(p, half.count, side.count, countFont);
    drawArrows(p, half.arrows, side.clock, arrows);
}

} // namespace

MatchBoard::MatchBoard(QWidget *parent, Side only)
    : QWidget(parent)
    , m_only(only)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The pointer's moves go on to the display behind, as over its lamps.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MatchBoard::showScoreboard(const VisibleScoreboard &shown)
{
    if (shown.match == m_shown.match && shown.lamp == m_shown.lamp && shown.number == m_shown.number)
        return;
    m_shown = shown;
    update();
}

void MatchBoard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    const VisibleScoreboard::Match &match = m_shown.match;
    const MatchLayout layout = MatchLayout::of(rect(), m_only);
    const auto view = [this, &match](const Clock &clock, Side side) {
        const bool turn = match.turn == side;
        // The walk-up's count runs on both sides, in red.
        if (match.walkUp)
            return SideView {clock, false, RedLamp, m_shown.number.trimmed(), RedLamp};
        const QColor lamp = turn && m_shown.lamp == Green ? GreenLamp : RedLamp;
        return SideView {clock, turn, lamp, QString::number(clock.seconds), turn ? Qt::white : Waiting};
    };
    // Both halves' counts and names in one size; a margin either side, so
    // two counts never run into each other.
    const MatchLayout::Half &drawn = m_only == Side::Right ? layout.right : layout.left;
    QRect countBox = drawn.count.adjusted(drawn.count.width() / 20, 0, -drawn.count.width() / 20, 0);
    // One side alone is as wide as the board: its count's height is what
    // binds, and a margin keeps it off the name and the arrows.
    if (m_only != Side::None)
        countBox.adjust(0, countBox.height() / 10, 0, -countBox.height() / 10);
    const QFont countFont = fitting(QStringLiteral("888"), countBox);
    const QFont nameFont = fitting(QStringLiteral("MMMMMMMMMMMM"), drawn.name);
    if (m_only != Side::Right)
        drawSide(p, layout.left, view(match.left, Side::Left), match.arrows, layout.frame, countFont, nameFont);
    if (m_only != Side::Left)
        drawSide(p, layout.right, view(match.right, Side::Right), match.arrows, layout.frame, countFont, nameFont);
    if (match.end > 0) {
        p.setPen(Waiting);
        const QString set = tr("Set %1 of %2").arg(match.end).arg(match.ends);
        drawCentred(p, layout.set.adjusted(0, layout.set.height() / 5, 0, 0), set,
                    fitting(QStringLiteral("Set 88 of 88"), layout.set.adjusted(0, 0, 0, -layout.set.height() / 3)));
    }
}
