// SPDX-License-Identifier: GPL-3.0-or-later
// The stopped hall's "STOP": large and white under the frozen count, where a
// pause shows nothing, so the two are told apart from the back of the hall
// and without colour.
#include "frmtimer.h"

#include "mainwindow/toolkit/framecontrol.h"
#include "signals/soundseries.h"

#include <QLabel>

#include <algorithm>

namespace {

const QString Word = QStringLiteral("STOP");
constexpr int MinimumPixels = 9;

// The largest bold Arial whose word fits the box, and at most three fifths
// as large as the count's own letters, whose place on the board is first.
// Measured once and scaled, as text scales with its size.
QFont fittingFont(const QFont &base, const QRect &box, int countPixels)
{
    constexpr int Measured = 100;
    QFont font = base;
    font.setPixelSize(Measured);
    const QFontMetrics metrics(font);
    const int byWidth = box.width() * 9 / 10 * Measured / std::max(1, metrics.horizontalAdvance(Word));
    const int byHeight = box.height() * Measured / std::max(1, metrics.height());
    font.setPixelSize(std::max(MinimumPixels, std::min({byWidth, byHeight, countPixels * 3 / 5})));
    return font;
}

} // namespace

void frmTimer::drawEmergencyWord(bool shown)
{
    if (!shown) {
        m_emergencyWord->hide();
        // The series gives way once the hall goes on (or is given up).
        if (m_series)
            m_series->stop();
        return;
    }
    if (!m_emergencyWord) {
        // On the window, not the display frame: it may reach down to the footer.
        m_emergencyWord = new QLabel(Word, this);
        m_emergencyWord->setAlignment(Qt::AlignCenter);
        m_emergencyWord->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_emergencyWord->setStyleSheet(QStringLiteral("QLabel { color: white; background: black; }"));
    }
    // Just under the digits (which stand on the baseline and have no
    // descenders), across the count's width, down to the footer; laid out
    // afresh each time, as the count's size follows the screen.
    const QFontMetrics digits(LblNumeros->font());
    const QPoint count = FraPrincipal->pos() + LblNumeros->pos();
    const int top = count.y() + digits.ascent() + digits.descent() / 4;
    const int right = std::min(width(), FraPrincipal->x() + FraPrincipal->width());
    const QRect box(count.x(), top, right - count.x(), FraPie->y() - top);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    m_emergencyWord->setFont(fittingFont(font, box, QFontInfo(LblNumeros->font()).pixelSize()));
    m_emergencyWord->setGeometry(box);
    m_emergencyWord->show();
    m_emergencyWord->raise();
}
