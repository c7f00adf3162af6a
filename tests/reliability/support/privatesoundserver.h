// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QTemporaryDir>

// A PulseAudio server of the test's own, in a runtime folder of its own, with
// one null sink whose monitor can be recorded. The process's PULSE_SERVER
// points at it, so the program's sound layer uses it.
class PrivateSoundServer
{
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    // Starts the server and waits until it answers; false if it never did.
    bool start();
    // Kills it outright, as a crash would, with the helpers that used it.
    void kill();
    bool running() const { return m_server.state() == QProcess::Running; }

    // Records what reaches the sink from the moment it returns; loudestSoFar() gives the loudest sample
    // heard since the recording started (0 to 32767); stopRecording() all
    // that was heard, as 16-bit mono samples at 48 kHz.
    void startRecording();
    int loudestSoFar();
    QByteArray stopRecording();

private:
    QProcessEnvironment environment() const;
    bool answers() const;
    void keepSinkAwake();
    void drain();

    QTemporaryDir m_runtime;
    QProcess m_server;
    QProcess m_recorder;
    QProcess m_silence;
    QByteArray m_recorded;
    int m_loudest = 0;
};
