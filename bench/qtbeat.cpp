// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's own floor: the least a Qt Widgets program does to show a
// count on the beat. One big label, full screen, whose text a precise
// one-second timer sets; nothing else. What it shows on screen is what the
// toolkit, the X server and the machine give any program.
//
// One line per tick on standard output, CLOCK_MONOTONIC in ns:
//   B <beat> <slot started> <text set>
//
// Usage: tarvelon_qtbeat SECONDS PHASE_MS
//   The timer is started where CLOCK_MONOTONIC reads PHASE_MS past a whole
//   second, a second or two from now.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int seconds = argc == 3 ? std::atoi(argv[1]) : 0;
    if (seconds <= 0) {
        std::fputs("usage: tarvelon_qtbeat SECONDS PHASE_MS\n", stderr);
        return 2;
    }
    QLabel label(QStringLiteral("999"));
    label.setAlignment(Qt::AlignCenter);
    label.setStyleSheet(QStringLiteral("background: black; color: #00ff00"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(339.75);
    font.setBold(true);
    label.setFont(font);
    label.showFullScreen();

    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    qint64 start = 0;
    int count = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 started = monotonicNs();
        ++count;
        label.setText(QString::number(999 - count % 1000));
        std::printf("B %lld %lld %lld\n", static_cast<long long>(start + count * 1000000000LL),
                    static_cast<long long>(started), static_cast<long long>(monotonicNs()));
        if (count == seconds)
            QApplication::quit();
    });
    // Shown and settled before the timer starts.
    const qint64 now = monotonicNs();
    const qint64 phase = std::atoll(argv[2]) % 1000 * 1000000;
    const qint64 at = now - now % 1000000000 + 1000000000 + phase;
    QTimer::singleShot(int((at - now) / 1000000), Qt::PreciseTimer, [&] {
        start = monotonicNs();
        timer.start(1000);
    });
    return QApplication::exec();
}
