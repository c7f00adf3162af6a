// SPDX-License-Identifier: GPL-3.0-or-later
#include "network/networklink.h"

#include "mainwindow/frmtimer.h"
#include "network/follower.h"
#include "network/leader.h"
#include "network/offered.h"

// Turns parsed network options into one leader or one follower and ties it to the window. On a
// link that create() returns, exactly one of the two pointers is set, and attach() picks its
// branch by testing the leader's. A prepare() that reports a problem discards the half-built link
// and leaves the reason in the caller's string. Signals are connected in attach() before start(),
// so nothing the network brings finds the window unconnected.
std::unique_ptr<NetworkLink> NetworkLink::create(const NetworkOptions &options, QString *error)
{
    if (options.role == NetworkOptions::Role::None)
        return nullptr;
    std::unique_ptr<NetworkLink> link(new NetworkLink);
    link->m_options = options;
    if (options.role == NetworkOptions::Role::Leader) {
        link->m_leader = std::make_unique<Leader>(options.address, options.credentials, options.caFile);
        *error = link->m_leader->prepare();
    } else {
        link->m_follower = std::make_unique<Follower>(options.address, options.credentials, options.caFile,
                                                      options.sound);
        *error = link->m_follower->prepare();
    }
    if (!error->isEmpty())
        return nullptr;
    return link;
}

// Defaulted here because destroying the unique_ptr members needs the complete Leader and Follower
// types, which the header only declares.
NetworkLink::~NetworkLink() = default;

void NetworkLink::attach(frmTimer &window)
{
    if (m_leader) {
        Leader *leader = m_leader.get();
        Sequence *sequence = &window.sequence();
        // Both callbacks keep hold of the window's own objects, so the window must outlive any
        // call to them.
        leader->setCurrent([sequence] { return sequence->visible(); });
        leader->setOffered([&window] { return offeredBy(window); });
        QObject::connect(sequence, &Sequence::visibleChanged, leader, &Leader::publishScoreboard);
        QObject::connect(sequence, &Sequence::soundSignalled, leader, &Leader::publishSound);
        // Through the one command entry: a remote command acts only when the
        // footer offers its image, exactly as a click would.
        QObject::connect(leader, &Leader::commandReceived, &window, &frmTimer::perform);
        leader->start();
        return;
    }
    Follower *follower = m_follower.get();
    window.becomeFollower(m_options.address.hall, m_options.side);
    QObject::connect(follower, &Follower::scoreboardReceived, &window, &frmTimer::showVisible);
    QObject::connect(follower, &Follower::noteShown, &window, &frmTimer::showLeaderNote);
    QObject::connect(follower, &Follower::otherVersionShown, &window, &frmTimer::showOtherVersion);
    if (m_options.sound)
        QObject::connect(follower, &Follower::soundReceived, &window, &frmTimer::playSoundSignal);
    follower->start();
}
