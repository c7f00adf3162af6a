// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Keeps a held key from repeating: it swallows the presses the keyboard
// repeats, both those Qt marks as repeats and those it cannot mark (on X11 a
// repeat arrives as a release and a press with the same time stamp, and a
// pair split across two reads of the queue comes through unmarked).
class KeyRepeatFilter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
};
