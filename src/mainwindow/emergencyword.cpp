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

// The largest bold Arial whose word fits the box.
QFont fittingFont(const QFont &base, const QRect &box)
{
    QFont font = base;
    int pixels = std::max(MinimumPixels, box.height() * 3 / 4);
    for (; pixels > MinimumPixels; pixels -= 2) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(Word) <= box.width() * 9 / 10 && metrics.height() <= box.height())
            break;
    }
    font.setPixelSize(pixels);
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
        m_emergencyWord = new QLabel(Word, FraPrincipal);
        m_emergencyWord->setAlignment(Qt::AlignCenter);
        m_emergencyWord->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_emergencyWord->setStyleSheet(QStringLiteral("QLabel { color: white; background: black; }"));
    }
    // Just under the digits (which stand on the baseline and have no
    // descenders), across the count's width, down to the display's foot; laid
    // out afresh each time, as the count's size follows the screen.
    const QFontMetrics digits(LblNumeros->font());
    const int top = LblNumeros->y() + digits.ascent() + digits.descent() / 4;
    const QRect box(LblNumeros->x(), top, FraPrincipal->width() - LblNumeros->x(),
                    FraPrincipal->height() - top);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    m_emergencyWord->setFont(fittingFont(font, box));
    m_emergencyWord->setGeometry(box);
    m_emergencyWord->show();
    m_emergencyWord->raise();
}
