// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's own lateness: a bare thread that does nothing but sleep 5 ms
// and read the clock. No program can wake more punctually than this, so it
// is the floor under the tick lateness and the sound call's maximum.
#include "measure.h"

#include <chrono>
#include <thread>

namespace bench {

int runMachineWake(const Options &options)
{
    const int seconds = options.number(QStringLiteral("seconds"), 30);
    constexpr qint64 SleepNs = 5'000'000;
    QList<double> late;
    const qint64 end = monotonicNs() + qint64(seconds) * 1'000'000'000;
    while (monotonicNs() < end) {
        const qint64 t0 = monotonicNs();
        std::this_thread::sleep_for(std::chrono::nanoseconds(SleepNs));
        late.append(double(monotonicNs() - t0 - SleepNs) / 1e6);
    }
    results(QStringLiteral("machine.wake"), summarize(late), QStringLiteral("ms"));
    return 0;
}

} // namespace bench
