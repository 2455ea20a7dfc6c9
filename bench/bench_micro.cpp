// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Google Benchmark timings without a screen: one tick of a two-player rally, and the calibration loop.
#include "Headless.h"
#include "support/SeededGame.h"
#include "screens/Calibration.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

// Each iteration also sets the lives and moves both paddles level with the ball, which keeps the rally going.
void BM_ArenaTickRally(benchmark::State &state)
{
    SeededGame game(bench::seed);
    auto &arena = game.program.form(arena::Form1);
    for (auto _ : state) {
        bench::prepareRally(arena);
        arena.ArenaTick();
        if (game.messages.shown().size() > 1000)
            game.messages.clear();
    }
}
BENCHMARK(BM_ArenaTickRally);

void BM_CalibrationLoop(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(screens::runCalibrationLoop());
}
BENCHMARK(BM_CalibrationLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
