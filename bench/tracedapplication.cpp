// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracedapplication.h"

#include "mainwindow/frmtimer.h"
#include "mainwindow/toolkit/beattimer.h"

#include <QEvent>
#include <QLabel>

#include <ctime>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Set while the window repaints; the first flush to the X server in it is noted.
bool repainting = false;
qint64 flushedNs = 0;

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The window's repaint as Qt alone handles it, without the window's own
// settling of the flushed pixels (frmTimer::event), for a before-and-after.
struct UnsettledWindow : QWidget
{
    static bool repaint(QWidget *window, QEvent *event)
    {
        return static_cast<UnsettledWindow *>(window)->QWidget::event(event);
    }
};

} // namespace

// The X11 plugin ends each flush of a repaint with xcb_flush(); this build
// takes the call over (the program exports it) to note the moment.
extern "C" int xcb_flush(xcb_connection_t *connection)
{
    static const auto real = reinterpret_cast<int (*)(xcb_connection_t *)>(
        dlsym(RTLD_NEXT, "xcb_flush"));
    const int result = real(connection);
    if (repainting && flushedNs == 0)
        flushedNs = monotonicNs();
    return result;
}

TracedApplication::TracedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    const QByteArray path = qgetenv("TARVELON_TRACE");
    if (!path.isEmpty())
        m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    m_unsettled = qEnvironmentVariableIntValue("TARVELON_TRACE_UNSETTLED") == 1;
}

TracedApplication::~TracedApplication()
{
    writeOut();
    if (m_fd >= 0)
        ::close(m_fd);
}

void TracedApplication::watch(frmTimer &window)
{
    if (m_fd < 0)
        return;
    m_window = &window;
    m_number = window.LblNumeros;
    // Our slots run just before and just after the window's own beat (the tick
    // and the repaint it sends at once): Qt calls slots in the order they were connected.
    BeatTimer *timer = window.Timer1;
    if (!QObject::disconnect(timer, &BeatTimer::tick, &window, &frmTimer::onBeat))
        qFatal("the window's beat is no longer connected where the trace expects it");
    QObject::connect(timer, &BeatTimer::tick, &window, [this] { m_tickStart = monotonicNs(); });
    QObject::connect(timer, &BeatTimer::tick, &window, &frmTimer::onBeat);
    QObject::connect(timer, &BeatTimer::tick, &window,
                     [this] { note('K', m_tickStart, monotonicNs()); });
}

bool TracedApplication::notify(QObject *receiver, QEvent *event)
{
    const bool paint = receiver == m_number && event->type() == QEvent::Paint;
    const bool update = receiver == m_window && event->type() == QEvent::UpdateRequest;
    if (m_fd >= 0 && event->type() == QEvent::MetaCall && receiver->inherits("MqttLink")) {
        // What the broker link's thread hands over: taken and handled here.
        const qint64 start = monotonicNs();
        const bool handled = QApplication::notify(receiver, event);
        note('R', start, monotonicNs());
        return handled;
    }
    if (!paint && !update)
        return QApplication::notify(receiver, event);
    const qint64 start = monotonicNs();
    if (update) {
        repainting = true;
        flushedNs = 0;
    }
    const bool handled = update && m_unsettled ? UnsettledWindow::repaint(m_window, event)
                                               : QApplication::notify(receiver, event);
    if (update)
        repainting = false;
    note(paint ? 'P' : 'U', start, monotonicNs());
    if (update) {
        // U <start> <end> <flushed>: the repaint's flush, 0 when there was none.
        m_pending.chop(1);
        m_pending += ' ' + QByteArray::number(flushedNs) + '\n';
    }
    if (paint) {
        // What was painted, blanks left out: "120", "-5".
        m_pending.chop(1);
        m_pending += ' ' + m_window->LblNumeros->text().simplified().remove(u' ').toLatin1() + '\n';
    }
    if (update) {
        const QRect shown(m_number->mapToGlobal(QPoint(0, 0)), m_number->size());
        if (shown != m_shown) {
            m_shown = shown;
            m_pending += "N " + QByteArray::number(shown.x()) + ' ' + QByteArray::number(shown.y())
                         + ' ' + QByteArray::number(shown.width()) + ' '
                         + QByteArray::number(shown.height()) + '\n';
        }
        // Written after the flush, so the writing holds up nothing measured.
        writeOut();
    }
    return handled;
}

void TracedApplication::note(char kind, qint64 start, qint64 end)
{
    m_pending += kind;
    m_pending += ' ' + QByteArray::number(start) + ' ' + QByteArray::number(end) + '\n';
}

void TracedApplication::writeOut()
{
    if (m_fd >= 0 && !m_pending.isEmpty()
        && ::write(m_fd, m_pending.constData(), size_t(m_pending.size())) < 0)
        m_fd = -1;
    m_pending.clear();
}
