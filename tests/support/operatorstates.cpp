// SPDX-License-Identifier: GPL-3.0-or-later
#include "operatorstates.h"

#include "keys/keylegend.h"
#include "mainwindow/toolkit/framecontrol.h"
#include "mainwindow/toolkit/imagecontrol.h"

#include <QCoreApplication>

// Brings a window to a named operator state and turns what it shows into text that suites can
// compare. reach() gives the operator's commands and ticks, snapshot() puts the board into one
// line, and transcriptOf() repeats that line tick by tick with the sounds. The tick counts in
// reach() fit the times 2/3/1, so a fixture set up with others would land elsewhere.
void reach(WindowFixture &f, const QString &state)
{
    frmTimer &w = f.w();
    if (state == u"panel open")
        w.onCmdConfigClick();
    if (state != u"idle" && state != u"panel open") {
        w.onCmdStartClick();
        // Every state but "started" gets this first tick, and the counts below come on top of it.
        // A name matched nowhere ends up as "running".
        if (state != u"started")
            f.tick();
        if (state == u"pause requested") {
            w.onCmdPauseClick();
        } else if (state == u"paused") {
            w.onCmdPauseClick();
            f.tick();
        } else if (state == u"stop pending") {
            w.onCmdStopClick();
        } else if (state == u"closed by next") {
            // Next in the second pair's preparation closes the end but leaves
            // `running` set: the idle set shows while nothing runs.
            f.ticks(7);
            w.onCmdAvanceClick();
            f.tick();
        } else if (state == u"end over") {
            // 13 ticks in all: the end closes on the 12th and one more passes on the finished
            // board.
            f.ticks(12);
        } else if (state == u"stopped") {
            // The emergency stop in the first pair's shooting.
            f.ticks(2);
            w.perform(Command::Emergency);
        } else if (state == u"stopped in a pause") {
            f.ticks(2);
            w.onCmdPauseClick();
            f.tick();
            w.perform(Command::Emergency);
        }
    }
    // The news of each change, which observers such as the console get queued.
    QCoreApplication::sendPostedEvents();
}

ImageControl *imageOf(frmTimer &w, Command command)
{
    // Without a default label, compilers that check enum switches can warn when a new command has
    // no case.
    switch (command) {
    case Command::Start:
        return w.CmdStart;
    case Command::Pause:
        return w.CmdPause;
    case Command::Next:
        return w.CmdAvance;
    case Command::Finish:
        return w.CmdStop;
    case Command::PickUp:
        return w.CmdRecoger;
    case Command::Config:
        return w.CmdConfig;
    case Command::Quit:
        return w.Imgcerrar;
    case Command::Emergency:
        return nullptr; // a key, the console or a remote gives it
    }
    return nullptr;
}

QString snapshot(WindowFixture &f)
{
    frmTimer &w = f.w();
    const SequenceState &s = f.state();
    // Each arg() call fills the lowest markers left, so the calls must keep the order of the
    // numbers.
    return QStringLiteral("%1 | %2 | run %3 stop %4 next %5 pause %6 phase %7 | panel %8 centre %9 "
                          "footer banner %10 legend %11 | %12")
        .arg(f.screen(), f.commands().join(u','))
        .arg(s.running)
        .arg(s.stopRequested)
        .arg(s.advanceRequested)
        .arg(s.pauseState)
        .arg(s.phase)
        .arg(w.FraDatos->isHidden() ? "hidden" : "open", w.ImgBannerCentro->isHidden() ? "no" : "yes",
             w.ImgBanner->isHidden() ? "no" : "yes", w.keyLegend->isHidden() ? "no" : "yes",
             w.isUnloaded() ? "unloaded" : "loaded");
}

QString transcriptOf(WindowFixture &f, int ticks)
{
    QStringList lines{snapshot(f) + QStringLiteral(" | heard ") + f.heard()};
    // Asked before each tick, so a window that unloads is not ticked again.
    for (int i = 0; i < ticks && !f.w().isUnloaded(); ++i) {
        f.tick();
        lines << snapshot(f) + QStringLiteral(" | heard ") + f.heard();
    }
    return lines.join(u'\n');
}
