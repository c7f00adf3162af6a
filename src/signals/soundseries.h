// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/soundpattern.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <vector>

// Plays a pattern's steps from a timer instead of blocking between them, so
// the thread stays free for the commands and the ticks while it sounds.
class SoundSeries : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundSeries)
public:
    explicit SoundSeries(QObject *parent = nullptr);

    // Starts the pattern: its first step plays now if it has no wait. A
    // series still sounding is given up for the new one.
    void play(std::span<const SoundStep> steps);
    // Gives up the rest of the series.
    void stop();
    bool isPlaying() const { return m_next < m_steps.size(); }
    // The wait before the next step, as the timer keeps it.
    std::chrono::milliseconds nextWait() const;
    // Plays the step that is due and schedules the one after: what the timer
    // calls, and what a test calls instead of waiting.
    void playDue();

private:
    void schedule();

    std::vector<SoundStep> m_steps;
    std::size_t m_next = 0;
    QTimer m_timer;
};
