// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "network/networkoptions.h"

#include <QObject>

#include <memory>

class Follower;
class Leader;
class frmTimer;

// The leader or the follower the command line asked for, tied to the window.
class NetworkLink
{
public:
    // Made before any window, so what cannot work is an error then; nullptr
    // with an empty `error` when no link was asked for.
    static std::unique_ptr<NetworkLink> create(const NetworkOptions &options, QString *error);
    ~NetworkLink();

    // Ties the link to the scoreboard (a follower's becomes a follower's
    // screen) and starts connecting.
    void attach(frmTimer &window);
    // The leading side, if this screen leads a hall.
    Leader *leader() const { return m_leader.get(); }

private:
    NetworkLink() = default;
    NetworkOptions m_options;
    std::unique_ptr<Leader> m_leader;
    std::unique_ptr<Follower> m_follower;
};
