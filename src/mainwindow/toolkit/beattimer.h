// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// A periodic timer that keeps a steady beat. A tick that falls due while the
// thread is busy, even inside the tick's own handler, runs as soon as the
// thread is free instead of being dropped; further missed beats are not made
// up, and the beat stays on the original grid. A tick is never delivered while
// another one is still being handled, nor before its beat: it starts on the
// beat to a fraction of a millisecond, where a plain timer wakes up to a
// millisecond off.
class BeatTimer : public QObject
{
    Q_OBJECT
public:
    explicit BeatTimer(QObject *parent = nullptr);

    void setInterval(int milliseconds);
    int interval() const { return m_interval; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

signals:
    void tick();

private:
    void fire();
    void scheduleNext();

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_nextDueNs = 0;
    int m_interval = 0;
    bool m_enabled = false;
};
