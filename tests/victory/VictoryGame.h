// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A virtual-time game for the victory windows: a recording picture loader, a log of every timer event with the
// window's state after it, and a host window that keeps the program alive while a victory window is closed.
#pragma once

#include "doubles/TimedPictures.h"
#include "support/GameFixture.h"
#include "victory/VictoryForms.h"

#include <QMap>
#include <QSize>
#include <array>
#include <functional>
#include <vector>

using victory::Form5;
using victory::Form6;
using victory::VictoryForm;

enum class Winner { Torvak, Melzin };
Q_DECLARE_METATYPE(Winner)

// What the window looks like at one moment.
struct Snapshot
{
    std::int64_t ms = 0;
    runtime::RectTwips image1;
    runtime::RectTwips image2;
    QSize image1Picture; // pixels
    QSize image2Picture;
    bool image1Visible = false;
    bool image2Visible = false;
    float line1Left = 0;
    float line1Top = 0;
    bool line1Visible = false;
    QString caption;
    bool labelVisible = false;
    bool labelEnabled = false;
    std::int16_t moveStep = 0;
    QString pictureFile;
    int enabledTimers = 0;
};

inline std::array<runtime::Timer *, 5> timersOf(VictoryForm &f)
{
    return {&f.Timer1, &f.Timer2, &f.Timer3, &f.Timer4, &f.Timer5};
}

inline Snapshot snapshot(VictoryForm &f, std::int64_t ms)
{
    Snapshot s;
    s.ms = ms;
    s.image1 = f.Image1.rect();
    s.image2 = f.Image2.rect();
    s.image1Picture = f.Image1.picture().image().size();
    s.image2Picture = f.Image2.picture().image().size();
    s.image1Visible = f.Image1.Visible();
    s.image2Visible = f.Image2.Visible();
    s.line1Left = f.Line1.Left();
    s.line1Top = f.Line1.Top();
    s.line1Visible = f.Line1.Visible();
    s.caption = f.Label1.Caption();
    s.labelVisible = f.Label1.Visible();
    s.labelEnabled = f.Label1.Enabled();
    s.moveStep = f.moveStep;
    s.pictureFile = f.pictureFile;
    for (runtime::Timer *t : timersOf(f))
        s.enabledTimers += t->Enabled() ? 1 : 0;
    return s;
}

// Answers with a plain picture of a chosen pixel size for the files it knows, a null picture for any other name,
// and records every request with the window's state at that moment; each read takes the virtual time the test sets.
class RecordingPictures : public doubles::TimedPictureLoader
{
public:
    explicit RecordingPictures(doubles::VirtualScheduler &clock)
        : doubles::TimedPictureLoader(clock, [this](const QString &fileName) { return record(fileName); })
    {
    }

    struct Request
    {
        QString fileName;
        Snapshot at;
    };

    runtime::Picture record(const QString &fileName)
    {
        Request r{fileName, {}};
        if (observe)
            r.at = observe();
        requests.push_back(r);
        const QSize size = sizes.value(fileName);
        if (size.isEmpty())
            return {};
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        return runtime::Picture(image);
    }

    QStringList names() const
    {
        QStringList list;
        for (const Request &r : requests)
            list << r.fileName;
        return list;
    }

    // Every file the two windows read, each with a size of its own.
    QMap<QString, QSize> sizes{
        {QStringLiteral("msrs.gif"), {41, 30}},   {QStringLiteral("msrm.gif"), {44, 26}},
        {QStringLiteral("boom.gif"), {52, 48}},   {QStringLiteral("TorvakS.gif"), {20, 33}},
        {QStringLiteral("torvak.gif"), {64, 70}}, {QStringLiteral("tsrs.gif"), {39, 31}},
        {QStringLiteral("tsrm.gif"), {46, 27}},   {QStringLiteral("MelzinS.gif"), {22, 35}},
        {QStringLiteral("melzin.gif"), {66, 72}},
    };
    std::vector<Request> requests;
    std::function<Snapshot()> observe;
};

// A window with no timers of its own that stays loaded, so closing a victory window does not end the program.
class HostForm : public runtime::Form
{
public:
    explicit HostForm(runtime::Program &program) : runtime::Form(program, {QStringLiteral("Host"), 1500, 1200}) {}
};

class VictoryGame
{
public:
    struct Event
    {
        int timer; // 1 to 5
        Snapshot after;
    };

    VictoryGame() : program({clock, messages, pictures, random, timeOfDay, countingLoop, shell, nullptr, QStringLiteral(".")})
    {
        program.form<HostForm>().Show();
    }

    std::int64_t nowMs() const { return clock.now() / 1'000'000; }

    // Shows the winner's window as the arena does, and logs every event of the window so loaded.
    VictoryForm &show(Winner winner)
    {
        const bool fresh = winner == Winner::Torvak ? !program.isLoaded<Form5>() : !program.isLoaded<Form6>();
        VictoryForm &f = winner == Winner::Torvak ? static_cast<VictoryForm &>(program.form<Form5>())
                                                  : static_cast<VictoryForm &>(program.form<Form6>());
        if (fresh) {
            loadedAtMs = nowMs();
            events.clear();
            watch(f);
        }
        f.Show();
        return f;
    }

    void closeBox(Winner winner)
    {
        if (winner == Winner::Torvak)
            program.closeBox(program.form<Form5>());
        else
            program.closeBox(program.form<Form6>());
    }

    bool isLoaded(Winner winner) const
    {
        return winner == Winner::Torvak ? program.isLoaded<Form5>() : program.isLoaded<Form6>();
    }

    // The events of one timer, in order.
    std::vector<Event> eventsOf(int timer) const
    {
        std::vector<Event> list;
        for (const Event &e : events)
            if (e.timer == timer)
                list.push_back(e);
        return list;
    }

    doubles::VirtualScheduler clock;
    doubles::RecordingMessageBox messages{clock};
    RecordingPictures pictures{clock};
    ScriptedRandom random;
    doubles::FixedTimeOfDay timeOfDay;
    doubles::RecordingCountingLoop countingLoop;
    doubles::RecordingShell shell;
    runtime::Program program;
    std::vector<Event> events;
    std::int64_t loadedAtMs = 0;

private:
    void watch(VictoryForm &f)
    {
        pictures.observe = [this, &f] { return snapshot(f, nowMs()); };
        const auto timers = timersOf(f);
        for (int i = 0; i < 5; ++i) {
            runtime::Timer &t = *timers[size_t(i)];
            t.onTimer = [this, &f, handler = t.onTimer, i] {
                handler();
                events.push_back({i + 1, snapshot(f, nowMs())});
            };
        }
    }
};
