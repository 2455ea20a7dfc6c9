// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Opens one window of the game with the real Qt runtime, for screenshots: zandrel_show_window Form1 ... Form6.
// The window runs as in the game (its timers, its message boxes); the program ends when it is closed.
// zandrel_show_window --layout prints, offscreen, every window's caption, client size and controls' places as JSON
// (and the message boxes' title): the end-to-end tests find windows and click controls by it.
#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "assets/Pictures.h"
#include "netplay/NetworkWindows.h"
#include "screens/Options.h"
#include "screens/Calibration.h"
#include "screens/Story.h"
#include "runtime/Files.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "qtview/ApplicationSetUp.h"
#include "qtview/QtMessageBox.h"
#include "qtview/QtScheduler.h"
#include "qtview/QtShell.h"
#include "qtview/QtViewFactory.h"
#include "victory/VictoryForms.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

using FormMaker = std::function<std::unique_ptr<runtime::Form>(runtime::Program &)>;

template <typename F>
FormMaker make()
{
    return [](runtime::Program &program) { return std::make_unique<F>(program); };
}

// A window of the game: made on its own for the layout, or loaded and shown by the program.
struct Window
{
    FormMaker make;
    std::function<void(runtime::Program &)> show;
};

template <typename F>
Window window()
{
    return {make<F>(), [](runtime::Program &p) { p.form<F>().Show(); }};
}

Window window(const arena::ArenaRow &row)
{
    return {[&row](runtime::Program &p) { return std::make_unique<arena::ArenaForm>(p, row); },
            [&row](runtime::Program &p) { p.form(row).Show(); }};
}

// Every window of the game by its design name: the arenas from their table, the others one by one.
std::map<QString, Window> gameWindows()
{
    std::map<QString, Window> windows{
        {QStringLiteral("Form2"), window<screens::Form2>()},
        {QStringLiteral("Form4"), window<screens::Form4>()},
        {QStringLiteral("Form5"), window<victory::Form5>()},
        {QStringLiteral("Form6"), window<victory::Form6>()},
        {QStringLiteral("HostWindow"), window<netplay::HostWindow>()},
        {QStringLiteral("JoinWindow"), window<netplay::JoinWindow>()},
    };
    for (const arena::ArenaRow &row : arena::arenaRows)
        windows.emplace(row.name, window(row));
    return windows;
}

// What each window is to a player, by its design name: the story that opens the game, the options, the arena that
// "Two player" starts and the one started without it, and the winners' windows (Torvak's, then Melzin's), as the
// two-player arena's exits name them; in a network battle, the host's window and the joiner's.
QJsonObject roles()
{
    QJsonObject roles{{QStringLiteral("story"), QStringLiteral("Form4")}, {QStringLiteral("options"), QStringLiteral("Form2")},
                      {QStringLiteral("host"), QStringLiteral("HostWindow")}, {QStringLiteral("join"), QStringLiteral("JoinWindow")}};
    for (const arena::ArenaRow &row : arena::arenaRows)
        roles.insert(row.chosenBy == QLatin1String("optTwo") ? QStringLiteral("arena")
                     : row.chosenBy.isEmpty()                 ? QStringLiteral("practice")
                                                              : row.name,
                     row.name);
    const arena::ArenaRules twoPlayer = arena::Form1.rules(arena::Players{});
    roles.insert(QStringLiteral("victories"),
                 QJsonArray{std::get<arena::ArenaExit>(twoPlayer.right).winner.name,
                            std::get<arena::ArenaExit>(twoPlayer.left).winner.name});
    return roles;
}

QString kindName(runtime::Control::Kind kind)
{
    using enum runtime::Control::Kind;
    switch (kind) {
    case Image: return QStringLiteral("Image");
    case Shape: return QStringLiteral("Shape");
    case Label: return QStringLiteral("Label");
    case TextBox: return QStringLiteral("TextBox");
    case OptionButton: return QStringLiteral("OptionButton");
    case Frame: return QStringLiteral("Frame");
    case CommandButton: return QStringLiteral("CommandButton");
    }
    return {};
}

// The caption a person reads on the control, or the name it is known by when it shows a picture.
QString captionOf(const runtime::Control &control)
{
    if (const auto *button = dynamic_cast<const runtime::CommandButton *>(&control))
        return button->Caption().isEmpty() ? button->look().accessibleName : button->Caption();
    if (const auto *label = dynamic_cast<const runtime::Label *>(&control))
        return label->Caption();
    if (const auto *option = dynamic_cast<const runtime::OptionButton *>(&control))
        return option->Caption();
    if (const auto *frame = dynamic_cast<const runtime::Frame *>(&control))
        return frame->Caption();
    return {};
}

// A control's place in its window's client area, in twips: a control in a frame is placed from the frame's corner.
QJsonObject controlLayout(const runtime::Control &control)
{
    float left = control.Left();
    float top = control.Top();
    for (const runtime::Frame *frame = control.container(); frame; frame = frame->container()) {
        left += frame->Left();
        top += frame->Top();
    }
    return {{QStringLiteral("kind"), kindName(control.kind())},
            {QStringLiteral("caption"), captionOf(control)},
            {QStringLiteral("rect"), QJsonArray{left, top, control.Width(), control.Height()}}};
}

QJsonObject formLayout(const runtime::Form &form)
{
    QJsonObject controls;
    for (const auto *list : {&form.widgets(), &form.stacking()})
        for (const runtime::Control *control : *list)
            controls.insert(control->name(), controlLayout(*control));
    return {{QStringLiteral("caption"), form.Caption()},
            {QStringLiteral("size"), QJsonArray{form.clientWidth(), form.clientHeight()}},
            {QStringLiteral("controls"), controls}};
}

// Every window as its design makes it, before its Form_Load: nothing is shown and no timer runs.
QByteArray layout(runtime::Program &program, const std::map<QString, Window> &forms)
{
    QJsonObject windows;
    for (const auto &[name, form] : forms)
        windows.insert(name, formLayout(*form.make(program)));
    return QJsonDocument(QJsonObject{{QStringLiteral("twipsPerPixel"), runtime::twipsPerPixel},
                                     {QStringLiteral("boxTitle"), qtview::QtMessageBox::title},
                                     {QStringLiteral("windows"), windows},
                                     {QStringLiteral("roles"), roles()}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char *argv[])
{
    const bool dumpLayout = argc == 2 && qstrcmp(argv[1], "--layout") == 0;
    if (dumpLayout)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtview::prepareQtEnvironment();
    QApplication app(argc, argv);
    const QIcon icon = assets::windowIcon();
    qtview::configureApplication(icon);

    const std::map<QString, Window> windows = gameWindows();
    const auto found = argc == 2 ? windows.find(QString::fromLocal8Bit(argv[1])) : windows.end();
    if (found == windows.end() && !dumpLayout) {
        std::fprintf(stderr, "usage: zandrel_show_window Form1|Form2|Form3|Form4|Form5|Form6|HostWindow|JoinWindow|--layout\n");
        return 2;
    }

    int status = 0;
    {
        qtview::QtScheduler scheduler;
        qtview::QtMessageBox messageBox(icon);
        runtime::FilePictureLoader pictures;
        runtime::MixingRandom random(1);
        runtime::SystemTimeOfDay timeOfDay;
        screens::CalibrationLoop countingLoop;
        qtview::QtShell shell;
        qtview::QtViewFactory views(icon);
        runtime::Program program({scheduler, messageBox, pictures, random, timeOfDay, countingLoop, shell, &views,
                             QLocale::system().decimalPoint()});
        messageBox.setProgram(program);
        if (dumpLayout) {
            const QByteArray text = layout(program, windows);
            return std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size())
                           && std::fflush(stdout) == 0
                       ? 0
                       : 1;
        }
        found->second.show(program);
        status = app.exec();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
