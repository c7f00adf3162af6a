// SPDX-License-Identifier: GPL-3.0-or-later
#include "keylegend.h"

namespace {

// Three pairs of "what: keys" to a row: the large letters still fit across,
// and the nine pairs take three rows, which at 1024x768 stay below the lamps
// and letters.
constexpr qsizetype PairsPerRow = 3;

QString legendHtml()
{
    const QList<KeyTableRow> rows = keyTable();
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\"><tr>");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0 && i % PairsPerRow == 0)
            html += QStringLiteral("</tr><tr>");
        html += QStringLiteral("<td><b>%1</b>&nbsp; %2</td>")
                    .arg(rows[i].what.toHtmlEscaped(), rows[i].keys.toHtmlEscaped());
    }
    return html + QStringLiteral("</tr></table>");
}

} // namespace

KeyLegend::KeyLegend(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setText(legendHtml());
    setAlignment(Qt::AlignCenter);
    setMargin(4);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    m_hideTimer.setSingleShot(true);
    // The operator counts on the 5 s; a coarse timer may end it 5 % early.
    m_hideTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void KeyLegend::showFor(std::chrono::milliseconds shown)
{
    raise();
    show();
    m_hideTimer.start(shown);
}
