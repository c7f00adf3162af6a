// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

// Colours are stored as 0x00BBGGRR values (red in the low byte); a value with
// the top bit set names a system colour.
QColor fromBgr(quint32 value);
