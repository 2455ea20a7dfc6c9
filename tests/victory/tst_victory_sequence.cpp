// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A victory window plays its five-timer chain from load to the closing text: one timer enabled at a time, each
// stage ending on the tick its threshold is met, with single-precision positions read back after every write.
#include "VictoryGame.h"

#include <QTest>

namespace {

// What the nominal timeline of one window must show.
struct Timeline
{
    std::array<int, 5> ticks;             // events of Timer1 .. Timer5
    std::array<std::int64_t, 5> interval; // ms between events of each timer
    float shipLeft;
    float liftOffStep;
    float flightStep;
    int shotTick;      // the Timer3 tick on which Line1 first shows
    float missTop;     // Line1.Top one tick before the hit
    float hitTop;      // Line1.Top on the hit
    float hitLeft;     // Image1.Left on the hit; its Top is 840
    float winnerTop;   // Image2.Top at design
    float riseStep;
    float riseEndTop;  // Image2.Top when the rise ends, before the winner is placed
    std::int64_t closingMs;
    QString firstText;
    QString closingText;
};

Timeline timeline(Winner winner)
{
    if (winner == Winner::Torvak)
        return {{12, 1, 58, 57, 1}, {250, 250, 100, 100, 4000}, 120, 150, 50, 48, 880, 680, 3020, 2880, 50, 30, 18750,
                QStringLiteral("So you managed to save the world from the evil emperor"),
                QStringLiteral("Torvak is crowned guardian of Earth.  Well Done!")};
    return {{60, 1, 66, 49, 1}, {50, 50, 80, 40, 4000}, 240, 30, 40, 57, 1080, 880, 2880, 3000, 60, 60, 14290,
            QStringLiteral("Melzin manages to win the battle and claims the Earth!"),
            QStringLiteral("Melzin is three times more powerful.  Well Done!")};
}

void addWinners()
{
    QTest::addColumn<Winner>("winner");
    QTest::newRow("Form5, Torvak wins") << Winner::Torvak;
    QTest::newRow("Form6, Melzin wins") << Winner::Melzin;
}

} // namespace

class TestVictorySequence : public QObject
{
    Q_OBJECT
private slots:
    void stagesTickOnTheirGrid_data() { addWinners(); }
    void stagesTickOnTheirGrid()
    {
        QFETCH(Winner, winner);
        const Timeline t = timeline(winner);
        VictoryGame game;
        game.clock.advanceMs(1234); // the window may come up at any time
        VictoryForm &f = game.show(winner);
        QCOMPARE(snapshot(f, 0).enabledTimers, 1);
        QVERIFY(f.Timer1.Enabled());
        game.clock.advanceMs(60'000);

        // Each stage's timer starts counting at the previous stage's last event.
        std::int64_t stageStart = game.loadedAtMs;
        std::int64_t lastMs = 0;
        for (int timer = 1; timer <= 5; ++timer) {
            const auto events = game.eventsOf(timer);
            QCOMPARE(int(events.size()), t.ticks[size_t(timer - 1)]);
            for (size_t k = 0; k < events.size(); ++k)
                QCOMPARE(events[k].after.ms, stageStart + std::int64_t(k + 1) * t.interval[size_t(timer - 1)]);
            stageStart = events.back().after.ms;
            QVERIFY(stageStart > lastMs);
            lastMs = stageStart;
        }
        QCOMPARE(lastMs - game.loadedAtMs, t.closingMs);

        // Events come in stage order, with exactly one timer enabled after each until the last, and none after it.
        for (size_t i = 0; i < game.events.size(); ++i) {
            if (i > 0)
                QVERIFY(game.events[i].timer >= game.events[i - 1].timer);
            QCOMPARE(game.events[i].after.enabledTimers, i + 1 < game.events.size() ? 1 : 0);
        }
        QCOMPARE(game.events.back().timer, 5);
        QCOMPARE(game.clock.nextDeadline(), runtime::Nanos(-1));
    }

    void liftOffAndFlight_data() { addWinners(); }
    void liftOffAndFlight()
    {
        QFETCH(Winner, winner);
        const Timeline t = timeline(winner);
        VictoryGame game;
        VictoryForm &f = game.show(winner);
        QCOMPARE(f.moveStep, std::int16_t(t.liftOffStep));
        game.clock.advanceMs(t.closingMs);

        // Straight up from 2640; 870 or more goes on, the tick reaching 840 ends the climb.
        const auto liftOff = game.eventsOf(1);
        QCOMPARE(int(liftOff.size()), t.ticks[0]);
        QCOMPARE(int(game.eventsOf(2).size()), 1);
        for (size_t k = 0; k < liftOff.size(); ++k) {
            const Snapshot &s = liftOff[k].after;
            QCOMPARE(s.image1.top, 2640 - t.liftOffStep * float(k + 1));
            QCOMPARE(s.image1.left, t.shipLeft);
            QCOMPARE(s.image1.top > 850, k + 1 < liftOff.size());
        }
        QCOMPARE(liftOff.back().after.image1.top, 840.f);

        const Snapshot change = game.eventsOf(2).front().after;
        QCOMPARE(change.image1.left, t.shipLeft);
        QCOMPARE(change.image1.top, 840.f);
        QCOMPARE(change.moveStep, std::int16_t(t.flightStep));

        // The flight: right by the flight step on every tick, the shot still hidden at its start.
        const auto flight = game.eventsOf(3);
        QCOMPARE(int(flight.size()), t.ticks[2]);
        for (int k = 1; k < t.shotTick; ++k) {
            const Snapshot &s = flight[size_t(k - 1)].after;
            QCOMPARE(s.image1.left, t.shipLeft + t.flightStep * float(k));
            QCOMPARE(s.image1.top, 840.f);
            QVERIFY(!s.line1Visible);
            QCOMPARE(s.line1Left, 3240.f);
            QCOMPARE(s.line1Top, 2880.f);
        }
        QVERIFY(flight[size_t(t.shotTick - 2)].after.image1.left < 2500);
    }

    void shotHitsTheShip_data() { addWinners(); }
    void shotHitsTheShip()
    {
        QFETCH(Winner, winner);
        const Timeline t = timeline(winner);
        VictoryGame game;
        game.show(winner);
        game.clock.advanceMs(t.closingMs);
        const auto shot = game.eventsOf(3);
        QCOMPARE(int(shot.size()), t.ticks[2]);
        QVERIFY(game.pictures.requests.size() >= 3);

        // The first tick at 2500 or more shows the shot already moved up once: it is never seen at 2880.
        const Snapshot first = shot[size_t(t.shotTick - 1)].after;
        QCOMPARE(first.image1.left, 2520.f);
        QVERIFY(first.line1Visible);
        QCOMPARE(first.line1Top, 2680.f);

        // The ship goes on moving while the shot rises; one tick short of the limit is no hit.
        for (size_t k = size_t(t.shotTick); k < shot.size(); ++k) {
            QCOMPARE(shot[k].after.line1Top, shot[k - 1].after.line1Top - 200);
            QCOMPARE(shot[k].after.image1.left, shot[k - 1].after.image1.left + t.flightStep);
        }
        const Snapshot miss = shot[shot.size() - 2].after;
        QCOMPARE(miss.line1Top, t.missTop);
        QVERIFY(miss.line1Visible);
        QVERIFY(!miss.image2Visible);
        QCOMPARE(miss.enabledTimers, 1);

        // The hit: the explosion is asked for with the ship at its last place and the shot still up; then the
        // shot goes, the winner shows at its design place and the rise step is set.
        const RecordingPictures::Request boom = game.pictures.requests.at(2);
        QCOMPARE(boom.fileName, QStringLiteral("boom.gif"));
        QCOMPARE(boom.at.image1.left, t.hitLeft);
        QCOMPARE(boom.at.image1.top, 840.f);
        QCOMPARE(boom.at.line1Top, t.hitTop);
        QVERIFY(boom.at.line1Visible);
        QVERIFY(!boom.at.image2Visible);
        QCOMPARE(boom.at.ms, shot.back().after.ms);

        const Snapshot hit = shot.back().after;
        QCOMPARE(hit.image1.left, t.hitLeft);
        QCOMPARE(hit.image1.top, 840.f);
        QVERIFY(!hit.line1Visible);
        QVERIFY(hit.image2Visible);
        QCOMPARE(hit.image2.top, t.winnerTop);
        QCOMPARE(hit.moveStep, std::int16_t(t.riseStep));
    }

    void winnerRisesAndTextCloses_data() { addWinners(); }
    void winnerRisesAndTextCloses()
    {
        QFETCH(Winner, winner);
        const Timeline t = timeline(winner);
        VictoryGame game;
        VictoryForm &f = game.show(winner);
        game.clock.advanceMs(t.closingMs - 1);

        // The closing text stays hidden and disabled, with its design caption, until the rise ends.
        for (size_t i = 0; i + 1 < game.events.size(); ++i) {
            QVERIFY(!game.events[i].after.labelVisible);
            QVERIFY(!game.events[i].after.labelEnabled);
            QCOMPARE(game.events[i].after.caption, t.firstText);
        }
        QVERIFY(!game.events.empty());
        QCOMPARE(game.events.back().timer, 4);

        const auto rise = game.eventsOf(4);
        QCOMPARE(int(rise.size()), t.ticks[3]);
        QVERIFY(game.pictures.requests.size() >= 4);
        for (size_t k = 0; k + 1 < rise.size(); ++k) {
            const Snapshot &s = rise[k].after;
            QCOMPARE(s.image2.top, t.winnerTop - t.riseStep * float(k + 1));
            QVERIFY(s.image1Visible);
            QVERIFY(!s.labelVisible);
            QVERIFY(!s.labelEnabled);
        }
        QVERIFY(rise[rise.size() - 2].after.image2.top > (winner == Winner::Torvak ? 60.f : 80.f));

        // The end of the rise is seen by the winner's picture request, before the placing in the same event.
        const RecordingPictures::Request top = game.pictures.requests.at(3);
        QCOMPARE(top.at.image2.top, t.riseEndTop);
        QCOMPARE(top.at.image2.left, winner == Winner::Torvak ? 3120.f : 3720.f);
        QVERIFY(!top.at.image1Visible);
        QVERIFY(!top.at.labelVisible);

        const Snapshot end = rise.back().after;
        QCOMPARE(end.image2.top, 500.f);
        QCOMPARE(end.image2.left, 2385.f);
        QVERIFY(!end.image1Visible);
        QVERIFY(end.labelVisible);
        QVERIFY(end.labelEnabled);
        QCOMPARE(end.caption, t.firstText);
        QVERIFY(f.Timer5.Enabled());

        // The closing wait: nothing changes until its one tick.
        QCOMPARE(f.Label1.Caption(), t.firstText);
        game.clock.advanceMs(1);
        QCOMPARE(game.nowMs() - game.loadedAtMs, t.closingMs);
        QCOMPARE(f.Label1.Caption(), t.closingText);
        QVERIFY(f.Label1.Visible());
        QCOMPARE(f.Image2.Top(), 500.f);
        QCOMPARE(f.Image2.Left(), 2385.f);

        // Done: nothing more happens, however long the window stays open.
        const size_t count = game.events.size();
        game.clock.advanceMs(600'000);
        QCOMPARE(game.events.size(), count);
        QCOMPARE(f.Label1.Caption(), t.closingText);
    }

    // Each threshold holds at its limit and not one twip short of it, whatever the nominal path passes through.
    void thresholdsIncludeTheirLimit_data()
    {
        QTest::addColumn<Winner>("winner");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<float>("limit");
        QTest::addColumn<float>("step");
        QTest::addColumn<float>("shortBy");
        QTest::addColumn<bool>("reached");
        const struct
        {
            Winner winner;
            const char *name;
            std::array<float, 4> limit;
            std::array<float, 4> step;
        } windows[] = {{Winner::Torvak, "Form5", {850, 2500, 840, 60}, {150, 50, 200, 50}},
                       {Winner::Melzin, "Form6", {850, 2500, 940, 80}, {30, 40, 200, 60}}};
        const char *names[] = {"lift-off ends", "shot starts", "shot hits", "rise ends"};
        for (const auto &w : windows) {
            for (int i = 0; i < 4; ++i) {
                for (float shortBy : {0.f, 1.f}) {
                    QTest::addRow("%s %s %s", w.name, names[i], shortBy == 0 ? "at the limit" : "one short")
                        << w.winner << i << w.limit[size_t(i)] << w.step[size_t(i)] << shortBy << (shortBy == 0);
                }
            }
        }
    }
    void thresholdsIncludeTheirLimit()
    {
        QFETCH(Winner, winner);
        QFETCH(int, threshold);
        QFETCH(float, limit);
        QFETCH(float, step);
        QFETCH(float, shortBy);
        QFETCH(bool, reached);
        enum { LiftOff, ShotStart, Hit, RiseEnd };
        VictoryGame game;
        VictoryForm &f = game.show(winner);

        // Play on until the stage whose test is checked, then place the picture so that the next tick lands on
        // the limit, or one twip short of it.
        const auto playUntil = [&](const std::function<bool()> &there) {
            while (!there())
                QVERIFY(game.clock.step(game.clock.now() + 10'000'000'000));
        };
        switch (threshold) {
        case LiftOff:
            f.Image1.setTop(limit + step + shortBy);
            break;
        case ShotStart:
            playUntil([&] { return f.Timer3.Enabled(); });
            f.Image1.setLeft(limit - step - shortBy);
            break;
        case Hit:
            playUntil([&] { return f.Line1.Visible(); });
            f.Line1.setTop(limit + step + shortBy);
            break;
        case RiseEnd:
            playUntil([&] { return f.Timer4.Enabled(); });
            f.Image2.setTop(limit + step + shortBy);
            break;
        }
        const size_t events = game.events.size();
        QVERIFY(game.clock.step(game.clock.now() + 10'000'000'000));
        QCOMPARE(game.events.size(), events + 1);

        switch (threshold) {
        case LiftOff:
            QCOMPARE(f.Image1.Top(), limit + shortBy);
            QCOMPARE(f.Timer2.Enabled(), reached);
            break;
        case ShotStart:
            QCOMPARE(f.Image1.Left(), limit - shortBy);
            QCOMPARE(f.Line1.Visible(), reached);
            break;
        case Hit:
            QCOMPARE(f.Line1.Top(), limit + shortBy);
            QCOMPARE(f.Timer4.Enabled(), reached);
            break;
        case RiseEnd:
            QCOMPARE(f.Label1.Visible(), reached);
            QCOMPARE(f.Timer5.Enabled(), reached);
            QCOMPARE(f.Image2.Top(), reached ? 500.f : limit + shortBy);
            break;
        }
        QCOMPARE(snapshot(f, 0).enabledTimers, 1);
    }

    void layoutAtLoad_data() { addWinners(); }
    void layoutAtLoad()
    {
        QFETCH(Winner, winner);
        VictoryGame game;
        VictoryForm &f = game.show(winner);
        const bool torvak = winner == Winner::Torvak;

        QCOMPARE(f.Caption(), torvak ? QStringLiteral("Torvak Wins!") : QStringLiteral("Melzin wins!"));
        QCOMPARE(f.Width(), 4770.f);
        QCOMPARE(f.Height(), 3570.f);
        QStringList order;
        for (const runtime::Control *c : f.stacking())
            order << c->name();
        QCOMPARE(order, torvak ? QStringList({"Label1", "Image2", "Image1", "Line1"})
                               : QStringList({"Label1", "Image2", "Line1", "Image1"}));

        // Form_Load puts Melzin's shot at the same start as Torvak's, which is there by design.
        QCOMPARE(f.Line1.Left(), 3240.f);
        QCOMPARE(f.Line1.Top(), 2880.f);
        QVERIFY(!f.Line1.Visible());
        QCOMPARE(f.Line1.look().outline, torvak ? runtime::Shape::Outline::Rectangle : runtime::Shape::Outline::Circle);
        QCOMPARE(f.Line1.look().borderWidth, torvak ? 3 : 1);

        // The ship takes its built-in picture's size and does not stretch; the winner is stretched to its box.
        QCOMPARE(f.Image1.Left(), torvak ? 120.f : 240.f);
        QCOMPARE(f.Image1.Top(), 2640.f);
        QCOMPARE(f.Image1.Width(), 600.f);
        QCOMPARE(f.Image1.Height(), 435.f);
        QVERIFY(!f.Image1.Stretch());
        QVERIFY(f.Image2.Stretch());
        QVERIFY(!f.Image2.Visible());
        QCOMPARE(f.Image2.Width(), torvak ? 315.f : 435.f);
        QCOMPARE(f.Image2.Height(), torvak ? 600.f : 615.f);

        // The text's box, the winner's box and the shot's size.
        QCOMPARE(f.Label1.Left(), torvak ? 600.f : 480.f);
        QCOMPARE(f.Label1.Top(), torvak ? 1200.f : 1320.f);
        QCOMPARE(f.Label1.Width(), 3735.f);
        QCOMPARE(f.Label1.Height(), 975.f);
        QCOMPARE(f.Image2.Left(), torvak ? 3120.f : 3720.f);
        QCOMPARE(f.Image2.Top(), torvak ? 2880.f : 3000.f);
        QCOMPARE(f.Line1.Width(), torvak ? 15.f : 375.f);
        QCOMPARE(f.Line1.Height(), torvak ? 375.f : 255.f);

        QCOMPARE(f.Label1.look().font.family, QStringLiteral("Rockwell Extra Bold"));
        QCOMPARE(f.Label1.look().font.pointSize, 14.25);
        QCOMPARE(f.Label1.look().foreColor, QColor(255, 255, 0));
        QCOMPARE(f.Label1.look().align, runtime::Align::Centre);

        // Only Timer1 runs; Melzin's Timer3 has no interval until the picture change writes one.
        QCOMPARE(f.Timer3.Interval(), torvak ? 100 : 0);
        for (runtime::Timer *timer : timersOf(f))
            QCOMPARE(timer->Enabled(), timer == &f.Timer1);
    }
};

QTEST_GUILESS_MAIN(TestVictorySequence)
#include "tst_victory_sequence.moc"
