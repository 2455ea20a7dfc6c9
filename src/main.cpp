// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads the command line, wires the real services and opens the story window.
#include "BuildInfo.h"
#include "StartUp.h"
#include "assets/Pictures.h"
#include "screens/Calibration.h"
#include "screens/Story.h"
#include "ui/Files.h"
#include "ui/Program.h"
#include "ui/Random.h"
#include "ui/qt/ApplicationSetUp.h"
#include "ui/qt/CursorBlinkTimeout.h"
#include "ui/qt/QtMessageBox.h"
#include "ui/qt/QtScheduler.h"
#include "ui/qt/QtShell.h"
#include "ui/qt/QtViewFactory.h"

#include <QApplication>
#include <QLocale>
#include <memory>
#include <random>

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = startup::handleCommandLine(argc, argv))
        return *status;
    ui::prepareQtEnvironment();
    auto displayGuard = std::make_unique<startup::DisplayGuard>();
    QApplication app(argc, argv);
    displayGuard->requireScreen();
    displayGuard.reset();
    const QIcon icon = assets::windowIcon();
    ui::configureApplication(icon);

    int status = 0;
    {
        ui::CursorBlinkTimeout cursorBlink;
        ui::QtScheduler scheduler;
        ui::QtMessageBox messageBox(icon);
        ui::FilePictureLoader pictures(ui::FilePictureLoader::searchOrder(
            QCoreApplication::applicationDirPath(), QString::fromUtf8(build::dataFromProgram)));
        std::random_device entropy;
        ui::MixingRandom random((std::uint64_t(entropy()) << 32) ^ entropy());
        ui::SystemTimeOfDay timeOfDay;
        screens::CalibrationLoop countingLoop;
        ui::QtShell shell;
        ui::QtViewFactory views(icon);
        ui::Program program({scheduler, messageBox, pictures, random, timeOfDay, countingLoop, shell, &views,
                             QLocale::system().decimalPoint()});
        messageBox.setProgram(program);

        // The game opens on the story window alone.
        program.form<screens::Form4>().Show();
        status = app.exec();
    }
    // Windows and wake-ups handed to Qt for deletion go now, before the application object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ui::finishApplication(status);
}
