// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/visiblescoreboard.h"

#include <QString>

// A match in the operator's words: the set, each side's arrows, whose turn
// it is and whose comes next, e.g. "Set 1 of 5 · A 1/3 · B 0/3 · A shoots, then B".
QString matchWords(const VisibleScoreboard::Match &match);
