// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing: how long the screen takes to show a new number. Only the number
// changes, as in a counting second; the window repaints what changed.
#include "measure.h"
#include "scoreboard.h"

#include "mainwindow/toolkit/beattimer.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace bench {

int runDrawing(const Options &options)
{
    const int samples = options.number(QStringLiteral("samples"), 300);
    SilentSound sound;
    auto w = showScoreboard();
    w->Timer1->setEnabled(false);
    settle(200);
    const QSize size = QGuiApplication::primaryScreen()->size();
    const QString key = QStringLiteral("draw.%1x%2").arg(size.width()).arg(size.height());
    PaintCounter paints;

    QList<double> cpu, flushed, onScreen, repaint;
    int missed = 0;
    for (int i = 0; i < samples; ++i) {
        // A count going down: most seconds change one digit, some all three.
        const auto value = qint16(119 - i % 120);
        const int before = paints.count();
        const qint64 cpu0 = threadCpuNs();
        const qint64 t0 = monotonicNs();
        w->sequence().ShowNumber(value);
        missed += paints.waitPast(before, 500) ? 0 : 1;
        const qint64 cpu1 = threadCpuNs();
        const qint64 t1 = monotonicNs();
        syncWithXServer();
        const qint64 t2 = monotonicNs();
        cpu.append(double(cpu1 - cpu0) / 1e6);
        flushed.append(double(t1 - t0) / 1e6);
        onScreen.append(double(t2 - t0) / 1e6);
        settle(2);
    }
    // The same label repainted on demand: paint and flush, nothing else.
    for (int i = 0; i < samples; ++i) {
        const qint64 cpu0 = threadCpuNs();
        w->LblNumeros->repaint();
        repaint.append(double(threadCpuNs() - cpu0) / 1e6);
    }
    results(key + QStringLiteral(".cpu"), summarize(cpu), QStringLiteral("ms"), false);
    results(key + QStringLiteral(".flushed"), summarize(flushed), QStringLiteral("ms"), false);
    results(key + QStringLiteral(".onscreen"), summarize(onScreen), QStringLiteral("ms"), false);
    results(key + QStringLiteral(".repaint"), summarize(repaint), QStringLiteral("ms"), false);
    result(key + QStringLiteral(".missed"), missed, QStringLiteral("samples"));
    return 0;
}

} // namespace bench
