// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How well the computer plays Melzin: many two-player battles in virtual time, the computer at Melzin's paddle at one
// of its levels and a model of a person at Torvak's keys, at each game speed asked for; prints the table of the
// computer's wins with the 95 % interval of each share, and whether it meets its target.
//   bench_computer [BATTLES [SPEED...]]   (default: 1000 battles at 5, 10, 20, 50 and 100)
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "arena/ComputerPlayer.h"
#include "runtime/KeyCodes.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "doubles/VirtualTime.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace {

using Chance = std::mt19937_64;

int between(Chance &chance, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(chance);
}

bool happens(Chance &chance, double share)
{
    return std::uniform_real_distribution<double>(0, 1)(chance) < share;
}

// A model of a person at Torvak's keys. It judges where the ball comes as the computer does (arena::foreseenTop),
// and sees nothing of the ball behind a star field (it keeps its last judgement). It looks every 10 ms; notices a
// turn of the ball its reaction after the turn (drawn anew for each turn, evenly between the two bounds); releases A
// or Z at most once in its key rate; aims off the spot it foresees by up to its aim error, drawn anew for each turn
// it notices; presses the wrong one of its two keys, or misses its press (the key does not come up), at those shares
// of its presses. And at the share misreads of the turns it notices, it misreads the ball's line altogether (its
// attention drifts) and aims off by up to a paddle's height; the share grows as one rally goes on (driftMs below), so
// a long, slow rally is misread most.
struct Person
{
    const char *name;
    int fastestNoticeMs;
    int slowestNoticeMs;
    int moveEveryMs;
    int aimErrorTwips;
    double wrongPresses;
    double missedPresses;
    double misreads;
};

constexpr int misreadTwips = 1000;

// A person's attention drifts as one rally goes on: its share of misread turns grows by itself in this time of play
// since the ball was last put in play.
constexpr double driftMs = 40'000;

// A casual player, an average one (the model the computer's first pace was chosen against), and a skilled one.
constexpr Person casual{"casual", 300, 450, 300, 350, 0.06, 0.10, 0.15};
constexpr Person average{"average", 200, 300, 200, 200, 0.03, 0.05, 0.10};
constexpr Person skilled{"skilled", 150, 220, 140, 100, 0.01, 0.02, 0.07};

class PersonAtTheKeys
{
public:
    static constexpr int lookMs = 10;

    PersonAtTheKeys(const Person &person, runtime::Program &program, arena::ArenaForm &arena, Chance &chance)
        : m_person(person),
          m_program(program),
          m_arena(arena),
          m_seat(arena.seatAt(&arena::ArenaForm::imgP1)),
          m_chance(chance),
          m_lag((person.fastestNoticeMs + person.slowestNoticeMs) / 2 / lookMs),
          m_sinceMove(person.moveEveryMs),
          m_timer(arena, QStringLiteral("Person"), lookMs, true)
    {
        m_timer.onTimer = [this] { look(); };
    }

private:
    void look()
    {
        if (!arena::gameGoesOn(m_seat)) {
            m_seen.clear();
            m_rallyMs = 0;
            return;
        }
        m_rallyMs += lookMs;
        see();
        m_sinceMove = std::min(m_sinceMove + lookMs, m_person.moveEveryMs);
        if (int(m_seen.size()) <= m_lag)
            return;
        const std::optional<arena::Sight> &seen = m_seen[m_seen.size() - 1 - std::size_t(m_lag)];
        if (seen && seen->dir != m_aimedAt) {
            m_aimedAt = seen->dir;
            const double drift = 1 + double(m_rallyMs) / driftMs;
            const int bound = happens(m_chance, m_person.misreads * drift) ? misreadTwips : m_person.aimErrorTwips;
            m_aim = float(between(m_chance, -bound, bound));
        }
        if (seen)
            m_wanted = std::clamp(arena::foreseenTop(m_seat, *seen) + m_aim, m_seat.highest, m_seat.lowest);
        if (m_sinceMove < m_person.moveEveryMs || !m_wanted)
            return;
        const float off = *m_wanted - m_seat.paddle.Top();
        if (std::abs(off) <= m_seat.keyStep / 2)
            return;
        m_sinceMove = 0;
        press(off < 0);
    }

    // What it sees now, and when it notices a turn.
    void see()
    {
        std::optional<arena::Sight> now;
        if (!arena::hiddenFrom(m_seat))
            now = arena::sightFrom(m_seat);
        if (now && m_lastDir && now->dir != *m_lastDir)
            m_lag = between(m_chance, m_person.fastestNoticeMs, m_person.slowestNoticeMs) / lookMs;
        if (now)
            m_lastDir = now->dir;
        m_seen.push_back(now);
        if (m_seen.size() > std::size_t(m_person.slowestNoticeMs / lookMs + 1))
            m_seen.pop_front();
    }

    void press(bool up)
    {
        if (happens(m_chance, m_person.missedPresses))
            return;
        if (happens(m_chance, m_person.wrongPresses))
            up = !up;
        m_program.keyUp(m_arena, up ? runtime::keyA : runtime::keyZ, 0);
    }

    const Person &m_person;
    runtime::Program &m_program;
    arena::ArenaForm &m_arena;
    arena::Seat m_seat;
    Chance &m_chance;
    std::deque<std::optional<arena::Sight>> m_seen;
    std::optional<arena::BallDir> m_lastDir;
    int m_lag;
    int m_sinceMove;
    std::int64_t m_rallyMs = 0;
    arena::BallDir m_aimedAt = arena::BallDir::dl;
    float m_aim = 0;
    std::optional<float> m_wanted;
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
        if (onShow)
            onShow(prompt);
        ++m_open;
        m_clock.advanceMs(between(m_chance, 500, 1500));
        --m_open;
    }
    int openBoxes() const override { return m_open; }
    const QString &last() const { return m_last; }
    std::function<void(const QString &)> onShow;

private:
    doubles::VirtualScheduler &m_clock;
    Chance &m_chance;
    QString m_last;
    int m_open = 0;
};

// No victory window plays here; nothing reads a picture file.
class NoPictures : public runtime::PictureLoader
{
public:
    void load(const QString &, Delivery done) override { done({}); }
};

// The rules the next arena loads with: the two-player arena with the computer at Melzin's paddle at this battle's
// level.
arena::ArenaRules battleRules;

const arena::ArenaRow battleRow{QStringLiteral("Form1"), [](const arena::Players &) { return battleRules; },
                                QStringLiteral("optTwo"), true};

// One cell of the table: a level against a person, and the share of the battles the computer should win.
struct Cell
{
    const char *level;
    arena::Level skill;
    const Person *person;
    double lowest;
    double highest;
};

struct Outcome
{
    bool finished;
    bool computerWon;
    double seconds; // of the game's time, the messages' included
    int computerLost = 0; // lives, the last included
    int personLost = 0;
    int speedAtLosses = 0; // the ball's twips a tick when each life was lost, summed
    int captures = 0;
    int hits = 0;
};

constexpr std::int64_t longestMs = 20 * 60'000; // every battle should end within 20 minutes of play

Outcome play(const Cell &cell, std::int32_t speed, std::uint64_t seed)
{
    Chance chance(seed);
    battleRules = arena::againstComputerRules;
    battleRules.p2.mover = arena::Computer{cell.skill};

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
    Outcome outcome{};
    messages.onShow = [&](const QString &prompt) {
        const bool computer =
            prompt.startsWith(QStringLiteral("Melzin looses")) || prompt.startsWith(QStringLiteral("Torvak Wins"));
        (computer ? outcome.computerLost : outcome.personLost) += 1;
        outcome.speedAtLosses += battle.ballSpeedX;
    };
    battle.Show();
    battle.Timer1.setInterval(speed);
    // A person's looks fall anywhere between the game's ticks.
    clock.advance(between(chance, 0, PersonAtTheKeys::lookMs * 1'000'000 - 1));
    PersonAtTheKeys person(*cell.person, program, battle, chance);
    // The timer stays off for good after the last life; a lost life turns it on again before the tick ends.
    int lastSpeed = battle.ballSpeedX;
    while (battle.Timer1.Enabled() && clock.now() < longestMs * 1'000'000) {
        clock.advanceMs(100);
        if (battle.ballSpeedX == 65 && lastSpeed != 65)
            ++outcome.captures;
        if (battle.ballSpeedX > lastSpeed)
            outcome.hits += (battle.ballSpeedX - lastSpeed) / 5;
        lastSpeed = battle.ballSpeedX;
    }
    const bool finished = !battle.Timer1.Enabled();
    outcome.finished = finished;
    outcome.computerWon = finished && messages.last() == QStringLiteral("Melzin Wins the battle!");
    outcome.seconds = double(clock.now()) / 1e9;
    return outcome;
}

struct Row
{
    int battles = 0;
    int wins = 0;
    int unfinished = 0;
    double seconds = 0;
    double longest = 0;
    int computerLost = 0;
    int personLost = 0;
    double speedAtLosses = 0;
    int captures = 0;
    int hits = 0;
};

Row playMany(const Cell &cell, std::size_t index, std::int32_t speed, int battles)
{
    Row row;
    for (int i = 0; i < battles; ++i) {
        const std::uint64_t seed = std::uint64_t(speed) << 40 | std::uint64_t(index) << 32 | unsigned(i);
        const Outcome outcome = play(cell, speed, seed);
        ++row.battles;
        row.wins += outcome.computerWon;
        row.unfinished += !outcome.finished;
        row.seconds += outcome.seconds;
        row.longest = std::max(row.longest, outcome.seconds);
        row.computerLost += outcome.computerLost;
        row.personLost += outcome.personLost;
        row.speedAtLosses += outcome.speedAtLosses;
        row.captures += outcome.captures;
        row.hits += outcome.hits;
    }
    return row;
}

// The share with its 95 % interval (Wilson's), and whether the share meets its target with every battle ended.
// Speed 5 has no target.
void printRow(const Cell &cell, std::int32_t speed, const Row &row)
{
    const double n = row.battles;
    const double share = row.wins / n;
    const double z = 1.96;
    const double centre = (share + z * z / (2 * n)) / (1 + z * z / n);
    const double margin = z * std::sqrt(share * (1 - share) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    const bool targeted = speed >= 10;
    const bool meets = share >= cell.lowest && share <= cell.highest && row.unfinished == 0;
    const int lost = row.computerLost + row.personLost;
    std::printf("| %s vs %s | %d | %d | %d | %.1f %% | %.1f-%.1f %% | %.0f s | %.0f s | %d | %.2f : %.2f | %.0f | "
                "%s |\n",
                cell.level, cell.person->name, speed, row.battles, row.wins, 100 * share, 100 * (centre - margin),
                100 * (centre + margin), row.seconds / n, row.longest, row.unfinished, row.computerLost / n,
                row.personLost / n, lost ? row.speedAtLosses / lost : 0.0, targeted ? (meets ? "yes" : "NO") : "-");
    if (std::getenv("BENCH_DEBUG"))
        std::printf("   captures %.1f hits %.1f a battle\n", row.captures / n, row.hits / n);
    std::fflush(stdout);
}

// A level tried in place of the game's: BENCH_EASY, BENCH_NORMAL or BENCH_HARD set to its skill at Interval 10 and
// at 100, and if a third is given at 50 (or at BENCH_MIDDLE), each LOOK,MOVE_EVERY,REACTION,AIM_ERROR,WALL_ERROR,
// NEAR_ERROR, apart by slashes.
arena::Level tried(const char *variable, arena::Level level)
{
    const char *given = std::getenv(variable);
    if (!given)
        return level;
    const arena::Level game = level;
    level = {10, {}, 100, {}, 0, {}};
    arena::Skill *points[] = {&level.atFast, &level.atSlow, &level.atMiddle};
    int read = 0;
    for (arena::Skill *point : points) {
        int used = 0;
        if (!*given)
            break;
        read += std::sscanf(given, "%d,%d,%d,%f,%f,%f%n", &point->pace.look, &point->pace.moveEvery,
                            &point->pace.reaction, &point->aimError, &point->wallError, &point->nearError, &used);
        given += used + (given[used] == '/');
        if (point == &level.atMiddle)
            level.middle = std::getenv("BENCH_MIDDLE") ? std::atoi(std::getenv("BENCH_MIDDLE"))
                                                        : 50;
    }
    if (read == 12 || read == 18)
        return level;
    std::fprintf(stderr, "bench_computer: %s not understood, the game's level kept\n", variable);
    return game;
}

std::vector<Cell> cells()
{
    const arena::Level easy = tried("BENCH_EASY", arena::easyLevel);
    const arena::Level normal = tried("BENCH_NORMAL", arena::normalLevel);
    const arena::Level hard = tried("BENCH_HARD", arena::hardLevel);
    return {{"easy", easy, &casual, 0.35, 0.65},
            {"normal", normal, &average, 0.35, 0.65},
            {"hard", hard, &skilled, 0.35, 0.65},
            {"hard", hard, &casual, 0.80, 1.0},
            {"easy", easy, &skilled, 0.0, 0.20}};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int battles = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::vector<std::int32_t> speeds;
    for (int i = 2; i < argc; ++i)
        speeds.push_back(std::atoi(argv[i]));
    if (speeds.empty())
        speeds = {5, 10, 20, 50, 100};
    if (battles < 1 || std::any_of(speeds.begin(), speeds.end(), [](std::int32_t speed) { return speed < 1; })) {
        std::fprintf(stderr, "usage: bench_computer [BATTLES [SPEED...]]\n");
        return 2;
    }
    // One cell, or one level, alone: BENCH_CELLS=0,3 plays the first and the fourth rows only.
    std::vector<Cell> table = cells();
    std::vector<bool> chosen(table.size(), true);
    if (const char *only = std::getenv("BENCH_CELLS")) {
        std::fill(chosen.begin(), chosen.end(), false);
        for (const char *p = only; *p; ++p)
            if (*p >= '0' && *p < char('0' + table.size()))
                chosen[std::size_t(*p - '0')] = true;
    }
    std::printf("| Level vs player | Game speed | Battles | Computer wins | Share | 95 %% interval | Mean battle | "
                "Longest | Unfinished | Lives lost, computer : person | Ball at a lost life | Meets its target |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---:|\n");
    for (const std::int32_t speed : speeds)
        for (std::size_t i = 0; i < table.size(); ++i)
            if (chosen[i])
                printRow(table[i], speed, playMany(table[i], i, speed, battles));
    return 0;
}
