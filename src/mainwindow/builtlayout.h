// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The display's countdown, letters and lamps as the window is built, in twips
// and points: the layout every screen starts from before it is adapted.
namespace BuiltLayout {
constexpr float NumberPoints = 339.75F;
constexpr float NumberLeft = 7230;
constexpr float NumberTop = 1080;
constexpr float LetterPoints = 180;
constexpr float LampLeft = 3000;
constexpr float LampWidth = 3825;
constexpr float LampHeight = 4035;
} // namespace BuiltLayout
