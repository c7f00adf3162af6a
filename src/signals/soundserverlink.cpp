#include "soundserverlink.h"

#include <canberra.h>

namespace {

// Every sound shares one id, so cancelling it stops whatever still plays.
constexpr quint32 SoundId = 1;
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

qint32 SoundServerLink::play(const QByteArray &path)
{
    const bool wasOpen = m_context != nullptr;
    int result = attempt(path);
    if (serverTrouble(result)) {
        // The server may have restarted since the last sound: connect afresh.
        close();
        if (wasOpen)
            result = attempt(path);
        if (serverTrouble(result))
            close();
    }
    return result == CA_SUCCESS ? 1 : 0;
}

void SoundServerLink::stop()
{
    if (m_context)
        ca_context_cancel(m_context, SoundId);
}

void SoundServerLink::close()
{
    if (m_context)
        ca_context_destroy(m_context);
    m_context = nullptr;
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

int SoundServerLink::attempt(const QByteArray &path)
{
    if (!open())
        return CA_ERROR_NOTAVAILABLE;
    ca_context_cancel(m_context, SoundId);
    // The file is opened and decoded afresh on every play, so a file that
    // changed since the last time is heard as it is now.
    int result = CA_ERROR_NOTFOUND;
    if (!path.isEmpty())
        result = ca_context_play(m_context, SoundId, CA_PROP_MEDIA_FILENAME, path.constData(), nullptr);
    if (result != CA_SUCCESS && !serverTrouble(result))
        result = ca_context_play(m_context, SoundId, CA_PROP_EVENT_ID, AlertEvent, nullptr);
    return result;
}
