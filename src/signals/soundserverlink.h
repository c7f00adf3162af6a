#pragma once

#include <QByteArray>
#include <QtGlobal>

struct ca_context;

// The connection to the desktop's sound server (PulseAudio, or PipeWire
// through its PulseAudio service), made on first use and made again after
// the server went away. Its calls can block as long as the server takes to
// answer, so only the player's own thread uses it.
class SoundServerLink
{
public:
    SoundServerLink() = default;
    ~SoundServerLink();
    SoundServerLink(const SoundServerLink &) = delete;
    SoundServerLink &operator=(const SoundServerLink &) = delete;

    // Connects unless connected. True when connected.
    bool open();
    bool connected() const { return m_context != nullptr; }
    // Cuts off the sound still playing and starts the file at `path`, or the
    // desktop's alert sound when `path` is empty or cannot be decoded.
    // Nonzero when a sound started.
    qint32 play(const QByteArray &path);
    // Cuts off the sound still playing.
    void stop();
    // Drops the connection, stopping the sound.
    void close();

private:
    int attempt(const QByteArray &path);

    ca_context *m_context = nullptr;
};
