// SPDX-License-Identifier: GPL-3.0-or-later
#include "quitsignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <iterator>
#include <utility>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Carries SIGTERM and SIGINT from signal context to the event loop through a pipe. noteSignal
// writes to the end held in writeEnd, and the notifier on the other end calls drain, which runs
// the callback. writeEnd is shared by the whole process, so only one QuitSignals may live at a
// time.
constexpr int Handled[QuitSignals::Count] = {SIGTERM, SIGINT};
std::atomic<int> writeEnd{-1};

// Async-signal-safe: one write, errno kept for the code it interrupted.
void noteSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(), &byte, 1);
    errno = saved;
}

// Installs `handler` for each handled signal; the actions it replaced go to `previous`.
void setHandler(void (*handler)(int), struct sigaction (&previous)[QuitSignals::Count])
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(Handled); ++i)
        sigaction(Handled[i], &action, &previous[i]);
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal)
    : m_onSignal(std::move(onSignal))
{
    int ends[2];
    // Non-blocking, so a full pipe cannot stall the handler and drain's read loop ends once the
    // pipe is empty.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default actions
    m_readEnd = ends[0];
    writeEnd.store(ends[1]);
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::drain);
    // Installed last: a signal arriving from here on finds the pipe and notifier ready.
    setHandler(noteSignal, m_previous);
}

QuitSignals::~QuitSignals()
{
    if (m_readEnd < 0)
        return;
    // The old actions come back before the pipe closes, so noteSignal is no longer called for new
    // signals when its descriptor goes.
    for (std::size_t i = 0; i < std::size(Handled); ++i)
        sigaction(Handled[i], &m_previous[i], nullptr);
    delete m_notifier;
    ::close(std::exchange(m_readEnd, -1));
    ::close(writeEnd.exchange(-1));
}

void QuitSignals::drain()
{
    char bytes[16];
    // Signals that arrived close together are emptied in one go and give a single callback.
    while (::read(m_readEnd, bytes, sizeof bytes) > 0) {
    }
    m_onSignal();
}
