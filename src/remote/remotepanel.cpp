// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remotepanel.h"

#include "remote/qrimage.h"
#include "remote/remotelink.h"
#include "remote/remoteserver.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A phone's camera reads a code of a few centimetres at arm's length.
constexpr int CodeModule = 4;

} // namespace

// Builds the widgets once; afterwards only the code, the text and the request rows change. The
// box's rows must stay in the order of RemoteLink::addresses(), since showAddress() uses the
// chosen row as an index into that list.
RemotePanel::RemotePanel(RemoteLink &link, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
{
    m_addresses = new QComboBox(this);
    for (const QHostAddress &address : m_link.addresses())
        m_addresses->addItem(address.toString());
    // With a single address there is nothing to choose, so the box is hidden but still holds the
    // index.
    m_addresses->setVisible(m_addresses->count() > 1);
    m_code = new QLabel(this);
    m_code->setAlignment(Qt::AlignCenter);
    m_text = new QLabel(this);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setWordWrap(true);
    auto *hint = new QLabel(tr("Scan the code with the phone that drives the scoreboard. Key V on the "
                               "scoreboard shows the audience's page's code, which gives no control."),
                            this);
    hint->setWordWrap(true);
    m_requests = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_addresses);
    layout->addWidget(m_code);
    layout->addWidget(m_text);
    layout->addWidget(hint);
    layout->addLayout(m_requests);
    layout->addStretch(1);
    // Connected after the box is filled: adding the first item moves its index from -1 to 0, which
    // would call showAddress() while m_code and m_text are still null. Hence the explicit first
    // call below.
    connect(m_addresses, &QComboBox::currentIndexChanged, this, &RemotePanel::showAddress);
    connect(&m_link.server().clients(), &RemoteClients::pairingAsked, this, &RemotePanel::onPairingAsked);
    showAddress();
}

RemotePanel::~RemotePanel() = default;

QString RemotePanel::shownAddress() const { return m_text->text(); }

// A row leaves the layout when it is deleted, which deleteLater() puts off to the event loop, so a
// request just answered still counts until then.
int RemotePanel::waitingRequests() const { return m_requests->count(); }

void RemotePanel::showAddress()
{
    const QList<QHostAddress> addresses = m_link.addresses();
    // An empty box has index -1, raised here to 0; value() then gives a null address if the list
    // is empty, where operator[] would be out of range.
    const QHostAddress host = addresses.value(std::max(0, m_addresses->currentIndex()));
    const QString address = m_link.operatorAddress(host);
    m_code->setPixmap(QPixmap::fromImage(qrImage(address.toUtf8(), CodeModule)));
    m_text->setText(address);
}

void RemotePanel::onPairingAsked(quint64 id, const QString &from)
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(tr("A phone at %1 asks for control").arg(from), row), 1);
    auto *allow = new QPushButton(tr("Allow"), row);
    auto *refuse = new QPushButton(tr("Refuse"), row);
    line->addWidget(allow);
    line->addWidget(refuse);
    m_requests->addWidget(row);
    RemoteClients *clients = &m_link.server().clients();
    // The row is the context of its three connections, so they end with it. It goes by
    // deleteLater() because the clicked button is its child and is still emitting; a second call,
    // should requestGone arrive too, does no harm.
    connect(allow, &QPushButton::clicked, row, [clients, id, row] {
        clients->grant(id);
        row->deleteLater();
    });
    connect(refuse, &QPushButton::clicked, row, [clients, id, row] {
        clients->refuseRequest(id);
        row->deleteLater();
    });
    // Each row hears of every request that ends, so it must compare the number with its own.
    connect(clients, &RemoteClients::requestGone, row, [id, row](quint64 gone) {
        if (gone == id)
            row->deleteLater();
    });
}
