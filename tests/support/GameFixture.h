// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The virtual-time game: a program wired to a virtual clock, a recording message box and a scripted generator.
#pragma once

#include "runtime/Files.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "doubles/VirtualTime.h"

#include <deque>
#include <memory>
#include <vector>

// Plays back chosen draws, then goes on with the real generator; records every reseed.
class ScriptedRandom : public runtime::RandomSource
{
public:
    void randomize(double seed) override;
    float next() override;
    void queue(std::initializer_list<float> draws) { m_draws.insert(m_draws.end(), draws); }
    const std::vector<double> &seeds() const { return m_seeds; }
    // How many reseeds came right before a draw.
    int reseedsBeforeDraws() const { return m_reseedThenDraw; }
    int draws() const { return m_drawCount; }

private:
    runtime::MixingRandom m_real{12345};
    std::deque<float> m_draws;
    std::vector<double> m_seeds;
    bool m_reseeded = false;
    int m_reseedThenDraw = 0;
    int m_drawCount = 0;
};

class GameFixture
{
public:
    explicit GameFixture(runtime::ViewFactory *views = nullptr);

    template <typename F>
    F &form()
    {
        return program.form<F>();
    }
    // The window of a row of a table (an arena's).
    template <typename Row>
    typename Row::Window &form(const Row &row)
    {
        return program.form(row);
    }
    void advanceMs(std::int64_t ms) { clock.advanceMs(ms); }
    std::int64_t nowMs() const { return clock.now() / 1'000'000; }

    doubles::VirtualScheduler clock;
    doubles::RecordingMessageBox messages{clock};
    runtime::FilePictureLoader pictures;
    ScriptedRandom random;
    doubles::FixedTimeOfDay timeOfDay;
    doubles::RecordingCountingLoop countingLoop;
    doubles::RecordingShell shell;
    runtime::Program program;
};
