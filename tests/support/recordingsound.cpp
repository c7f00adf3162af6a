// SPDX-License-Identifier: GPL-3.0-or-later
#include "recordingsound.h"

// Notes each play at the time of a clock that only sleep() moves, and take() reads on from its
// last stop.
qint32 RecordingSound::play(const char *name, quint32 flags)
{
    m_plays.append({QString::fromLatin1(name), flags, m_nowMs});
    return 1;
}

void RecordingSound::sleep(quint32 milliseconds)
{
    m_nowMs += milliseconds;
    m_sleptMs += milliseconds;
}

QStringList RecordingSound::take()
{
    QStringList names;
    for (qsizetype i = m_taken; i < m_plays.size(); ++i)
        names.append(m_plays[i].name);
    m_taken = m_plays.size();
    return names;
}

void RecordingSound::clear()
{
    m_plays.clear();
    // Goes back with the list, or take() would skip the next plays.
    m_taken = 0;
}
