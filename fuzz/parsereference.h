// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

// A second, independent reading of a configured time, used to check
// ParseSeconds. It shares no code with it and works another way: the number
// is kept as one whole digit string N and a power of ten (value = N * 10^e),
// the rounding compares the dropped digits with "5000..." as text, and the
// hexadecimal and octal forms go through the C library's strtol. Nothing is
// ever converted through floating point, so it is exact for any length.
std::optional<short> ReferenceSeconds(std::u16string_view text);
