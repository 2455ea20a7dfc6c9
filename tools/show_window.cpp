// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Opens one window of the game with the real Qt runtime, for screenshots: zandrel_show_window Form1 ... Form6.
// The window runs as in the game (its timers, its message boxes); the program ends when it is closed.
#include "arena/Arena.h"
#include "assets/Pictures.h"
#include "screens/Options.h"
#include "screens/Calibration.h"
#include "screens/Story.h"
#include "ui/Files.h"
#include "ui/Program.h"
#include "ui/Random.h"
#include "ui/qt/ApplicationSetUp.h"
#include "ui/qt/QtMessageBox.h"
#include "ui/qt/QtScheduler.h"
#include "ui/qt/QtShell.h"
#include "ui/qt/QtViewFactory.h"
#include "victory/VictoryForms.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <functional>
#include <map>

int main(int argc, char *argv[])
{
    ui::prepareQtEnvironment();
    QApplication app(argc, argv);
    const QIcon icon = assets::windowIcon();
    ui::configureApplication(icon);

    const std::map<QString, std::function<void(ui::Program &)>> windows{
        {QStringLiteral("Form1"), [](ui::Program &p) { p.form<arena::Form1>().Show(); }},
        {QStringLiteral("Form2"), [](ui::Program &p) { p.form<screens::Form2>().Show(); }},
        {QStringLiteral("Form3"), [](ui::Program &p) { p.form<arena::Form3>().Show(); }},
        {QStringLiteral("Form4"), [](ui::Program &p) { p.form<screens::Form4>().Show(); }},
        {QStringLiteral("Form5"), [](ui::Program &p) { p.form<victory::Form5>().Show(); }},
        {QStringLiteral("Form6"), [](ui::Program &p) { p.form<victory::Form6>().Show(); }},
    };
    const auto found = argc == 2 ? windows.find(QString::fromLocal8Bit(argv[1])) : windows.end();
    if (found == windows.end()) {
        std::fprintf(stderr, "usage: zandrel_show_window Form1|Form2|Form3|Form4|Form5|Form6\n");
        return 2;
    }

    int status = 0;
    {
        ui::QtScheduler scheduler;
        ui::QtMessageBox messageBox(icon);
        ui::FilePictureLoader pictures;
        ui::MixingRandom random(1);
        ui::SystemTimeOfDay timeOfDay;
        screens::CalibrationLoop countingLoop;
        ui::QtShell shell;
        ui::QtViewFactory views(icon);
        ui::Program program({scheduler, messageBox, pictures, random, timeOfDay, countingLoop, shell, &views,
                             QLocale::system().decimalPoint()});
        messageBox.setProgram(program);
        found->second(program);
        status = app.exec();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
