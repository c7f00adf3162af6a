// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace bench {
namespace {

// The seconds are widened to 64 bits before the multiplication, and the sum stays in integers, so
// no nanoseconds are lost to rounding.
qint64 clockNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double rank(const QList<double> &sorted, double fraction)
{
    const auto n = sorted.size();
    const auto index = qsizetype(std::ceil(fraction * double(n))) - 1;
    return sorted[std::clamp<qsizetype>(index, 0, n - 1)];
}

} // namespace

qint64 monotonicNs() { return clockNs(CLOCK_MONOTONIC); }
qint64 wallNs() { return clockNs(CLOCK_REALTIME); }
qint64 threadCpuNs() { return clockNs(CLOCK_THREAD_CPUTIME_ID); }

// Returns -1 when the status file cannot be opened or has no VmRSS line.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For "VmRSS:   1234 kB", dropping six characters and trimming leaves "1234 kB", whose
        // first field is the number.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The list is taken by value, so sorting it leaves the caller's order alone. An empty list gives a
// summary of zeros.
Summary summarize(QList<double> values)
{
    Summary s;
    s.count = values.size();
    if (values.isEmpty())
        return s;
    std::sort(values.begin(), values.end());
    s.min = values.first();
    s.p50 = rank(values, 0.5);
    s.p99 = rank(values, 0.99);
    s.max = values.last();
    return s;
}

void result(const QString &key, double value, const QString &unit)
{
    std::printf("RESULT\t%s\t%.6g\t%s\n", qPrintable(key), value, qPrintable(unit));
    // Output to a pipe is buffered in blocks, so the flush lets a reader have each line at once.
    std::fflush(stdout);
}

void results(const QString &key, const Summary &s, const QString &unit, bool withP99)
{
    result(key + QStringLiteral(".p50"), s.p50, unit);
    if (withP99)
        result(key + QStringLiteral(".p99"), s.p99, unit);
    result(key + QStringLiteral(".max"), s.max, unit);
    // The count tells the zeros of an empty list from measured zeros.
    result(key + QStringLiteral(".n"), double(s.count), QStringLiteral("samples"));
}

void info(const QString &key, const QString &text)
{
    std::printf("INFO\t%s\t%s\n", qPrintable(key), qPrintable(text));
    std::fflush(stdout);
}

Options::Options(int argc, char **argv)
{
    // Pairs start at index 2, after the program and the mode. A last name without a value is
    // ignored, and a repeated name keeps its last value.
    for (int i = 2; i + 1 < argc; i += 2)
    {
        QString name = QString::fromLocal8Bit(argv[i]);
        if (name.startsWith(QStringLiteral("--")))
            name = name.mid(2);
        m_values.insert(name, QString::fromLocal8Bit(argv[i + 1]));
    }
}

int Options::number(const QString &name, int fallback) const
{
    bool ok = false;
    // A missing name yields an empty string, which fails to convert just as "abc" does, so both
    // end in the fallback; "0" converts and is kept.
    const int value = m_values.value(name).toInt(&ok);
    return ok ? value : fallback;
}

QString Options::text(const QString &name, const QString &fallback) const
{
    return m_values.value(name, fallback);
}

} // namespace bench
