// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mainwindow/frmtimer.h"
#include "recordingsound.h"

#include <QColor>
#include <QString>

#include <memory>

// A scoreboard loaded as on a screen of the given pixel size, with the sound
// layer recorded and Timer1 switched off (tick() gives the ticks). Gives the
// tests a compact view of what the audience sees.
struct WindowFixture
{
    explicit WindowFixture(int width = 1024, int height = 768, float twipsPerPixel = 15);
    explicit WindowFixture(const ScreenMetrics &screen);

    frmTimer &w() { return *window; }
    // The sequence's state, which the window shows.
    SequenceState &state() { return window->sequence().state(); }

    // "red", "yellow", "green", or a list like "red+green" when several are lit.
    QString lamps() const;
    QString number() const;         // the three-character countdown text
    LightColor numberColor() const; // the countdown's colour as a LightColor
    QString letters() const;        // e.g. "AB"
    // Names of the command images shown, in footer order.
    QStringList commands() const;
    // What the audience sees, e.g. "yellow [  2] yellow AB": lit lamps, the
    // number's text, its colour, the letters; " STOP" while the word shows.
    QString screen() const;
    QString phaseLabel() const;

    // Sounds played since the last call, e.g. "beep@0 beep@500", each at its
    // virtual time after that call.
    QString heard();

    void tick() { window->onTimer1Tick(); }
    bool perform(Command command) { return window->perform(command); }
    void ticks(int count);
    // Sets the panel texts, as a person typing into the boxes.
    void setTimes(const QString &prep, const QString &shoot, const QString &warn);
    // Sets the times and closes the panel with them applied.
    void configure(const QString &prep, const QString &shoot, const QString &warn);

    RecordingSound sound;
    std::unique_ptr<frmTimer> window;
    // How the load left Timer1, before the fixture switched it off.
    bool timerEnabledAtLoad = false;
    int timerIntervalAtLoad = 0;

private:
    qsizetype m_heardCount = 0;
    qint64 m_heardFrom = 0;
};
