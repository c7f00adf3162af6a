// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keymap.h"

#include <QLabel>
#include <QTimer>

#include <chrono>

// The key table in a band laid over the footer, shown for a while on
// request. It takes no pointer input, so the footer and its banner behave
// under it exactly as without it.
class KeyLegend : public QLabel
{
    Q_OBJECT
public:
    explicit KeyLegend(QWidget *parent = nullptr);

    // Shows the legend on top of its siblings; it hides itself after `shown`.
    void showFor(std::chrono::milliseconds shown);
    // The timer that hides it, for tests to fire.
    QTimer &hideTimer() { return m_hideTimer; }

private:
    QTimer m_hideTimer;
};
