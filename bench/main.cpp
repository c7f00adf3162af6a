// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark program. Each mode measures one thing and prints its figures
// as RESULT lines; bench/run_bench.py runs the modes and prints the table.
#include "measure.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace bench {
int runTickClock(const Options &options);
int runTickCost(const Options &options);
int runDrawing(const Options &options);
int runMemory(const Options &options);
int runSoundCall(const Options &options);
int runMachineWake(const Options &options);
int runStartProbe(const Options &options);
int runWaitColour(const Options &options);
int runConsoleCost(const Options &options);
} // namespace bench

namespace {

struct Mode
{
    const char *name;
    int (*run)(const bench::Options &);
    // When true, main() builds the QApplication before calling run; a mode marked false runs
    // without one, so it must not create widgets.
    bool needsWindow;
};

// Both usage() and the lookup in main() walk this table, so a new mode needs its declaration above
// and one row here.
constexpr Mode Modes[] = {
    {"ticks", bench::runTickClock, true},   {"cost", bench::runTickCost, true},
    {"draw", bench::runDrawing, true},      {"memory", bench::runMemory, true},
    {"sound", bench::runSoundCall, false},  {"startup", bench::runStartProbe, false},
    {"wait-colour", bench::runWaitColour, false}, {"machine", bench::runMachineWake, false},
    {"console", bench::runConsoleCost, true},
};

int usage()
{
    std::fputs("usage: tarvelon_bench MODE [--option value]...\nmodes:", stderr);
    for (const Mode &mode : Modes)
        std::fprintf(stderr, " %s", mode.name);
    std::fputs("\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return usage();
    for (const Mode &mode : Modes) {
        if (std::strcmp(argv[1], mode.name) != 0)
            continue;
        // The pairs are copied before QApplication is built, because its constructor removes the
        // arguments it recognises from argc and argv.
        const bench::Options options(argc, argv);
        if (!mode.needsWindow)
            return mode.run(options);
        // The application object lives until run() has returned, so windows a mode holds in local
        // variables are destroyed before it.
        QApplication app(argc, argv);
        bench::info(QStringLiteral("qt"), QString::fromLatin1(qVersion()));
        return mode.run(options);
    }
    // Reached only when no name in the table equals argv[1]; the comparison is exact, case
    // included.
    return usage();
}
