// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "remote/remoteoptions.h"

#include <QHostAddress>
#include <QTimer>

#include <memory>

class RemoteServer;
class frmTimer;

// The remote pages the command line asked for, tied to the window: each page
// gets the broker's scoreboard document on every change and once a second,
// so it can tell a lost scoreboard; an operator's commands go through the
// window's one command entry, acting only when offered.
class RemoteLink
{
public:
    // Listens before any window, so what cannot work is an error then;
    // nullptr with an empty `error` when no remote pages were asked for.
    static std::unique_ptr<RemoteLink> create(const RemoteOptions &options, QString *error);
    ~RemoteLink();

    void attach(frmTimer &window);
    RemoteServer &server() { return *m_server; }

    // The machine's addresses phones can reach, and the two pages' addresses
    // (with their tokens after '#') on one of them.
    QList<QHostAddress> addresses() const;
    QString operatorAddress(const QHostAddress &host) const;
    QString viewAddress(const QHostAddress &host) const;

    static constexpr int HeartbeatMs = 1000;

private:
    RemoteLink() = default;
    // A change goes out at once; the heartbeat sends the same document again
    // only after a second without one, so an end's every second costs one message.
    void publish(frmTimer &window, bool again);

    RemoteOptions m_options;
    quint16 m_port = 0; // as listened on
    std::unique_ptr<RemoteServer> m_server;
    QTimer m_heartbeat;
};
