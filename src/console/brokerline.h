// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "network/linkstate.h"

#include <QLabel>

// The console's line on the leader's link to the broker: connecting,
// connected, or retrying and why; only when the scoreboard leads a hall.
class BrokerLine : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrokerLine)
public:
    explicit BrokerLine(QWidget *parent = nullptr);
    void display(const LinkState &state);
};

// The line's words for `state`.
QString brokerWords(const LinkState &state);
