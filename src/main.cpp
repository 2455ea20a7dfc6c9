// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads the command line, wires the real services and opens the story window.
#include "BuildInfo.h"
#include "StartUp.h"
#include "arena/Rules.h"
#include "assets/Pictures.h"
#include "screens/Calibration.h"
#include "screens/Story.h"
#include "runtime/Files.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "runtime/ThreadedPictureLoader.h"
#include "qtview/ApplicationSetUp.h"
#include "qtview/CursorBlinkTimeout.h"
#include "qtview/QtMessageBox.h"
#include "qtview/QtScheduler.h"
#include "qtview/QtShell.h"
#include "qtview/QtViewFactory.h"

#include <QApplication>
#include <QLocale>
#include <memory>
#include <random>

int main(int argc, char *argv[])
{
    startup::Choices choices;
    if (const std::optional<int> status = startup::handleCommandLine(argc, argv, choices))
        return *status;
    qtview::prepareQtEnvironment();
    auto displayGuard = std::make_unique<startup::DisplayGuard>();
    QApplication app(argc, argv);
    displayGuard->requireScreen();
    displayGuard.reset();
    const QIcon icon = assets::windowIcon();
    qtview::configureApplication(icon);

    int status = 0;
    {
        qtview::CursorBlinkTimeout cursorBlink;
        qtview::QtScheduler scheduler;
        qtview::QtMessageBox messageBox(icon);
        runtime::ThreadedPictureLoader pictures(runtime::FilePictureLoader(runtime::FilePictureLoader::searchOrder(
            QCoreApplication::applicationDirPath(), QString::fromUtf8(build::dataFromProgram))));
        std::random_device entropy;
        runtime::MixingRandom random((std::uint64_t(entropy()) << 32) ^ entropy());
        runtime::SystemTimeOfDay timeOfDay;
        screens::CalibrationLoop countingLoop;
        qtview::QtShell shell;
        qtview::QtViewFactory views(icon);
        runtime::Program program({scheduler, messageBox, pictures, random, timeOfDay, countingLoop, shell, &views,
                             QLocale::system().decimalPoint()});
        messageBox.setProgram(program);
        program.module<arena::Players>() = {choices.computerPlaysMelzin, choices.computerLevel};

        // The game opens on the story window alone.
        program.form<screens::Form4>().Show();
        status = app.exec();
    }
    // Windows and wake-ups handed to Qt for deletion go now, before the application object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return qtview::finishApplication(status);
}
