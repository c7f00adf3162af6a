// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mainwindow/frmtimer.h"
#include "signals/module1.h"

#include <QObject>

#include <memory>

// The real scoreboard as the program shows it, and what the measurements need
// around it.
namespace bench {

// Built for the primary screen and shown full screen, as main() does; the
// terms of use are answered (box ticked, window closed) as an operator would.
std::unique_ptr<frmTimer> showScoreboard();

// Lets events run for `ms` milliseconds.
void settle(int ms);

// Types the three times into the panel and loads them.
void setTimes(frmTimer &w, const QString &prep, const QString &shoot, const QString &warn);

// Counts the window's repaints: each UpdateRequest delivered to a window or
// widget is one pass of painting and flushing to the X server.
class PaintCounter : public QObject
{
public:
    PaintCounter();
    ~PaintCounter() override;
    int count() const { return m_count; }
    // Lets events run until one more repaint than `before` has finished, or
    // `timeoutMs` passed. False on a timeout.
    bool waitPast(int before, int timeoutMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_count = 0;
};

// A round trip to the X server: when it returns, everything sent before,
// the last flush included, has been drawn into the screen.
void syncWithXServer();

// Sound calls that return at once: play() starts nothing, Sleep() waits not.
class SilentSound : public Module1::InstalledBackend
{
public:
    qint32 play(const char *, quint32) override { return 1; }
    void sleep(quint32) override {}
};

} // namespace bench
