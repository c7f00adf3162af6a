// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/lightcolor.h"

#include <QMetaType>
#include <QString>

// What the audience sees on the scoreboard, as one value: the window keeps it
// up to date from its display operations and banners, and the operator console
// and the network link read it instead of the widgets. Two values compare equal
// exactly when the audience could not tell them apart.
struct VisibleScoreboard
{
    // Idle: no end runs (also once an end is over); Paused: a pause holds.
    enum class Run : quint8 { Idle, Running, Paused };
    // The option chosen in the configuration panel.
    enum class Mode : quint8 { EndsAB, EndsCD, Single, Warmup };
    // The stage the scoreboard goes on to next.
    enum class Stage : quint8 { Preparation, Shooting, EndOver };

    QString number = QStringLiteral("000");    // always three characters
    LightColor numberColor = Yellow;
    LightColor lamp = Red;                     // the one lit lamp
    QString letters = QStringLiteral("AB");    // the two group letters
    bool centreBanner = false;
    qint16 phase = 0;
    Run run = Run::Idle;
    Mode mode = Mode::EndsAB;
    Stage next = Stage::Preparation;
    QString nextLetters = QStringLiteral("AB"); // the pair that stage is for
    bool emergency = false;                     // the hall is stopped: the count frozen, "STOP" shown

    // The corner that tells the session's ends; number 0 when no session is counted.
    struct EndCount
    {
        qint16 number = 0;     // the end that runs or comes next, from 1
        qint16 of = 0;         // ends of its kind in the session
        bool practice = false; // a practice end, counted apart
        bool over = false;     // the last end has closed
        bool isShown() const { return number > 0 || over; }
        bool operator==(const EndCount &) const = default;
    };
    EndCount endCount;
    QString clock; // the time of day, "HH:MM", while it shows between ends

    // A match's two clocks, shown instead of the one count while a match runs.
    struct Match
    {
        enum class Side : quint8 { None, Left, Right };
        // A side's label: 1 to MostNameLength characters, none a control character.
        static constexpr qsizetype MostNameLength = 12;
        static bool isName(const QString &name);
        struct Clock
        {
            QString name;     // the side's label
            qint16 seconds = 0;
            qint16 shot = 0;  // arrows shot in this end
            qint16 lost = 0;  // arrows lost to the clock in this end
            bool operator==(const Clock &) const = default;
        };
        bool on = false;
        Clock left;
        Clock right;
        Side turn = Side::None;  // whose clock runs
        Side first = Side::Left; // who shoots first in this end, or the next
        bool walkUp = false;     // the walk-up's count runs on both clocks' place
        qint16 end = 0;          // the set that runs or last ran, from 1
        qint16 ends = 0;         // most sets in the match
        qint16 arrows = 0;       // arrows a side in an end
        bool operator==(const Match &) const = default;
    };
    Match match;

    bool operator==(const VisibleScoreboard &) const = default;
};

// A one-line description for logs and test failures,
// e.g. "red [120] red AB banner | phase 0 idle AB, next preparation AB"
// ("STOP" after the letters while the hall is stopped).
QString describe(const VisibleScoreboard &shown);

// The two clocks in one line, e.g. "set 1/5 A* 18 1/3 | B 20 0/3" ("*"
// marks the turn, "x2" two arrows lost, "walk-up" while the walk-up runs);
// empty when no match runs.
QString describe(const VisibleScoreboard::Match &match);

// The corner's words, e.g. "End 3 of 20", "Practice 1 of 2", "Session
// over"; empty when no session is counted.
QString endCountText(const VisibleScoreboard::EndCount &count);

// The beep patterns, as the sound signals that announce them.
enum class SoundSignal : quint8 { BeepOnce, BeepTwice, PickUp, Pause, Emergency };

Q_DECLARE_METATYPE(VisibleScoreboard)
Q_DECLARE_METATYPE(SoundSignal)

// The words used for the enumerations in descriptions and on the network.
const char *nameOf(LightColor color); // "red", "yellow", "green", or "" for other values
const char *nameOf(VisibleScoreboard::Run run);
const char *nameOf(VisibleScoreboard::Mode mode);
const char *nameOf(VisibleScoreboard::Stage stage);
const char *nameOf(SoundSignal signal);
const char *nameOf(VisibleScoreboard::Match::Side side); // "none", "left", "right"
