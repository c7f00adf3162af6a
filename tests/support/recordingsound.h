// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "signals/module1.h"

#include <QList>
#include <QString>

// Stands in for the sound layer: every play is recorded with its name, flags
// and the time on a virtual clock; Sleep advances that clock without blocking.
// Installed for its lifetime.
class RecordingSound : public Module1::InstalledBackend
{
public:
    struct Play
    {
        QString name;
        quint32 flags;
        qint64 atMs;
        bool operator==(const Play &) const = default;
    };

    qint32 play(const char *name, quint32 flags) override;
    void sleep(quint32 milliseconds) override;

    const QList<Play> &plays() const { return m_plays; }
    qint64 nowMs() const { return m_nowMs; }
    qint64 sleptMs() const { return m_sleptMs; }
    // Names played since the last take, in order; then forgets them.
    QStringList take();
    void clear();

private:
    QList<Play> m_plays;
    qsizetype m_taken = 0;
    qint64 m_nowMs = 0;
    qint64 m_sleptMs = 0;
};
