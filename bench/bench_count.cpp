// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Work for valgrind's instruction counts, run under callgrind by bench/run.sh:
//   bench_count ticks <n>     n ticks of a two-player rally without a screen (count ArenaTick alone)
//   bench_count calibration   the options window's counting loop, once
#include "Headless.h"
#include "support/SeededGame.h"
#include "screens/Calibration.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("calibration")) {
        std::printf("counter=%.0f\n", screens::runCalibrationLoop());
        return 0;
    }
    if (args.value(1) == QLatin1String("ticks")) {
        const long n = args.value(2).toLong();
        SeededGame game(bench::seed);
        auto &arena = game.program.form(arena::Form1);
        long lives = 0;
        for (long i = 0; i < n; ++i) {
            bench::prepareRally(arena);
            arena.ArenaTick();
            if (!game.messages.shown().empty()) {
                lives += long(game.messages.shown().size());
                game.messages.clear();
            }
        }
        std::printf("ticks=%ld\nlives_lost=%ld\n", n, lives);
        return 0;
    }
    std::fprintf(stderr, "usage: bench_count ticks <n> | calibration\n");
    return 2;
}
