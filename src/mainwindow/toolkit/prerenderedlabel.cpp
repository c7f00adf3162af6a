/*
 * Paints a label from a stored picture when one matches its present state, and through QLabel
 * otherwise. A text given to prepare() waits on a one-shot timer, then prerender() draws it with
 * the twin into one of two slots used in turn. At paint time find() compares the slots with the
 * label as it is now, so after a change of font, palette, size or screen ratio the old picture
 * simply stops matching.
 */
#include "mainwindow/toolkit/prerenderedlabel.h"

#include <QPainter>

namespace {

// Long enough after a beat's repaint that drawing ahead never delays its flush.
constexpr int PrepareDelayMs = 100;

} // namespace

PrerenderedLabel::PrerenderedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    m_prepare.setSingleShot(true);
    m_prepare.setInterval(PrepareDelayMs);
    connect(&m_prepare, &QTimer::timeout, this, [this] {
        prerender(m_pending);
        m_pending.clear();
    });
}

PrerenderedLabel::~PrerenderedLabel() = default;

void PrerenderedLabel::prepare(const QString &text)
{
    m_pending = text;
    // Starting a running timer restarts its wait, so of several calls within 100 ms the last text
    // alone is drawn.
    m_prepare.start();
}

void PrerenderedLabel::prerender(const QString &text)
{
    if (find(text) || size().isEmpty())
        return;
    // The twin paints with this label's own settings, text and size.
    m_twin.setFont(font());
    m_twin.setPalette(palette());
    m_twin.setAutoFillBackground(autoFillBackground());
    m_twin.setAlignment(alignment());
    m_twin.setContentsMargins(contentsMargins());
    m_twin.setMargin(margin());
    m_twin.setIndent(indent());
    m_twin.setTextFormat(textFormat());
    m_twin.setText(text);
    m_twin.resize(size());

    // At a ratio of 1.5, a 200 x 100 label gets 300 x 150 pixels; the ratio set on the pixmap lets
    // the twin still paint in label coordinates.
    const qreal ratio = devicePixelRatioF();
    QPixmap pixels(size() * ratio);
    pixels.setDevicePixelRatio(ratio);
    pixels.fill(palette().color(backgroundRole()));
    m_twin.render(&pixels);

    // The index runs 0, 1, 0, so the picture made last outlives the next one.
    m_pictures[m_oldest] = Picture{text, palette(), font(), size(), ratio, pixels};
    m_oldest = (m_oldest + 1) % m_pictures.size();
}

bool PrerenderedLabel::matches(const Picture &picture, const QString &text) const
{
    return !picture.pixels.isNull() && picture.text == text && picture.size == size()
           && picture.ratio == devicePixelRatioF() && picture.font == font()
           && picture.palette == palette();
}

// The pointer leads into m_pictures: it holds until prerender() overwrites that slot.
const QPixmap *PrerenderedLabel::find(const QString &text) const
{
    for (const Picture &picture : m_pictures) {
        if (matches(picture, text))
            return &picture.pixels;
    }
    return nullptr;
}

void PrerenderedLabel::paintEvent(QPaintEvent *event)
{
    // Only an opaque label can be replaced by its picture.
    const QPixmap *ready = autoFillBackground() ? find(text()) : nullptr;
    if (!ready) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, *ready);
}
