// SPDX-License-Identifier: GPL-3.0-or-later
#include "soundserverlink.h"

#include "wavlength.h"

#include <canberra.h>

namespace {

// The sound theme's event for the desktop's default alert sound.
constexpr const char *AlertEvent = "bell";

// Errors that mean the server is gone or unusable, as opposed to a sound
// that could not be found or decoded.
bool serverTrouble(int error)
{
    switch (error) {
    case CA_ERROR_STATE:
    case CA_ERROR_NODRIVER:
    case CA_ERROR_DESTROYED:
    case CA_ERROR_NOTAVAILABLE:
    case CA_ERROR_IO:
    case CA_ERROR_FORKED:
    case CA_ERROR_DISCONNECTED:
        return true;
    default:
        return false;
    }
}

} // namespace

SoundServerLink::~SoundServerLink()
{
    close();
}

qint32 SoundServerLink::play(const QByteArray &path, PlayedSounds::Clock::time_point calledAt)
{
    const bool wasOpen = m_context != nullptr;
    int result = attempt(path, calledAt);
    if (serverTrouble(result)) {
        // The server may have restarted since the last sound: connect afresh.
        close();
        if (wasOpen)
            result = attempt(path, calledAt);
        if (serverTrouble(result))
            close();
    }
    return result == CA_SUCCESS ? 1 : 0;
}

void SoundServerLink::stop()
{
    for (const quint32 id : m_played.takeAll()) {
        if (m_context)
            ca_context_cancel(m_context, id);
    }
}

void SoundServerLink::close()
{
    if (m_context)
        ca_context_destroy(m_context);
    m_context = nullptr;
    m_played.takeAll(); // the sounds went with the connection
}

bool SoundServerLink::open()
{
    if (m_context)
        return true;
    ca_context *context = nullptr;
    if (ca_context_create(&context) != CA_SUCCESS)
        return false;
    // Only the sound server: a fallback straight to the sound card would
    // bypass the desktop's mixer and can print errors of its own.
    if (ca_context_set_driver(context, "pulse") != CA_SUCCESS
        || ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Tarvelon",
                                   CA_PROP_APPLICATION_ID, "org.velskora.Tarvelon", nullptr)
               != CA_SUCCESS
        || ca_context_open(context) != CA_SUCCESS) {
        ca_context_destroy(context);
        return false;
    }
    m_context = context;
    return true;
}

int SoundServerLink::attempt(const QByteArray &path, PlayedSounds::Clock::time_point calledAt)
{
    if (!open())
        return CA_ERROR_NOTAVAILABLE;
    for (const quint32 id : m_played.playingAt(calledAt))
        ca_context_cancel(m_context, id);
    const quint32 id = m_played.nextId();
    PlayedSounds::Length length;
    const int result = start(id, path, &length);
    if (result == CA_SUCCESS)
        m_played.started(id, calledAt, length);
    return result;
}

// Starts the file, else the alert sound, as sound `id`; `length` is the
// file's when the file plays, and not known for the alert.
int SoundServerLink::start(quint32 id, const QByteArray &path, PlayedSounds::Length *length)
{
    // The file is opened and decoded afresh on every play, so a file that
    // changed since the last time is heard as it is now.
    int result = CA_ERROR_NOTFOUND;
    if (!path.isEmpty()) {
        *length = wavLength(path);
        result = ca_context_play(m_context, id, CA_PROP_MEDIA_FILENAME, path.constData(), nullptr);
    }
    if (result != CA_SUCCESS && !serverTrouble(result)) {
        *length = std::nullopt;
        result = ca_context_play(m_context, id, CA_PROP_EVENT_ID, AlertEvent, nullptr);
    }
    return result;
}
