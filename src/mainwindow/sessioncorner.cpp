// SPDX-License-Identifier: GPL-3.0-or-later
// The session's end count and the time of day, drawn only when asked for:
// the end count in the bottom right corner under the countdown, the clock in
// the top right corner above it, both in white and clear of every control of
// the board. Their labels are made the first time they have something to show.
#include "frmtimer.h"
#include "mainwindow/toolkit/countdisplay.h"
#include "mainwindow/toolkit/framecontrol.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

// The widest texts each label shows, so its letters keep one size.
const QString WidestCount = QStringLiteral("Practice 9 of 9");
const QString WidestClock = QStringLiteral("00:00");

QLabel *makeCornerLabel(QWidget *window, const QString &name)
{
    auto *label = new QLabel(window);
    label->setObjectName(name);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The pointer's moves go on to the display behind, as over its lamps.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->hide();
    return label;
}

// The largest pixel size at which `widest` fits the box's width and its
// capitals the box's height, and no larger than `most`.
int fittingPixelSize(const QFont &face, const QString &widest, const QRect &box, int most)
{
    QFont probe = face;
    probe.setPixelSize(100);
    const QFontMetricsF metrics(probe);
    const double byWidth = 100.0 * box.width() / std::max(1.0, metrics.horizontalAdvance(widest));
    const double byHeight = 100.0 * box.height() / std::max(1.0, metrics.capHeight());
    return std::clamp(int(std::floor(std::min(byWidth, byHeight))), 8, std::max(8, most));
}

void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

void frmTimer::drawSession(const VisibleScoreboard &shown)
{
    const QString count = endCountText(shown.endCount);
    const QString clock = shown.clock;
    if (!m_endCount && count.isEmpty() && !m_clock && clock.isEmpty())
        return;
    if (!m_endCount) {
        m_endCount = makeCornerLabel(this, QStringLiteral("endCount"));
        m_clock = makeCornerLabel(this, QStringLiteral("clock"));
        placeSessionLabels();
    }
    setTextIfChanged(m_endCount, count);
    setTextIfChanged(m_clock, clock);
}

void frmTimer::placeSessionLabels()
{
    if (!m_endCount)
        return;
    // The countdown's digits as drawn: from the top of its capitals to its baseline.
    const QFontMetricsF number(LblNumeros->font());
    const QPoint numberAt = LblNumeros->mapTo(this, QPoint(0, 0));
    const int margin = std::max(4, height() / 100);
    const int digitsTop = numberAt.y() + int(number.ascent() - number.capHeight());
    const int baseline = numberAt.y() + int(std::ceil(number.ascent()));
    const int left = std::max(numberAt.x(), 0);
    const int right = width() - margin;
    const QRect above(QPoint(left, margin), QPoint(right, digitsTop - margin));
    const QRect below(QPoint(left, baseline + margin), QPoint(right, FraPie->y() - margin));
    // Letters an eighth of the screen high at most: enough from the shooting line.
    const int most = height() / 8;
    for (const auto &[label, box, widest] : { std::tuple { m_clock, above, WidestClock },
             std::tuple { m_endCount, below, WidestCount } }) {
        QFont font = label->font();
        font.setPixelSize(fittingPixelSize(font, widest, box, most));
        label->setFont(font);
        // The clock's capitals from the top of its box, the count's baseline on
        // the bottom of its own; neither has letters that reach below the line.
        const QFontMetricsF metrics(font);
        const int ascent = int(std::ceil(metrics.ascent()));
        const int line = int(std::ceil(metrics.height()));
        const int top = label == m_clock ? box.top() - int(metrics.ascent() - metrics.capHeight())
                                         : box.bottom() + 1 - ascent;
        label->setGeometry(box.left(), top, box.width(), line);
        // In front of the display, behind the footer and the panel.
        label->stackUnder(FraPie);
    }
}
