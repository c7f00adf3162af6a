#pragma once

#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <array>

// A label whose next text can be drawn ahead of time. The scoreboard's number
// is several hundred pixels tall, too big for Qt's glyph cache, so each new
// number is filled from its outlines, a millisecond or more on the beat. Drawn
// beforehand, in the quiet part of the second, the beat's repaint only copies
// the picture. The picture is made by a hidden twin label with the same font,
// colours, size and alignment, so it holds exactly the pixels the label itself
// would paint; anything else (another colour, a new size) is painted as usual.
class PrerenderedLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrerenderedLabel)
public:
    explicit PrerenderedLabel(const QString &text, QWidget *parent = nullptr);
    ~PrerenderedLabel() override;

    // Draws `text` ahead of time, soon, when the event loop is free.
    void prepare(const QString &text);
    // Draws `text` ahead of time, now.
    void prerender(const QString &text);
    // What prepare() will draw next; empty when nothing waits.
    QString pendingText() const { return m_pending; }
    // Whether a paint now would copy a picture drawn ahead of time.
    bool isPrerendered() const { return find(text()) != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Picture
    {
        QString text;
        QPalette palette;
        QFont font;
        QSize size;
        qreal ratio = 0;
        QPixmap pixels;
    };

    const QPixmap *find(const QString &text) const;
    bool matches(const Picture &picture, const QString &text) const;

    std::array<Picture, 2> m_pictures; // the one shown and the next
    std::size_t m_oldest = 0;
    QString m_pending;
    QTimer m_prepare;
    QLabel m_twin;
};
