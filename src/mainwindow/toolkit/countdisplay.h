#pragma once

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>

// The countdown's number. It looks exactly like a plain QLabel with the same
// font, colours and alignment (it draws its text with the same style call),
// but a new number repaints only the part of it that changes: from the first
// character that differs to the right of both texts. A label repaints its
// whole box, and at several hundred pixels a glyph the black fill and the
// copy to the screen of that box cost as much as the digits themselves.
//
// The part a likely next text will repaint can also be drawn ahead with
// prepare(), while the caches are still warm from the paint before it; when
// that text comes, its paint only copies those pixels. After a second of
// idling the same fill and glyphs cost twice as long as straight after a paint.
class CountDisplay : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CountDisplay)
public:
    explicit CountDisplay(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    // Draws now the part that `next` would repaint after the text shown, for
    // its paint to copy if it comes before anything else about the display
    // changes. Replaces whatever was prepared before.
    void prepare(const QString &next);
    // The text whose pixels are ready, empty when none are.
    QString preparedText() const { return m_prepared.text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What a prepared picture was drawn with: it serves only the same again.
    struct Prepared
    {
        QString from; // the text shown when it was drawn
        QString text;
        QRect rect;    // in the display's coordinates
        QPoint offset; // of the display in its window
        QFont font;
        QPalette palette;
        QSize size;
        Qt::Alignment alignment;
    };

    void paintText(QPainter &painter, const QString &text) const;
    bool matches(const Prepared &prepared, const QString &text) const;

    // The part of the display that shows other pixels once `from` becomes `to`.
    QRect changedRect(const QString &from, const QString &to) const;
    int textFlags(const QString &text) const;
    QRect textRect(const QString &text) const;

    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Prepared m_prepared;
    QImage m_canvas; // the window's pixels up to the display's far corner
};
