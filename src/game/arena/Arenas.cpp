// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The table of arenas, their records and their messages.
#include "Arenas.h"

#include "runtime/KeyCodes.h"
#include "runtime/Program.h"
#include "victory/VictoryForms.h"

namespace arena {

namespace {

ArenaRules withComputerAt(PaddleRules ArenaRules::*paddle, ArenaRules rules, const Level &level)
{
    (rules.*paddle).mover = Computer{level};
    return rules;
}

// Torvak's paddle is the same in both arenas.
const PaddleRules torvakAtTheKeys{{240, 2280}, Keys{runtime::keyA, runtime::keyZ}};

template <typename Winner>
void show(runtime::Program &program)
{
    program.form<Winner>().Show();
}

// The arenas' messages.
const QString torvakLoosesALife = QStringLiteral("Torvak looses a life");
const QString melzinLoosesALife = QStringLiteral("Melzin looses a life");
const QString melzinWinsTheBattle = QStringLiteral("Melzin Wins the battle!");
const QString torvakWinsTheBattle = QStringLiteral("Torvak Wins the battle!");
const QString needMorePractice = QStringLiteral("Your good but you need more practice!");

ArenaRules twoPlayerFor(const Players &players)
{
    ArenaRules rules = players.computerPlaysMelzin
                           ? withComputerAt(&ArenaRules::p2, twoPlayerRules, levelOf(players.level))
                           : twoPlayerRules;
    if (players.remote)
        (*players.remote == PaddleSide::P1 ? rules.p1 : rules.p2).mover = Remote{};
    return rules;
}

ArenaRules practiceFor(const Players &)
{
    return practiceRules;
}

} // namespace

const Pace computerPace{25, 140, 500};

// Each level at Interval 10, at 100 and, for normal at 20 and for hard at 50: its pace (ms), then its aim errors, in
// twips per 1000 twips of path, per wall, and near the paddle (tuned with bench/bench_computer, docs/PERFORMANCE.md).
const Level easyLevel{10, {{50, 260, 550}, 150, 150, 150}, 100, {{50, 300, 600}, 150, 150, 200}};
const Level normalLevel{10, {computerPace, 100, 100, 100}, 100, {{25, 150, 475}, 80, 80, 200},
                        20, {{25, 145, 560}, 94, 94, 130}};
const Level hardLevel{10, {{20, 90, 300}, 30, 30, 0}, 100, {{20, 100, 420}, 30, 30, 160},
                      50, {{20, 100, 390}, 30, 30, 220}};

const Level &levelOf(ComputerLevel level)
{
    switch (level) {
    case ComputerLevel::Easy:
        return easyLevel;
    case ComputerLevel::Hard:
        return hardLevel;
    case ComputerLevel::Normal:
        break;
    }
    return normalLevel;
}

const ArenaRules twoPlayerRules{
    .kind = ArenaKind::TwoPlayer,
    .caption = QStringLiteral("Zandrel Torvak Vs Melzin"),
    .clientWidth = 7905,
    .clientHeight = 5625,
    .hole = {3360, 2160},
    .keyStep = 200,
    .p1 = torvakAtTheKeys,
    .p2 = {{7080, 2400}, Keys{runtime::keyUp, runtime::keyDown}},
    .left = ArenaExit{3, torvakLoosesALife, melzinWinsTheBattle, {QStringLiteral("Form6"), &show<victory::Form6>}},
    .right = ArenaExit{3, melzinLoosesALife, torvakWinsTheBattle, {QStringLiteral("Form5"), &show<victory::Form5>}},
    .p2Stacking = P2Stacking::BetweenBallAndP1,
};

const ArenaRules againstComputerRules = withComputerAt(&ArenaRules::p2, twoPlayerRules, normalLevel);

const ArenaRules practiceRules{
    .kind = ArenaKind::Practice,
    .caption = QStringLiteral("Zandrel Torvak Practice Arena"),
    .clientWidth = 5550,
    .clientHeight = 5625,
    .hole = {3960, 2160},
    .keyStep = 150,
    .p1 = torvakAtTheKeys,
    .p2 = {{5880, 2760}, Nobody{}}, // wholly right of the client area
    .left = ArenaExit{3, torvakLoosesALife, needMorePractice, {}},
    .right = Wall{5240},
    .p2Stacking = P2Stacking::InFrontOfAll,
};

// The practice arena is the one Do Battle starts when "Two player" is not selected; each designed arena loads the
// other to hide it.
const std::array<ArenaRow, 2> arenaRows{{
    {QStringLiteral("Form1"), &twoPlayerFor, QStringLiteral("optTwo"), true},
    {QStringLiteral("Form3"), &practiceFor, QString(), true},
}};

const ArenaRow &Form1 = arenaRows[0];
const ArenaRow &Form3 = arenaRows[1];

} // namespace arena
