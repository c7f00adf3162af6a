// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

// Clocks, summaries and the lines the driver script reads.
namespace bench {

qint64 monotonicNs(); // the clock Qt's timers run on
qint64 wallNs();      // the wall clock
qint64 threadCpuNs(); // CPU time of the calling thread
qint64 residentKb();  // resident memory of this process (VmRSS)

struct Summary
{
    qsizetype count = 0;
    double min = 0;
    double p50 = 0;
    double p99 = 0;
    double max = 0;
};
// Nearest-rank percentiles of `values`.
Summary summarize(QList<double> values);

// One figure: "RESULT <key> <value> <unit>", tab-separated.
void result(const QString &key, double value, const QString &unit);
// key.p50, key.p99 (when asked) and key.max of a summary.
void results(const QString &key, const Summary &s, const QString &unit, bool withP99 = true);
// A fact about the run: "INFO <key> <text>".
void info(const QString &key, const QString &text);

// "--name value" pairs after the mode word.
class Options
{
public:
    Options(int argc, char **argv);
    int number(const QString &name, int fallback) const;
    QString text(const QString &name, const QString &fallback = {}) const;

private:
    QHash<QString, QString> m_values;
};

} // namespace bench
