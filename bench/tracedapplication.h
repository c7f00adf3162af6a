// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QRect>

class frmTimer;
class QWidget;

// The benchmark build of the program (tarvelon_traced): the same program,
// which also notes when each step of a new second happens, so that a change
// that reached the screen late can be laid at the program's door or at the X
// server's. Lines go to the file named by TARVELON_TRACE, CLOCK_MONOTONIC
// in ns:
//   N <x> <y> <w> <h>      where the number is on the screen
//   K <start> <end>        a tick of Timer1
//   P <start> <end> <text> the number painted into the window's backing store
//   U <start> <end> <flush> a repaint of the window, and when it was flushed to
//                          the X server (0: never); after the flush the window
//                          settles its pixels with the server
//   R <start> <end>        the window's thread takes and handles what the
//                          broker link's thread handed over (--broker, --follow)
// Without TARVELON_TRACE nothing is noted. With TARVELON_TRACE_UNSETTLED=1 the
// window's repaints skip the settling after the flush, to show what it gives.
class TracedApplication : public QApplication
{
public:
    TracedApplication(int &argc, char **argv);
    ~TracedApplication() override;
    TracedApplication(const TracedApplication &) = delete;
    TracedApplication &operator=(const TracedApplication &) = delete;

    // Notes the ticks of this window's Timer1 and the painting of its number.
    void watch(frmTimer &window);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    void note(char kind, qint64 start, qint64 end);
    void writeOut();

    int m_fd = -1;
    QByteArray m_pending;
    frmTimer *m_window = nullptr;
    QWidget *m_number = nullptr;
    qint64 m_tickStart = 0;
    bool m_unsettled = false;
    QRect m_shown;
};
