// SPDX-License-Identifier: GPL-3.0-or-later
// The sound call: how long Module1::sndPlaySoundA holds its caller, through
// the real sound layer, against whatever sound server the environment names.
#include "measure.h"

#include "signals/module1.h"

#include <QThread>

namespace bench {

int runSoundCall(const Options &options)
{
    const int calls = options.number(QStringLiteral("calls"), 200);
    const int gapMs = options.number(QStringLiteral("gap"), 50);
    const QString key = QStringLiteral("sound.") + options.text(QStringLiteral("label"), QStringLiteral("server"));

    const auto timedPlay = [](qint32 &started) {
        const qint64 t0 = monotonicNs();
        started = Module1::sndPlaySoundA("beep.wav", Module1::SND_ASYNC);
        return double(monotonicNs() - t0) / 1e6;
    };
    qint32 started = 0;
    result(key + QStringLiteral(".first"), timedPlay(started), QStringLiteral("ms"));
    QList<double> held;
    int startedCount = 0;
    for (int i = 0; i < calls; ++i) {
        QThread::msleep(gapMs);
        held.append(timedPlay(started));
        startedCount += started != 0 ? 1 : 0;
    }
    results(key, summarize(held), QStringLiteral("ms"), false);
    result(key + QStringLiteral(".started"), startedCount, QStringLiteral("calls"));
    return 0;
}

} // namespace bench
