// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real game on the real Qt runtime (QtScheduler, QtViewFactory), played unattended: message boxes close
// themselves, a scripted player releases keys as a person would, and the program reports what it measured.
//   bench_game battle <interval ms> <seconds> [hidden]   a two-player battle that never ends: ticks, CPU
//   bench_game idle <seconds>                   story pages done, options open, no battle: CPU and wake-ups
//   bench_game startup                          prints painted_ns when the story window is first painted
//   bench_game victory torvak|melzin            story, options, a battle won, the victory to its closing text
//   bench_game keys <seconds>                   the two-player arena at speed 0, shown; prints its window id
//   bench_game click <seconds>                  the options set for two players at speed 0; prints the options
//                                               window's id and where Do Battle is (window=, x=, y=)
//   bench_game box <interval ms> <seconds>      a two-player battle in which Torvak soon loses a life; prints the
//                                               ids of the arena and of its open box (arena=, box=)
#include "Measure.h"
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "assets/Pictures.h"
#include "screens/Options.h"
#include "screens/Calibration.h"
#include "screens/Story.h"
#include "runtime/KeyCodes.h"
#include "runtime/Files.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "qtview/ApplicationSetUp.h"
#include "qtview/CursorBlinkTimeout.h"
#include "qtview/QtMessageBox.h"
#include "qtview/QtScheduler.h"
#include "qtview/QtShell.h"
#include "qtview/QtViewFactory.h"
#include "victory/VictoryForms.h"

#include <QDir>
#include <QImageReader>
#include <QLocale>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cmath>
#include <functional>
#include <utility>

namespace {

using runtime::Nanos;

// The game's own message box, closed as soon as its event loop runs; the hooks see it open and close.
class AutoClosingMessageBox : public runtime::MessageBoxService
{
public:
    void setProgram(const runtime::Program &program) { m_real.setProgram(program); }
    void show(const QString &prompt) override
    {
        ++shown;
        if (onOpen)
            onOpen();
        if (closeItself)
            QTimer::singleShot(0, [] {
                if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                    box->accept();
            });
        m_real.show(prompt);
        if (onClose)
            onClose();
    }
    int openBoxes() const override { return m_real.openBoxes(); }
    bool closeItself = true;
    int shown = 0;
    std::function<void()> onOpen;
    std::function<void()> onClose;

private:
    qtview::QtMessageBox m_real;
};

// The services main() wires, with the self-closing box in place of the real one.
struct Game
{
    Game()
        : views(assets::windowIcon()),
          program({scheduler, messageBox, pictures, random, timeOfDay, countingLoop, shell, &views,
                   QLocale::system().decimalPoint()})
    {
        messageBox.setProgram(program);
    }
    qtview::CursorBlinkTimeout cursorBlink;
    qtview::QtScheduler scheduler;
    AutoClosingMessageBox messageBox;
    runtime::FilePictureLoader pictures;
    runtime::MixingRandom random{0x5eed};
    runtime::SystemTimeOfDay timeOfDay;
    screens::CalibrationLoop countingLoop;
    qtview::QtShell shell;
    qtview::QtViewFactory views;
    runtime::Program program;
};

// Releases a key about every 50 ms, moving the paddle the ball heads for towards the ball, as two players would.
class Player
{
public:
    Player(Game &game, arena::ArenaForm &arena) : m_game(game), m_arena(arena) {}
    void play()
    {
        const Nanos now = m_game.scheduler.now();
        if (now - m_lastKey < 50'000'000)
            return;
        const bool left = arena::headingOf(m_arena.ballDir).x < 0;
        const runtime::Image &paddle = left ? m_arena.imgP1 : m_arena.imgP2;
        const float ballY = m_arena.imgBall.Top() + m_arena.imgBall.Height() / 2;
        const float paddleY = paddle.Top() + paddle.Height() / 2;
        if (std::abs(ballY - paddleY) < 100)
            return;
        const bool up = ballY < paddleY;
        const int key = left ? (up ? runtime::keyA : runtime::keyZ) : (up ? runtime::keyUp : runtime::keyDown);
        m_lastKey = now;
        m_game.program.keyUp(m_arena, key, 0);
    }

private:
    Game &m_game;
    arena::ArenaForm &m_arena;
    Nanos m_lastKey = 0;
};

int battle(int interval, double seconds, bool hidden)
{
    Game game;
    auto &arena = game.program.form(arena::Form1);
    // Hidden, the arena draws nothing but ticks all the same: what is left is the cost of the ticks themselves.
    if (!hidden)
        arena.Show();
    Player player(game, arena);

    // Ticks on the grid: each run of the timer, from its start or from the end of a message box that stopped it,
    // owes one tick per whole interval; a message box opens inside the tick that caused it.
    const Nanos period = Nanos(interval) * 1'000'000;
    bool measuring = false;
    Nanos segmentStart = 0;
    double nominal = 0;
    std::int64_t ticks = 0;
    std::int64_t messages = 0;
    game.messageBox.onOpen = [&] {
        if (measuring) {
            nominal += std::floor(double(game.scheduler.now() - segmentStart) / double(period));
            ++messages;
        }
    };
    game.messageBox.onClose = [&] { segmentStart = game.scheduler.now(); };
    arena.Timer1.onTimer = [&] {
        if (measuring)
            ++ticks;
        // The battle never ends: nobody reaches a last life.
        arena.livesP1 = 3;
        arena.livesP2 = 3;
        player.play();
        arena.Timer1_Timer();
    };

    bench::Usage start;
    QTimer::singleShot(500, Qt::PreciseTimer, [&] {
        start = bench::usageNow();
        measuring = true;
        segmentStart = game.scheduler.now();
        arena.Timer1.setInterval(interval);
        QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, [&] {
            const bench::Usage end = bench::usageNow();
            measuring = false;
            nominal += std::floor(double(game.scheduler.now() - segmentStart) / double(period));
            bench::report("ticks", ticks);
            bench::report("nominal", nominal);
            bench::report("share_percent", 100.0 * double(ticks) / nominal);
            bench::report("messages", messages);
            bench::report("cpu_percent", bench::cpuPercent(start, end));
            bench::report("wakeups", end.voluntarySwitches - start.voluntarySwitches);
            bench::report("peak_kib", bench::peakResidentKib());
            game.program.end();
            QCoreApplication::exit(0);
        });
    });
    return QCoreApplication::exec();
}

// Plays the story to its last page with the options window open, then measures a span in which nothing moves.
int idle(double seconds)
{
    Game game;
    auto &story = game.program.form<screens::Form4>();
    story.Show();
    QTimer::singleShot(200, [&] { game.program.click(story.Command1); });
    bench::Usage start;
    // The last page comes 20 s after the story window loads.
    QTimer::singleShot(21'000, [&] {
        bench::report("story_page3", story.txtStory.Caption() == screens::Form4::page3 ? 1 : 0);
        bench::report("options_shown", game.program.form<screens::Form2>().Visible() ? 1 : 0);
        start = bench::usageNow();
        QTimer::singleShot(int(seconds * 1000), [&] {
            const bench::Usage end = bench::usageNow();
            bench::report("cpu_percent", bench::cpuPercent(start, end));
            bench::report("wakeups", end.voluntarySwitches - start.voluntarySwitches);
            game.program.end();
            QCoreApplication::exit(0);
        });
    });
    return QCoreApplication::exec();
}

int startup(bench::FirstPaintApp &app)
{
    app.quitAfterFirstPaint = true;
    Game game;
    game.program.form<screens::Form4>().Show();
    const int status = QCoreApplication::exec();
    game.program.end();
    return status;
}

// The two-player arena at game speed 0: the ball stands still, so only the keys change its pixels. The arena is
// the only window; its id goes out for bench_keys, which presses the keys from outside.
int keys(double seconds)
{
    Game game;
    auto &arena = game.program.form(arena::Form1);
    arena.Timer1.setInterval(0);
    arena.Show();
    QTimer::singleShot(300, [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                bench::report("window", window->winId());
    });
    QTimer::singleShot(int(seconds * 1000), [&] {
        game.program.end();
        QCoreApplication::exit(0);
    });
    return QCoreApplication::exec();
}

// The id of the shown top-level window with this title.
WId windowTitled(const QString &title)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == title)
            return window->winId();
    return 0;
}

// The options window ready for a battle: story, Play (its warning closes itself), two players, speed 0. Do Battle
// is left for bench_keys to click, which times the arena's first pixels.
int clickable(double seconds)
{
    Game game;
    auto &story = game.program.form<screens::Form4>();
    story.Show();
    QTimer::singleShot(200, [&] {
        game.program.click(story.Command1);
        auto &options = game.program.form<screens::Form2>();
        game.program.selectOption(options.optTwo);
        game.program.editText(options.txtProcessorSpeed, QStringLiteral("0"));
        QTimer::singleShot(300, [&options] {
            bench::report("window", windowTitled(options.Caption()));
            const runtime::CommandButton &button = options.cmdOk;
            bench::report("x", qRound((button.Left() + button.Width() / 2) / runtime::twipsPerPixel));
            bench::report("y", qRound((button.Top() + button.Height() / 2) / runtime::twipsPerPixel));
        });
    });
    QTimer::singleShot(int(seconds * 1000), [&] {
        game.program.end();
        QCoreApplication::exit(0);
    });
    return QCoreApplication::exec();
}

// A battle whose ball goes out on Torvak's side half a second in; the box that says so stays open for bench_keys to
// close, which times the arena's next tick on screen. The arena sits in the screen's corner, clear of the box, so
// closing the box uncovers none of it.
int boxClose(int interval, double seconds)
{
    Game game;
    game.messageBox.closeItself = false;
    auto &arena = game.program.form(arena::Form1);
    arena.Show();
    for (QWidget *window : QApplication::topLevelWidgets())
        window->move(0, 0);
    bool loseALife = false;
    arena.Timer1.onTimer = [&] {
        arena.livesP1 = 3;
        arena.livesP2 = 3;
        if (std::exchange(loseALife, false))
            arena.imgBall.setLeft(0);
        arena.Timer1_Timer();
    };
    game.messageBox.onOpen = [&] {
        QTimer::singleShot(300, [&] {
            bench::report("arena", windowTitled(arena.Caption()));
            if (QWidget *box = QApplication::activeModalWidget())
                bench::report("box", box->winId());
        });
    };
    arena.Timer1.setInterval(interval);
    QTimer::singleShot(500, [&] { loseALife = true; });
    QTimer::singleShot(int(seconds * 1000), [&] {
        game.program.end();
        QCoreApplication::exit(0);
    });
    return QCoreApplication::exec();
}

// Bytes of every picture the game decodes: the built-in ones and the nine files beside the program.
qint64 decodedPictureBytes()
{
    qint64 bytes = 0;
    for (int i = 0; i < assets::pictureCount; ++i)
        bytes += assets::picture(assets::PictureId(i)).sizeInBytes();
    for (const QString &name : QDir::current().entryList({QStringLiteral("*.gif")}, QDir::Files)) {
        const QSize size = QImageReader(name).size();
        bytes += qint64(size.width()) * size.height() * 4;
    }
    return bytes;
}

template <typename Winner>
int playVictory(bool torvak)
{
    Game game;
    auto &story = game.program.form<screens::Form4>();
    story.Show();
    Nanos won = 0;
    Nanos closed = 0;
    QTimer::singleShot(200, [&] {
        game.program.click(story.Command1);
        auto &options = game.program.form<screens::Form2>();
        game.program.selectOption(options.optTwo);
        game.program.editText(options.txtProcessorSpeed, QStringLiteral("5"));
        game.program.click(options.cmdOk);

        auto &arena = game.program.form(arena::Form1);
        auto player = std::make_shared<Player>(game, arena);
        const Nanos battleStart = game.scheduler.now();
        arena.Timer1.onTimer = [&game, &arena, player, battleStart, torvak] {
            const bool over = game.scheduler.now() - battleStart > 2'000'000'000;
            // Two seconds of play, then the loser's last life goes out of its side.
            arena.livesP1 = over && !torvak ? 1 : 3;
            arena.livesP2 = over && torvak ? 1 : 3;
            if (over)
                arena.imgBall.setLeft(torvak ? arena.Width() : 0);
            else
                player->play();
            arena.Timer1_Timer();
        };
        game.messageBox.onClose = [&] {
            // The victory window loads right after the battle's last box, inside the same tick: after each box, the
            // winner's window, once loaded, says the battle is won; hook its last timer then.
            const Nanos boxClosed = game.scheduler.now();
            QTimer::singleShot(0, [&, boxClosed] {
                if (won)
                    return;
                auto *winner = game.program.loadedForm<Winner>();
                const bool anyVictory =
                    game.program.loadedForm<victory::Form5>() || game.program.loadedForm<victory::Form6>();
                if (!winner && anyVictory) {
                    bench::report("error", "the other player's victory window");
                    QCoreApplication::exit(1);
                }
                if (!winner)
                    return; // a lost life: the battle goes on
                won = boxClosed;
                winner->Timer5.onTimer = [&, winner] {
                    winner->Timer5_Timer();
                    closed = game.scheduler.now();
                    bench::report("victory_ms", double(closed - won) / 1e6);
                    bench::report("closing_text_shown",
                                  winner->Label1.Caption() == winner->constants().closingText ? 1 : 0);
                    bench::report("peak_kib", bench::peakResidentKib());
                    for (const char *part : {"RssAnon", "RssFile", "RssShmem"})
                        bench::report(part, bench::statusKib(part));
                    bench::report("pictures_kib", decodedPictureBytes() / 1024);
                    game.program.end();
                    QCoreApplication::exit(0);
                };
            });
        };
    });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // Set up as main() sets up the game.
    qtview::prepareQtEnvironment();
    bench::FirstPaintApp app(argc, argv);
    qtview::configureApplication(assets::windowIcon());
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    int status = 2;
    if (mode == QLatin1String("battle") && args.size() >= 4)
        status = battle(args.value(2).toInt(), args.value(3).toDouble(), args.value(4) == QLatin1String("hidden"));
    else if (mode == QLatin1String("idle") && args.size() >= 3)
        status = idle(args.value(2).toDouble());
    else if (mode == QLatin1String("startup"))
        status = startup(app);
    else if (mode == QLatin1String("click") && args.size() >= 3)
        status = clickable(args.value(2).toDouble());
    else if (mode == QLatin1String("box") && args.size() >= 4)
        status = boxClose(args.value(2).toInt(), args.value(3).toDouble());
    else if (mode == QLatin1String("keys") && args.size() >= 3)
        status = keys(args.value(2).toDouble());
    else if (mode == QLatin1String("victory") && args.value(2) == QLatin1String("torvak"))
        status = playVictory<victory::Form5>(true);
    else if (mode == QLatin1String("victory") && args.value(2) == QLatin1String("melzin"))
        status = playVictory<victory::Form6>(false);
    else
        fprintf(stderr, "usage: bench_game battle <ms> <s> [hidden] | idle <s> | startup | victory torvak|melzin"
                        " | keys <s> | click <s> | box <ms> <s>\n");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
