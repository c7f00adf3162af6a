// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/matchformat.h"

#include <QList>

#include <array>
#include <optional>

enum class MatchSide : quint8 { Left, Right };
enum class MatchPhase : quint8 { Ready, WalkUp, Shooting, Closed };
// What the hall hears: the two signals of the walk-up, the one that starts
// the shooting, a side's clock run out, and the three that close the end.
enum class MatchSignal : quint8 { WalkUp, Start, TimeOut, EndClosed };

// The clocks of an alternating match: two sides, each with its own count,
// taking turns at shooting. It is driven by tick() once a second and by the
// operator's commands; it knows nothing of windows or sounds, and says what
// the hall must hear through takeSignals().
class MatchClocks {
public:
    // Two switches closer together than this count once, whoever sent them.
    static constexpr qint64 SwitchRepeatMs = 1000;

    explicit MatchClocks(const MatchFormat &format);

    const MatchFormat &format() const { return m_format; }
    MatchPhase phase() const { return m_phase; }
    bool held() const { return m_held; }
    qint16 walkUpLeft() const { return m_walkUpLeft; }
    qint16 secondsLeft(MatchSide side) const { return at(side).seconds; }
    qint16 arrowsShot(MatchSide side) const { return at(side).shot; }
    qint16 arrowsLost(MatchSide side) const { return at(side).lost; }
    qint16 arrowsLeft(MatchSide side) const;
    // The side whose clock runs; none outside the shooting.
    std::optional<MatchSide> turn() const { return m_turn; }
    MatchSide firstSide() const { return m_first; }
    // 1 for the first end once it has started; 0 before.
    qint16 endNumber() const { return m_end; }
    bool matchOver() const { return m_phase == MatchPhase::Closed && m_end >= m_format.mostEnds; }

    // Who shoots first in the next end (the rules give it to the side behind);
    // refused while an end runs.
    bool chooseFirstSide(MatchSide side);
    // Starts the next end with its walk-up; refused while one runs or once
    // the match's ends are all shot.
    bool startEnd();
    void tick();
    // The shooting side has shot its turn's arrows: the other side's clock
    // starts. `nowMs` is a steady clock's reading, for telling repeats.
    bool switchTurn(qint64 nowMs);
    // Closes the end at once.
    bool finish();
    // Freezes both clocks (a pause, an emergency), and lets them go again,
    // the running count first set to `timeLeft` (1 to 999) when given.
    bool hold();
    bool release(std::optional<qint16> timeLeft = std::nullopt);
    // While held: the running count (the walk-up's or the shooting side's)
    // goes on from `seconds` (1 to 999) once released.
    bool setTimeLeft(qint16 seconds);
    // The running count, while an end runs.
    std::optional<qint16> runningCount() const;

    QList<MatchSignal> takeSignals();

private:
    struct Clock {
        qint16 seconds = 0;
        qint16 shot = 0;
        qint16 lost = 0;
    };
    Clock &at(MatchSide side) { return m_clocks[static_cast<size_t>(side)]; }
    const Clock &at(MatchSide side) const { return m_clocks[static_cast<size_t>(side)]; }
    bool running() const
    {
        return m_phase == MatchPhase::WalkUp || m_phase == MatchPhase::Shooting;
    }
    qint16 arrowsThisTurn(MatchSide side) const;
    void beginShooting();
    void runOut(MatchSide side);
    void passTurn(MatchSide from);
    void beginTurn(MatchSide side);
    void close();

    MatchFormat m_format;
    std::array<Clock, 2> m_clocks {};
    MatchPhase m_phase = MatchPhase::Ready;
    std::optional<MatchSide> m_turn;
    MatchSide m_first = MatchSide::Left;
    qint16 m_walkUpLeft = 0;
    qint16 m_end = 0;
    bool m_held = false;
    std::optional<qint64> m_lastSwitchMs;
    QList<MatchSignal> m_signals;
};

MatchSide otherSide(MatchSide side);
