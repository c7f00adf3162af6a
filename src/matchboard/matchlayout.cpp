// SPDX-License-Identifier: GPL-3.0-or-later
#include "matchboard/matchlayout.h"

#include <algorithm>

namespace {

MatchLayout::Half halfIn(const QRect &whole, int frame)
{
    // Inside the frame: a lamp a tenth high, the name an eighth, the count
    // most of the rest, then the arrows.
    const QRect inner = whole.adjusted(2 * frame, 2 * frame, -2 * frame, -2 * frame);
    const int h = inner.height();
    const int lampH = h / 10;
    const int nameH = h / 8;
    const int arrowsH = h / 8;
    MatchLayout::Half half;
    half.whole = whole;
    half.lamp = QRect(inner.left(), inner.top(), inner.width(), lampH);
    half.name = QRect(inner.left(), half.lamp.bottom() + 1 + h / 40, inner.width(), nameH);
    half.arrows = QRect(inner.left(), inner.bottom() + 1 - arrowsH, inner.width(), arrowsH);
    const int countTop = half.name.bottom() + 1;
    half.count = QRect(inner.left(), countTop, inner.width(), half.arrows.top() - countTop);
    return half;
}

} // namespace

MatchLayout MatchLayout::of(const QRect &box, VisibleScoreboard::Match::Side only)
{
    using Side = VisibleScoreboard::Match::Side;
    MatchLayout layout;
    // A frame that reads from the back of the hall: a hundredth of the
    // smaller side, never under 3 pixels.
    layout.frame = std::max(3, std::min(box.width(), box.height()) / 100);
    const int setH = box.height() / 14;
    const int gap = std::max(layout.frame, box.width() / 60);
    const int halfW = (box.width() - gap) / 2;
    const int halfH = box.height() - setH;
    layout.set = QRect(box.left(), box.top() + halfH, box.width(), setH);
    if (only != Side::None) {
        MatchLayout::Half &shown = only == Side::Left ? layout.left : layout.right;
        shown = halfIn(QRect(box.left(), box.top(), box.width(), halfH), layout.frame);
        return layout;
    }
    layout.left = halfIn(QRect(box.left(), box.top(), halfW, halfH), layout.frame);
    layout.right = halfIn(QRect(box.right() + 1 - halfW, box.top(), halfW, halfH), layout.frame);
    return layout;
}
