// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/offered.h"

#include "mainwindow/frmtimer.h"

// Asks the window about each of six commands in turn and collects the available ones in a single
// Offer.
Payload::Offer offeredBy(const frmTimer &window)
{
    Payload::Offer offered;
    for (Command command : {Command::Start, Command::Pause, Command::Next, Command::Finish, Command::PickUp,
                            Command::Emergency}) {
        if (window.isAvailable(command))
            offered.add(command);
    }
    return offered;
}
