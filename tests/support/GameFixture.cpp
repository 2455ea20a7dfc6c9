// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The virtual-time game fixture.
#include "GameFixture.h"

// Scripted draws stand in for the real generator's until the queue empties, while reseeds and
// draws are counted for the tests.
void ScriptedRandom::randomize(double seed)
{
    m_seeds.push_back(seed);
    m_reseeded = true;
    m_real.randomize(seed);
}

float ScriptedRandom::next()
{
    ++m_drawCount;
    // Two reseeds before one draw count once.
    if (m_reseeded)
        ++m_reseedThenDraw;
    m_reseeded = false;
    // Drawn even when a queued value replaces it, so the real sequence advances on every call.
    const float real = m_real.next();
    if (m_draws.empty())
        return real;
    const float draw = m_draws.front();
    m_draws.pop_front();
    return draw;
}

GameFixture::GameFixture(runtime::ViewFactory *views)
    : program({clock, messages, pictures, random, timeOfDay, countingLoop, shell, views, QStringLiteral(".")})
{
}
