// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

// The countdown's number. It looks exactly like a plain QLabel with the same
// font, colours and alignment (it draws its text with the same style call),
// but a new number repaints only the part of it that changes: from the first
// character that differs to the right of both texts. A label repaints its
// whole box, and at several hundred pixels a glyph the black fill and the
// copy to the screen of that box cost as much as the digits themselves.
class CountDisplay : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CountDisplay)
public:
    explicit CountDisplay(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // The pixels `sample` inks where this display would draw it.
    QRect inkRect(const QString &sample) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The part of the display that shows other pixels once `from` becomes `to`.
    QRect changedRect(const QString &from, const QString &to) const;
    int textFlags(const QString &text) const;
    QRect textRect(const QString &text) const;

    QString m_text;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
