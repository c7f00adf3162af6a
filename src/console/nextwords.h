// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/visiblescoreboard.h"

#include <QString>

// What runs now and what comes next, in words for the operator, such as
// "Preparation AB 12 s, then shooting" or "Paused: shooting CD 30 s, then the end is over".
QString nextInWords(const VisibleScoreboard &shown);
