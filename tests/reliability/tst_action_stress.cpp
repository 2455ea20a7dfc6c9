// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Whatever the user does, in whatever order and at whatever moment, the game keeps its rules: long seeded random
// runs of clicks, option choices, speed texts, key releases, close boxes and passing time, with message boxes that
// stay open for random times while other timers fire. After every step the ball's direction is one of the four
// codes, lives stay within 1 and their starting lives, a victory window has at most one timer on, no handler runs on a window that was
// unloaded or after the end, and once the program has ended no timer is armed.
#include "support/GameFixture.h"

#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "runtime/KeyCodes.h"
#include "screens/Options.h"
#include "screens/Story.h"
#include "victory/VictoryForms.h"

#include <QTest>
#include <map>
#include <random>
#include <set>
#include <variant>

namespace {

using arena::ArenaForm;
using arena::Form1;
using arena::Form3;
using screens::Form2;
using screens::Form4;
using victory::Form5;
using victory::Form6;
using victory::VictoryForm;

// The seeds of runs that once broke a rule with the action weights below; each stays a case of its own. (A change
// of the weights gives every seed another run: then the broken rule stays as a scripted case further down.)
// 104315, 108918, 110698, 112577: Exit pressed while an arena's message was open; the arena's handler went on
// after the end and showed the winner's window, whose timers were armed though the program had ended.
const std::vector<std::uint64_t> regressionSeeds = {104315, 108918, 110698, 112577};

// The working folder of a test holds no picture files: every load fails, quietly.
class NoPictures : public runtime::PictureLoader
{
public:
    void load(const QString &, Delivery done) override { done({}); }
};

class Stress;

// A view that does nothing on screen but wraps every handler a window hands to its controls, so that a handler
// reached on an unloaded window, or after the end, is recorded.
class GuardView : public runtime::FormView
{
public:
    void setVisible(bool) override {}
    void setEnabled(bool) override {}
    void setCaption(const QString &) override {}
    void repaint(const runtime::RectTwips &, const runtime::RectTwips &) override {}
    void recompose() override {}
    void syncWidget(runtime::Control &) override {}
};

class GuardViews : public runtime::ViewFactory
{
public:
    std::unique_ptr<runtime::FormView> createView(runtime::Form &form) override;
    runtime::Program *program = nullptr;
    QStringList violations;
    std::map<QString, int> loads; // by caption

private:
    std::function<void()> guarded(runtime::Form &form, const QString &what, std::function<void()> handler)
    {
        if (!handler)
            return handler;
        return [this, &form, what, handler = std::move(handler)] {
            if (!form.isLoaded())
                violations << QStringLiteral("%1 ran on an unloaded %2").arg(what, form.Caption());
            if (program->hasEnded())
                violations << QStringLiteral("%1 of %2 ran after the end").arg(what, form.Caption());
            handler();
        };
    }
};

std::unique_ptr<runtime::FormView> GuardViews::createView(runtime::Form &form)
{
    ++loads[form.Caption()];
    for (runtime::Timer *timer : form.timers())
        timer->onTimer = guarded(form, timer->name(), timer->onTimer);
    for (runtime::Control *control : form.widgets()) {
        if (control->kind() == runtime::Control::Kind::CommandButton) {
            auto *button = static_cast<runtime::CommandButton *>(control);
            button->Click = guarded(form, button->name(), button->Click);
        } else if (control->kind() == runtime::Control::Kind::TextBox) {
            auto *box = static_cast<runtime::TextBox *>(control);
            box->Change = guarded(form, box->name(), box->Change);
        }
    }
    return std::make_unique<GuardView>();
}

// A message box that stays open for a random virtual time, during which timers fire; now and then the user acts
// elsewhere meanwhile.
class WaitingMessageBox : public runtime::MessageBoxService
{
public:
    WaitingMessageBox(doubles::VirtualScheduler &clock, std::mt19937_64 &random) : m_clock(clock), m_random(random) {}
    void show(const QString &prompt) override;
    int openBoxes() const override { return depth; }
    std::function<void()> actElsewhere;
    int depth = 0;
    QStringList shown;

private:
    doubles::VirtualScheduler &m_clock;
    std::mt19937_64 &m_random;
};

void WaitingMessageBox::show(const QString &prompt)
{
    shown << prompt;
    ++depth;
    if (depth <= 2 && actElsewhere && m_random() % 8 == 0)
        actElsewhere();
    m_clock.advanceMs(std::int64_t(m_random() % 2500));
    --depth;
}

// One run: a fresh program on the story window, driven by one seed.
class Stress
{
public:
    explicit Stress(std::uint64_t seed)
        : random(seed), messages(clock, random),
          program({clock, messages, pictures, scripted, timeOfDay, countingLoop, shell, &views, QStringLiteral(".")})
    {
        views.program = &program;
        messages.actElsewhere = [this] { act(true); };
        timeOfDay.setReadings({100.0, 100.0125, 100.025}); // a proposed speed of 10
        program.form<Form4>().Show();
    }

    // Runs the steps; returns the first broken rule, or an empty text.
    QString run(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            act(false);
            if (QString broken = brokenRule(); !broken.isEmpty())
                return QStringLiteral("step %1: %2\n  last actions:\n    %3")
                    .arg(step)
                    .arg(broken, log.mid(std::max<qsizetype>(0, log.size() - 15)).join(QStringLiteral("\n    ")));
            if (program.hasEnded())
                ++stepsAfterEnd;
            if (stepsAfterEnd > 5)
                break;
        }
        return {};
    }

    int stepsAfterEnd = 0;
    QStringList log;

private:
    template <typename F>
    F *shown()
    {
        return visible(program.loadedForm<F>());
    }
    template <typename Row>
    typename Row::Window *shown(const Row &row)
    {
        return visible(program.loadedForm(row));
    }
    template <typename F>
    static F *visible(F *f)
    {
        return f && f->Visible() ? f : nullptr;
    }

    QString speedText()
    {
        static const QStringList odd{QString(), "0", "-3", "abc", "12abc", "1e999", "-1e999", "2147483648", "nan",
                                     " 7", "0.5", "1e9", "25.9", "\u0663", "1,5", "99999999999999999999"};
        if (random() % 3 != 0)
            return QString::number(1 + random() % 40);
        return odd[qsizetype(random() % std::uint64_t(odd.size()))];
    }

    void note(const QString &what) { log << QStringLiteral("%1 ms: %2").arg(clock.now() / 1'000'000).arg(what); }

    // One user action or a stretch of time; inside a message box only what the box leaves reachable is tried.
    void act(bool insideMessageBox)
    {
        std::vector<std::function<void()>> actions;
        auto add = [&actions, this](int weight, QString what, std::function<void()> action) {
            for (int i = 0; i < weight; ++i)
                actions.push_back([this, what, action] {
                    note(what);
                    action();
                });
        };
        // Ending the program is offered rarely, so that most runs get to battles and victories first.
        const bool mayEnd = random() % 25 == 0;
        if (auto *story = shown<Form4>()) {
            add(3, "story Play", [this, story] { program.click(story->Command1); });
            if (mayEnd) {
                add(1, "story Exit", [this, story] { program.click(story->cmdExit); });
                add(1, "story close box", [this, story] { program.closeBox(*story); });
            }
        }
        if (auto *options = shown<Form2>()) {
            add(4, "Do Battle", [this, options] { program.click(options->cmdOk); });
            add(1, "Instructions", [this, options] { program.click(options->cmdControls); });
            add(2, "two players", [this, options] { program.selectOption(options->optTwo); });
            add(1, "one player", [this, options] { program.selectOption(options->optOne); });
            const QString text = speedText();
            add(2, "speed \"" + text + "\"", [this, options, text] { program.editText(options->txtProcessorSpeed, text); });
            if (mayEnd) {
                add(1, "options Exit", [this, options] { program.click(options->cmdExit); });
                add(1, "options close box", [this, options] { program.closeBox(*options); });
            }
        }
        for (ArenaForm *arena : {shown(Form1), shown(Form3)}) {
            if (!arena)
                continue;
            static const int keys[] = {runtime::keyA, runtime::keyZ, runtime::keyUp, runtime::keyDown, runtime::keySpace, 81};
            const int key = keys[random() % std::size(keys)];
            const int shift = int(random() % 8);
            add(6, QStringLiteral("key %1 (shift %2) on %3").arg(key).arg(shift).arg(arena->Caption()),
                [this, arena, key, shift] { program.keyUp(*arena, key, shift); });
            add(1, "close box of " + arena->Caption(), [this, arena] { program.closeBox(*arena); });
        }
        for (VictoryForm *victory : {static_cast<VictoryForm *>(shown<Form5>()), static_cast<VictoryForm *>(shown<Form6>())})
            if (victory && random() % 3 == 0)
                add(1, "close box of " + victory->Caption(), [this, victory] { program.closeBox(*victory); });
        const std::int64_t ms = random() % 4 == 0 ? std::int64_t(random() % 20000) : std::int64_t(random() % 1500);
        add(insideMessageBox ? 2 : 8, QStringLiteral("wait %1 ms").arg(ms), [this, ms] { clock.advanceMs(ms); });
        actions[random() % actions.size()]();
    }

    QString brokenRule()
    {
        if (!views.violations.isEmpty())
            return views.violations.join(QStringLiteral("; "));
        for (ArenaForm *arena : {program.loadedForm(Form1), program.loadedForm(Form3)}) {
            if (!arena)
                continue;
            if (std::size_t(arena->ballDir) >= arena::headings.size())
                return QStringLiteral("ballDir %1 in %2").arg(int(arena->ballDir)).arg(arena->Caption());
            const arena::ArenaRules &rules = arena->rules();
            const auto *leftExit = std::get_if<arena::ArenaExit>(&rules.left);
            if (leftExit && (arena->livesP1 < 1 || arena->livesP1 > leftExit->startingLives))
                return QStringLiteral("livesP1 %1 in %2").arg(arena->livesP1).arg(arena->Caption());
            const auto *rightExit = std::get_if<arena::ArenaExit>(&rules.right);
            if (rightExit && (arena->livesP2 < 1 || arena->livesP2 > rightExit->startingLives))
                return QStringLiteral("livesP2 %1").arg(arena->livesP2);
        }
        for (VictoryForm *victory : {static_cast<VictoryForm *>(program.loadedForm<Form5>()),
                                     static_cast<VictoryForm *>(program.loadedForm<Form6>())}) {
            if (!victory)
                continue;
            int on = 0;
            for (runtime::Timer *timer : victory->timers())
                on += timer->Enabled();
            if (on > 1)
                return QStringLiteral("%1 timers on in %2").arg(on).arg(victory->Caption());
        }
        if (program.hasEnded()) {
            if (clock.nextDeadline() >= 0)
                return QStringLiteral("a timer is armed after the end");
            for (runtime::Form *form : program.loadedForms())
                for (runtime::Timer *timer : form->timers())
                    if (timer->isArmed())
                        return QStringLiteral("%1 of %2 is armed after the end").arg(timer->name(), form->Caption());
            if (shell.quits() != 1)
                return QStringLiteral("the shell was asked to quit %1 times").arg(shell.quits());
        } else if (shell.quits() != 0 || program.loadedForms().empty()) {
            return QStringLiteral("the program quit without ending");
        }
        return {};
    }

    std::mt19937_64 random;
    doubles::VirtualScheduler clock;
    WaitingMessageBox messages;
    NoPictures pictures;
    ScriptedRandom scripted;
    doubles::FixedTimeOfDay timeOfDay;
    doubles::RecordingCountingLoop countingLoop;
    doubles::RecordingShell shell;
    GuardViews views;

public:
    runtime::Program program;
    int messagesShown() const { return int(messages.shown.size()); }
    const std::map<QString, int> &loads() const { return views.loads; }
};

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

class TestActionStress : public QObject
{
    Q_OBJECT
private slots:
    void rulesHoldAfterEveryStep_data()
    {
        QTest::addColumn<std::uint64_t>("seed");
        for (std::uint64_t seed : regressionSeeds)
            QTest::addRow("regression %llu", static_cast<unsigned long long>(seed)) << seed;
        // ZANDREL_STRESS_RUNS and ZANDREL_STRESS_SEED widen or move the search.
        const int runs = fromEnvironment("ZANDREL_STRESS_RUNS", 200);
        const std::uint64_t first = std::uint64_t(fromEnvironment("ZANDREL_STRESS_SEED", 1000));
        for (int i = 0; i < runs; ++i)
            QTest::addRow("seed %llu", static_cast<unsigned long long>(first + std::uint64_t(i))) << first + std::uint64_t(i);
    }

    void rulesHoldAfterEveryStep()
    {
        QFETCH(std::uint64_t, seed);
        Stress stress(seed);
        const QString broken = stress.run(fromEnvironment("ZANDREL_STRESS_STEPS", 300));
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        ++m_runs;
        m_messages += stress.messagesShown();
        m_ended += stress.program.hasEnded();
        for (const auto &[caption, count] : stress.loads())
            m_loads[caption] += count;
    }

    // Found as seed 1033: Exit pressed on the story window while the options window's warning is open ends the
    // program inside that window's Form_Load; the load goes on and writes the proposed speed, whose Change event
    // must not run any more.
    void endWhileTheWarningIsOpen()
    {
        GuardViews views;
        GameFixture game(&views);
        views.program = &game.program;
        auto &story = game.form<Form4>();
        story.Show();
        game.messages.whileOpen([&](const QString &) { game.program.click(story.cmdExit); });
        game.program.click(story.Command1);
        QVERIFY(game.program.hasEnded());
        QCOMPARE(game.messages.prompts(), QStringList{Form2::warning});
        QCOMPARE(views.violations, QStringList());
        QCOMPARE(game.clock.nextDeadline(), runtime::Nanos(-1));
    }

    void cleanupTestCase()
    {
        // The runs must reach the interesting places, or they prove little.
        if (m_runs == 0)
            return; // only the scripted case was chosen
        qInfo("%d message boxes shown, %d of the runs ended the program", m_messages, m_ended);
        for (const auto &[caption, count] : m_loads)
            qInfo("%s loaded %d times", qPrintable(caption), count);
        QVERIFY(m_messages > 0);
        for (const char *caption : {"Zandrel Torvak Vs Melzin", "Zandrel Torvak Practice Arena", "Torvak Wins!", "Melzin wins!"})
            QVERIFY2(m_loads[QString::fromLatin1(caption)] > 0, caption);
    }

private:
    int m_runs = 0;
    int m_messages = 0;
    int m_ended = 0;
    std::map<QString, int> m_loads;
};

QTEST_MAIN(TestActionStress)
#include "tst_action_stress.moc"
