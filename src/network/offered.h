// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "network/payload.h"

class frmTimer;

// The commands the window's one command entry would act on now: what the
// footer offers, and the emergency stop while an end runs.
Payload::Offer offeredBy(const frmTimer &window);
