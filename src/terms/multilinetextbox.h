// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPlainTextEdit>

// An editable text box of several lines with a vertical scroll bar. Its text,
// as the program reads and writes it, separates lines with carriage return and
// line feed pairs; the editor keeps plain line breaks, so each pair shows as
// one break and never as a stray character. Long lines wrap at the box's width.
class MultiLineTextBox : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MultiLineTextBox)
public:
    explicit MultiLineTextBox(QWidget *parent = nullptr);

    // The text with CR LF pairs between lines.
    QString text() const;
    // Replaces the text; every CR LF pair starts a new line.
    void setText(const QString &text);
};
