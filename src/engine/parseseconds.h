// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringView>

#include <optional>

// Reads a configured time the way the panel's texts are meant: blanks, tabs and
// line feeds are ignored anywhere; "&H"/"&O" read hexadecimal/octal whole
// numbers; otherwise the longest leading decimal number (sign, digits, one
// point, exponent with E or D) is read and anything after it ignored, and a
// text without a leading number gives 0. The value is rounded half to even.
// Empty when the rounded value lies outside -32768..32767.
std::optional<qint16> ParseSeconds(QStringView text);
// Whether the text, blanks around it aside, is nothing but a whole number as
// ParseSeconds reads one: decimal digits with an optional sign, or "&H"/"&O"
// digits. "12.5", "45 sec", "1 20" and an empty text are not.
bool isWholeNumberText(QStringView text);
