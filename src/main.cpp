// Wires the real services and opens the story window.
#include "assets/Pictures.h"
#include "screens/Story.h"
#include "ui/Files.h"
#include "ui/Program.h"
#include "ui/Random.h"
#include "ui/qt/Fonts.h"
#include "ui/qt/QtRuntime.h"

#include <QApplication>
#include <QLocale>
#include <random>

int main(int argc, char *argv[])
{
    // Without a session bus, Qt's D-Bus side would fork and run dbus-launch to start one, which may outlive the
    // game; the game starts no process, so a missing bus stays missing.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zandrel-no-session-bus");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zandrel"));
    QApplication::setQuitOnLastWindowClosed(false); // the program object decides when the game ends
    const QIcon icon = assets::windowIcon();
    QApplication::setWindowIcon(icon);
    // Every widget starts from the controls' face, so none lays text out in another font first.
    QApplication::setFont(ui::defaultControlFont());

    int status = 0;
    {
        ui::CursorBlinkTimeout cursorBlink;
        ui::QtScheduler scheduler;
        ui::QtMessageBox messageBox(icon);
        ui::FilePictureLoader pictures;
        std::random_device entropy;
        ui::MixingRandom random((std::uint64_t(entropy()) << 32) ^ entropy());
        ui::SystemTimeOfDay timeOfDay;
        ui::QtShell shell;
        ui::QtViewFactory views(icon);
        ui::Program program({scheduler, messageBox, pictures, random, timeOfDay, shell, &views,
                             QLocale::system().decimalPoint()});

        // The game opens on the story window alone.
        program.form<screens::Form4>().Show();
        status = app.exec();
    }
    // Windows and wake-ups handed to Qt for deletion go now, before the application object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
