// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/brokerline.h"

#include <QCoreApplication>

BrokerLine::BrokerLine(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("brokerLine"));
    setWordWrap(true);
    // Long reasons wrap rather than widen the console.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// Each call rebuilds both text and style, so leaving the Retrying state clears the red with an
// empty style sheet. The console calls it once when it starts watching the leader, then through
// linkStateChanged.
void BrokerLine::display(const LinkState &state)
{
    setText(brokerWords(state));
    // Retrying is what the operator must notice; the rest is plain.
    setStyleSheet(state.kind == LinkState::Kind::Retrying ? QStringLiteral("QLabel { color: #b00000; }")
                                                          : QString());
}

QString brokerWords(const LinkState &state)
{
    switch (state.kind) {
    case LinkState::Kind::Connecting:
        // A free function has no tr() of its own, so the translation context is named in each
        // call.
        return QCoreApplication::translate("BrokerLine", "Broker: connecting to %1").arg(state.address);
    case LinkState::Kind::Connected:
        return QCoreApplication::translate("BrokerLine", "Broker: connected to %1").arg(state.address);
    case LinkState::Kind::Retrying:
        // Both values go into one arg() call, which fills the places in a single pass: a percent
        // sign followed by a digit in the address is not taken for a place.
        return QCoreApplication::translate("BrokerLine", "Broker: retrying %1 (%2)").arg(state.address, state.why);
    }
    return QString();
}
