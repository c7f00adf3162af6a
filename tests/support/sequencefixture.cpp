// SPDX-License-Identifier: GPL-3.0-or-later
#include "sequencefixture.h"

#include "engine/soundpattern.h"

// Hosts a bare sequence and turns its state and sounds into short texts. The sequence calls back
// into this object: playSound() notes sounds on a virtual clock, and letPendingEventsRun() gives a
// test its moment to act in the middle of a tick. Ticks do not move the clock; only sounds that
// block do.
SequenceFixture::SequenceFixture()
{
    QObject::connect(&sequence, &Sequence::phaseLabelled,
                     [this](qint16 phase) { m_phaseLabel = QString::number(phase); });
    setTimes(QStringLiteral("20"), QStringLiteral("120"), QStringLiteral("30"));
    sequence.becomeIdle();
}

QString SequenceFixture::screen() const
{
    const VisibleScoreboard &shown = sequence.shown();
    // A colour whose name is empty is written as "other", so the text keeps its four parts.
    const char *colour = nameOf(shown.numberColor);
    return QStringLiteral("%1 [%2] %3 %4%5")
        .arg(QLatin1String(nameOf(shown.lamp)), shown.number,
             *colour ? QLatin1String(colour) : QLatin1String("other"), shown.letters,
             shown.emergency ? QStringLiteral(" STOP") : QString());
}

QString SequenceFixture::heard()
{
    QStringList out;
    for (qsizetype i = m_heardCount; i < m_plays.size(); ++i)
        out << QStringLiteral("%1@%2").arg(m_plays[i].name).arg(m_plays[i].atMs - m_heardFrom);
    m_heardCount = m_plays.size();
    // The next call counts from here: a sound noted at 1500 after a call at 1000 reads "@500".
    m_heardFrom = m_nowMs;
    return out.join(u' ');
}

QStringList SequenceFixture::commands() const
{
    QStringList offered;
    const std::pair<const char *, Command> all[] = {
        {"Start", Command::Start},   {"Pause", Command::Pause},   {"Next", Command::Next},
        {"PickUp", Command::PickUp}, {"Finish", Command::Finish},
    };
    for (const auto &[name, command] : all) {
        if (sequence.isOffered(command))
            offered << QString::fromLatin1(name);
    }
    return offered;
}

void SequenceFixture::ticks(int count)
{
    for (int i = 0; i < count; ++i)
        tick();
}

void SequenceFixture::setTimes(const QString &prep, const QString &shoot, const QString &warn)
{
    // Starts from the current settings, so the chosen mode survives a change of times.
    SequenceSettings settings = sequence.settings();
    settings.prep = prep;
    settings.shoot = shoot;
    settings.warn = warn;
    sequence.setSettings(settings);
}

void SequenceFixture::choose(VisibleScoreboard::Mode mode)
{
    SequenceSettings settings = sequence.settings();
    settings.mode = mode;
    sequence.setSettings(settings);
}

void SequenceFixture::configure(const QString &prep, const QString &shoot, const QString &warn)
{
    setTimes(prep, shoot, warn);
    sequence.ApplySettings();
}

void SequenceFixture::atPendingEvents(int nth, std::function<void()> action)
{
    m_pendingLeft = nth;
    m_action = std::move(action);
}

bool SequenceFixture::letPendingEventsRun()
{
    // With nth 2 the first call counts down to 1 and the second runs the action. The exchange
    // empties m_action first, so the action may arm another one.
    if (m_action && --m_pendingLeft == 0)
        std::exchange(m_action, nullptr)();
    // Read after the action, so a close() made inside it is reported at this same point.
    return !m_closed;
}

void SequenceFixture::playSound(SoundSignal signal)
{
    // A series kept by a timer holds nothing up: its steps are noted at the
    // times they will sound, and the clock stays.
    const bool blocking = !playedFromTimer(signal);
    qint64 at = m_nowMs;
    for (const SoundStep &step : soundPattern(signal)) {
        // The wait comes before its sound, so the times add up along the pattern.
        at += step.waitMs;
        QString name = QString::fromLatin1(step.file);
        name.chop(4); // ".wav"
        m_plays.append({name, at});
    }
    if (blocking)
        m_nowMs = at;
}
