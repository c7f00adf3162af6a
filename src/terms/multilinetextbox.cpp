// SPDX-License-Identifier: GPL-3.0-or-later
#include "multilinetextbox.h"

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

MultiLineTextBox::MultiLineTextBox(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control, as in any other text box of a form.
    setTabChangesFocus(true);
}

QString MultiLineTextBox::text() const
{
    return toPlainText().replace(u'\n', CrLf);
}

void MultiLineTextBox::setText(const QString &text)
{
    setPlainText(QString(text).replace(CrLf, QStringLiteral("\n")));
}
