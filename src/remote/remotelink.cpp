// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remotelink.h"

#include "mainwindow/frmtimer.h"
#include "network/offered.h"
#include "network/payload.h"
#include "remote/remoteaddresses.h"
#include "remote/remoteserver.h"
#include "remote/remotetoken.h"
#include "remote/viewcode.h"

std::unique_ptr<RemoteLink> RemoteLink::create(const RemoteOptions &options, QString *error)
{
    if (!options.enabled)
        return nullptr;
    std::unique_ptr<RemoteLink> link(new RemoteLink);
    link->m_options = options;
    link->m_server = std::make_unique<RemoteServer>(options);
    if (!link->m_server->start(error))
        return nullptr;
    link->m_port = link->m_server->listeningPort();
    return link;
}

RemoteLink::~RemoteLink() = default;

void RemoteLink::attach(frmTimer &window)
{
    Sequence *sequence = &window.sequence();
    RemoteClients *clients = &m_server->clients();
    const auto publishNow = [this, &window] { publish(window, false); };
    QObject::connect(sequence, &Sequence::visibleChanged, clients, publishNow);
    QObject::connect(sequence, &Sequence::offeredChanged, clients, publishNow);
    QObject::connect(&m_heartbeat, &QTimer::timeout, clients, [this, &window] { publish(window, true); });
    // Through the one command entry: a page's command acts only when the
    // footer offers its image, exactly as a click would.
    QObject::connect(clients, &RemoteClients::commandReceived, &window, &frmTimer::perform);
    m_heartbeat.setInterval(HeartbeatMs);
    // A coarse timer may fire 5 % early, just before the count's next change,
    // and so send every page the same document twice a second.
    m_heartbeat.setTimerType(Qt::PreciseTimer);
    publish(window, true);
    new ViewCode(window, viewAddress(addresses().constFirst())); // the window owns it
}

QList<QHostAddress> RemoteLink::addresses() const
{
    return RemoteAddresses::reachable(m_options.bind);
}

QString RemoteLink::operatorAddress(const QHostAddress &host) const
{
    return RemoteAddresses::operatorAddress(host, m_port, m_server->isSecure(), m_options.token);
}

QString RemoteLink::viewAddress(const QHostAddress &host) const
{
    const QByteArray token = m_options.viewOpen ? QByteArray() : RemoteToken::viewToken(m_options.token);
    return RemoteAddresses::viewAddress(host, m_port, m_server->isSecure(), token);
}

void RemoteLink::publish(frmTimer &window, bool again)
{
    if (window.isUnloaded())
        return;
    m_server->clients().send(Payload::encode(window.sequence().visible(), offeredBy(window)), again);
    m_heartbeat.start();
}
