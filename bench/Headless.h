// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The game without a screen for the in-process benchmarks: a virtual clock that is never advanced, recording
// doubles, and a rally in which both paddles follow the ball so that the play goes on.
#pragma once

#include "arena/Arena.h"
#include "runtime/Files.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "doubles/VirtualTime.h"

namespace bench {

struct Headless
{
    doubles::VirtualScheduler clock;
    doubles::RecordingMessageBox messages{clock};
    runtime::FilePictureLoader pictures;
    runtime::MixingRandom random{0x5eed};
    doubles::FixedTimeOfDay timeOfDay;
    doubles::RecordingCountingLoop countingLoop;
    doubles::RecordingShell shell;
    runtime::Program program{
        {clock, messages, pictures, random, timeOfDay, countingLoop, shell, nullptr, QStringLiteral(".")}};
};

// Before a tick: nobody reaches a last life, and each paddle stands level with the ball.
inline void prepareRally(arena::ArenaForm &arena)
{
    arena.livesP1 = 3;
    arena.livesP2 = 3;
    const float ballMiddle = arena.imgBall.Top() + arena.imgBall.Height() / 2;
    arena.imgP1.setTop(ballMiddle - arena.imgP1.Height() / 2);
    arena.imgP2.setTop(ballMiddle - arena.imgP2.Height() / 2);
}

} // namespace bench
