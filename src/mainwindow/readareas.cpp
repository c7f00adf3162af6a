// SPDX-License-Identifier: GPL-3.0-or-later
// What the audience reads on the board, for a window that must keep off it.
#include "mainwindow/frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/shapecontrol.h"

#include <QLabel>
#include <QStyle>

namespace {

QRect inWindow(const QWidget &part, const QRect &rect, const QWidget &window)
{
    return rect.translated(part.mapTo(&window, QPoint(0, 0)));
}

// The pixels a letter label inks for any of the letters it may show.
QRect letterInk(const QLabel &label)
{
    const QFontMetrics metrics = label.fontMetrics();
    QRect ink;
    for (const QChar c : QStringView(u"ABCD")) {
        const QString letter(c);
        const QRect line = label.style()->itemTextRect(metrics, label.contentsRect(),
                                                       int(label.alignment()), true, letter);
        ink |= metrics.tightBoundingRect(letter).translated(line.left(), line.top() + metrics.ascent());
    }
    return ink;
}

} // namespace

QList<QRect> frmTimer::readAreas() const
{
    // The widest count the display shows; its digits reach from baseline to top.
    QList<QRect> areas = {inWindow(*LblNumeros, LblNumeros->inkRect(QStringLiteral("888")), *this)};
    for (const QLabel *letter : {LblLetra1, LblLetra2})
        areas.append(inWindow(*letter, letterInk(*letter), *this));
    for (const ShapeControl *lamp : {Shprojo, Shpamarillo, Shpverde})
        areas.append(inWindow(*lamp, lamp->rect(), *this));
    // The display frame shows only what lies inside it.
    const QRect display = inWindow(*FraPrincipal, FraPrincipal->rect(), *this);
    for (QRect &area : areas)
        area &= display;
    return areas;
}

QRect frmTimer::footerArea() const
{
    return inWindow(*FraPie, FraPie->rect(), *this);
}
