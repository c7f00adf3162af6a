// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

#include <signal.h>

class QSocketNotifier;

// SIGTERM and SIGINT (a service stopped, Ctrl+C in the terminal) end the
// program the ordinary way, so that what it holds is let go: the handler only
// writes a byte into a pipe, and `onSignal` runs from the event loop when the
// byte arrives. The actions they had come back when it goes.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(std::function<void()> onSignal);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    static constexpr int Count = 2; // SIGTERM and SIGINT

private:
    void drain();

    std::function<void()> m_onSignal;
    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[Count] = {};
};
