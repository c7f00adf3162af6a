// SPDX-License-Identifier: GPL-3.0-or-later
#include "keyrepeatfilter.h"

#include <QKeyEvent>

bool KeyRepeatFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const auto *key = static_cast<QKeyEvent *>(event);
        m_releasedKey = key->key();
        m_releasedAt = key->timestamp();
    } else if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // No hand presses a key again in the millisecond it let it go.
        const bool repeat = key->isAutoRepeat()
                            || (key->key() == m_releasedKey && key->timestamp() != 0
                                && key->timestamp() - m_releasedAt <= 1);
        if (repeat)
            return true;
    }
    return QObject::eventFilter(watched, event);
}
