// SPDX-License-Identifier: GPL-3.0-or-later
#include "vbcolor.h"

namespace {
constexpr quint32 SystemColorFlag = 0x80000000U;
constexpr quint32 InactiveBorder = 0x0B;
} // namespace

QColor fromBgr(quint32 value)
{
    if (value & SystemColorFlag) {
        // Only the inactive window border colour is used: a light grey.
        return (value & 0xFFU) == InactiveBorder ? QColor(0xB4, 0xB4, 0xB4) : QColor(Qt::gray);
    }
    return QColor(int(value & 0xFFU), int((value >> 8) & 0xFFU), int((value >> 16) & 0xFFU));
}
