// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How well the computer plays Melzin: many two-player battles in virtual time, the computer at Melzin's paddle and
// one of three Torvaks at the other, at each game speed asked for; prints the table of the computer's wins.
//   bench_computer [--pace LOOK,MOVE_EVERY,REACTION] [BATTLES [SPEED...]]   (default: 1000 battles at 20 and 10)
// --pace tries the computer at another pace, in milliseconds, on both sides of the mirrored battles.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "runtime/KeyCodes.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "doubles/VirtualTime.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <random>
#include <vector>

namespace {

// Torvak: nobody at his keys; an average player at them; or the computer itself, mirrored on the left.
enum class Torvak { Idle, Average, Computer };
constexpr Torvak torvaks[] = {Torvak::Idle, Torvak::Average, Torvak::Computer};

const char *nameOf(Torvak torvak)
{
    switch (torvak) {
    case Torvak::Idle:
        return "idle";
    case Torvak::Average:
        return "an average player";
    case Torvak::Computer:
        return "the computer, mirrored";
    }
    return "";
}

using Chance = std::mt19937_64;

int between(Chance &chance, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(chance);
}

// A person of average skill at Torvak's keys, who plays as the computer does (arena::foreseenTop) at a person's own
// pace. Looks every 10 ms; notices a turn of the ball 200 to 300 ms after it comes (about 250 ms, drawn anew for each
// turn); releases A or Z at most every 200 ms (five moves a second); aims off the spot it foresees by up to one key
// step, drawn anew for each turn it notices.
class AveragePlayer
{
public:
    static constexpr int lookMs = 10;
    static constexpr int fastestNoticeMs = 200;
    static constexpr int slowestNoticeMs = 300;
    static constexpr int moveEveryMs = 200;
    static constexpr int aimErrorTwips = 200;

    AveragePlayer(runtime::Program &program, arena::ArenaForm &arena, Chance &chance)
        : m_program(program),
          m_arena(arena),
          m_seat(arena.seatAt(&arena::ArenaForm::imgP1)),
          m_chance(chance),
          m_timer(arena, QStringLiteral("AveragePlayer"), lookMs, true)
    {
        m_timer.onTimer = [this] { look(); };
    }

private:
    void look()
    {
        if (!arena::gameGoesOn(m_seat)) {
            m_seen.clear();
            return;
        }
        const arena::Sight now = arena::sightFrom(m_seat);
        if (!m_seen.empty() && now.dir != m_seen.back().dir)
            m_lag = between(m_chance, fastestNoticeMs, slowestNoticeMs) / lookMs;
        m_seen.push_back(now);
        if (m_seen.size() > std::size_t(slowestNoticeMs / lookMs + 1))
            m_seen.pop_front();
        m_sinceMove = std::min(m_sinceMove + lookMs, moveEveryMs);
        if (int(m_seen.size()) <= m_lag)
            return;
        const arena::Sight &seen = m_seen[m_seen.size() - 1 - std::size_t(m_lag)];
        if (seen.dir != m_aimedAt) {
            m_aimedAt = seen.dir;
            m_aim = float(between(m_chance, -aimErrorTwips, aimErrorTwips));
        }
        if (m_sinceMove < moveEveryMs)
            return;
        const float wanted = std::clamp(arena::foreseenTop(m_seat, seen) + m_aim, m_seat.highest, m_seat.lowest);
        const float off = wanted - m_seat.paddle.Top();
        if (std::abs(off) <= m_seat.keyStep / 2)
            return;
        m_sinceMove = 0;
        m_program.keyUp(m_arena, off < 0 ? runtime::keyA : runtime::keyZ, 0);
    }

    runtime::Program &m_program;
    arena::ArenaForm &m_arena;
    arena::Seat m_seat;
    Chance &m_chance;
    std::deque<arena::Sight> m_seen;
    int m_lag = (fastestNoticeMs + slowestNoticeMs) / 2 / lookMs;
    int m_sinceMove = moveEveryMs;
    arena::BallDir m_aimedAt = arena::BallDir::dl;
    float m_aim = 0;
    runtime::Timer m_timer;
};

// A message box that a person reads and closes after half a second to a second and a half.
class PersonsBox : public runtime::MessageBoxService
{
public:
    PersonsBox(doubles::VirtualScheduler &clock, Chance &chance) : m_clock(clock), m_chance(chance) {}
    void show(const QString &prompt) override
    {
        m_last = prompt;
        m_clock.advanceMs(between(m_chance, 500, 1500));
    }
    const QString &last() const { return m_last; }

private:
    doubles::VirtualScheduler &m_clock;
    Chance &m_chance;
    QString m_last;
};

// No victory window plays here; nothing reads a picture file.
class NoPictures : public runtime::PictureLoader
{
public:
    void load(const QString &, Delivery done) override { done({}); }
};

// The rules the next arena loads with: the two-player arena against the computer, with this battle's Torvak.
arena::ArenaRules battleRules;

const arena::ArenaRow battleRow{QStringLiteral("Form1"), [](const arena::Players &) { return battleRules; },
                                QStringLiteral("optTwo"), true};

arena::Pace computerPace = arena::computerPace;

struct Outcome
{
    bool finished;
    bool computerWon;
    double seconds; // of the game's time, the messages' included
};

constexpr std::int64_t longestMs = 3'600'000; // a battle still going after an hour of play is counted as unfinished

Outcome play(Torvak torvak, std::int32_t speed, std::uint64_t seed)
{
    Chance chance(seed);
    battleRules = arena::againstComputerRules;
    battleRules.p2.mover = arena::Computer{computerPace};
    if (torvak == Torvak::Computer)
        battleRules.p1.mover = arena::Computer{computerPace};

    doubles::VirtualScheduler clock;
    PersonsBox messages{clock, chance};
    NoPictures pictures;
    runtime::MixingRandom random{chance()};
    doubles::FixedTimeOfDay timeOfDay;
    doubles::RecordingCountingLoop countingLoop;
    doubles::RecordingShell shell;
    runtime::Program program(
        {clock, messages, pictures, random, timeOfDay, countingLoop, shell, nullptr, QStringLiteral(".")});

    // Do Battle: the arena loads, shows and gets its interval in one click.
    arena::ArenaForm &battle = program.form(battleRow);
    battle.Show();
    battle.Timer1.setInterval(speed);
    std::optional<AveragePlayer> person;
    if (torvak == Torvak::Average) {
        // A person's looks fall anywhere between the game's ticks.
        clock.advance(between(chance, 0, AveragePlayer::lookMs * 1'000'000 - 1));
        person.emplace(program, battle, chance);
    }
    // The timer stays off for good after the last life; a lost life turns it on again before the tick ends.
    while (battle.Timer1.Enabled() && clock.now() < longestMs * 1'000'000)
        clock.advanceMs(100);
    const bool finished = !battle.Timer1.Enabled();
    return {finished, finished && messages.last() == QStringLiteral("Melzin Wins the battle!"),
            double(clock.now()) / 1e9};
}

struct Row
{
    int battles = 0;
    int wins = 0;
    int unfinished = 0;
    double seconds = 0;
};

Row playMany(Torvak torvak, std::int32_t speed, int battles)
{
    Row row;
    for (int i = 0; i < battles; ++i) {
        const std::uint64_t seed = std::uint64_t(speed) << 40 | std::uint64_t(torvak) << 32 | unsigned(i);
        const Outcome outcome = play(torvak, speed, seed);
        ++row.battles;
        row.wins += outcome.computerWon;
        row.unfinished += !outcome.finished;
        row.seconds += outcome.seconds;
    }
    return row;
}

void printRow(Torvak torvak, std::int32_t speed, const Row &row)
{
    const double share = double(row.wins) / row.battles;
    const double margin = 1.96 * std::sqrt(share * (1 - share) / row.battles);
    std::printf("| %s | %d | %d | %d | %.1f %% | %.1f-%.1f %% | %.0f s | %d |\n", nameOf(torvak), speed, row.battles,
                row.wins, 100 * share, 100 * std::max(0.0, share - margin), 100 * std::min(1.0, share + margin),
                row.seconds / row.battles, row.unfinished);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int first = 1;
    bool understood = true;
    if (argc > 1 && std::strcmp(argv[1], "--pace") == 0) {
        understood = argc > 2 && std::sscanf(argv[2], "%d,%d,%d", &computerPace.look, &computerPace.moveEvery,
                                             &computerPace.reaction) == 3;
        first = 3;
    }
    const int battles = argc > first ? std::atoi(argv[first]) : 1000;
    std::vector<std::int32_t> speeds;
    for (int i = first + 1; i < argc; ++i)
        speeds.push_back(std::atoi(argv[i]));
    if (speeds.empty())
        speeds = {20, 10};
    understood = understood && computerPace.look >= 1 && computerPace.moveEvery >= 1 && computerPace.reaction >= 0;
    if (!understood || battles < 1) {
        std::fprintf(stderr, "usage: bench_computer [--pace LOOK,MOVE_EVERY,REACTION] [BATTLES [SPEED...]]\n");
        return 2;
    }

    std::printf("Melzin is the computer: a look every %d ms, a move at most every %d ms, answering what it saw %d ms "
                "before.\n\n",
                computerPace.look, computerPace.moveEvery, computerPace.reaction);
    std::printf("| Torvak | Game speed | Battles | Computer wins | Share | 95 %% interval | Mean battle | Unfinished "
                "|\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const std::int32_t speed : speeds)
        for (const Torvak torvak : torvaks)
            printRow(torvak, speed, playMany(torvak, speed, battles));
    return 0;
}
