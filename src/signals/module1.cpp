// SPDX-License-Identifier: GPL-3.0-or-later
#include "module1.h"

#include "soundplayer.h"

#include <QThread>

namespace Module1 {
namespace {

class SystemBackend : public Backend
{
public:
    // The flags are dropped: the player returns without waiting in any case.
    qint32 play(const char *name, quint32) override { return SoundPlayer::instance().play(name); }
    void sleep(quint32 milliseconds) override { QThread::msleep(milliseconds); }
};

SystemBackend systemBackend;
// Never null, as setBackend() puts the real backend in place of nullptr.
Backend *current = &systemBackend;

} // namespace

qint32 sndPlaySoundA(const char *name, quint32 flags) { return current->play(name, flags); }

void Sleep(quint32 milliseconds) { current->sleep(milliseconds); }

Backend *setBackend(Backend *backend)
{
    // InstalledBackend restores this one when it ends, so nested ones must end in reverse order.
    Backend *previous = current;
    current = backend ? backend : &systemBackend;
    return previous;
}

} // namespace Module1
