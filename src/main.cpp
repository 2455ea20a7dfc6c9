// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads the command line, wires the real services and opens the story window.
#include "BuildInfo.h"
#include "StartUp.h"
#include "arena/Rules.h"
#include "assets/Pictures.h"
#include "netplay/JoinCode.h"
#include "netplay/NetworkSession.h"
#include "netplay/NetworkWindows.h"
#include "screens/Calibration.h"
#include "screens/Story.h"
#include "runtime/Files.h"
#include "runtime/Program.h"
#include "runtime/Random.h"
#include "runtime/ThreadedPictureLoader.h"
#include "runtime/UdpNetwork.h"
#include "qtview/ApplicationSetUp.h"
#include "qtview/CursorBlinkTimeout.h"
#include "qtview/QtMessageBox.h"
#include "qtview/QtScheduler.h"
#include "qtview/QtShell.h"
#include "qtview/QtViewFactory.h"

#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <memory>
#include <random>

namespace {

// The host listens before any window opens, and a joiner's host is looked up then (it may wait); a port that is
// taken or an address that gives no IPv4 address ends the game with one line.
std::optional<int> openNetwork(const startup::Choices &choices, std::unique_ptr<runtime::UdpNetwork> &network)
{
    QString error;
    if (choices.network == startup::NetworkRole::Host) {
        network = runtime::UdpNetwork::host(choices.hostPort, &error);
        if (!network) {
            std::fprintf(stderr, "zandrel: cannot host a network battle: %s\n", qPrintable(error));
            return startup::noNetworkStatus;
        }
    } else if (choices.joinAddress) {
        const netplay::HostAddress &address = *choices.joinAddress;
        if (address.isIpv6())
            error = QStringLiteral("the game's network (ENet 1.3) carries IPv4 only: give the host's IPv4 address or name");
        else
            runtime::UdpNetwork::lookUp(address.host, &error);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "zandrel: cannot join %s: %s\n", qPrintable(address.text()), qPrintable(error));
            return startup::usageStatus;
        }
    }
    return std::nullopt;
}

// The join window reaches the host through the program's UDP network, which the program keeps.
runtime::Network *joinOverUdp(std::unique_ptr<runtime::UdpNetwork> &network, const netplay::HostAddress &address,
                              QString *problem)
{
    if (address.isIpv6()) {
        *problem = QStringLiteral("the game's network carries IPv4 only: give the host's IPv4 address or name");
        return nullptr;
    }
    network = runtime::UdpNetwork::join(address.host, address.port, problem);
    return network.get();
}

// At a battle's end each game says on standard output, in one line, its last tick and that tick's checksum: two games
// that played the same battle say the same.
void printBattleOver(arena::Tick last, std::uint64_t checksum)
{
    std::printf("Network battle over: tick %d, checksum %016llx\n", int(last),
                static_cast<unsigned long long>(checksum));
    std::fflush(stdout);
}

// Opens the host's or the joiner's window beside the game's own; the host also says on standard output where it
// listens and its join code, in one line.
void openNetworkPlay(runtime::Program &program, const startup::Choices &choices,
                     std::unique_ptr<runtime::UdpNetwork> &network)
{
    std::random_device entropy;
    auto &play = program.module<netplay::NetworkPlay>();
    play = {network.get(), choices.network == startup::NetworkRole::Host,
            netplay::codeFromBits((std::uint64_t(entropy()) << 32) ^ entropy()), build::version, printBattleOver};
    if (play.hosting) {
        program.module<netplay::Hosting>() = {network->port(), runtime::UdpNetwork::localAddresses()};
        program.form<netplay::NetworkSession>();
        program.form<netplay::HostWindow>().Show();
        std::printf("Network battle: port %u, join code %s\n", unsigned(network->port()),
                    qPrintable(netplay::codeText(play.joinCode)));
        std::fflush(stdout);
        return;
    }
    program.module<netplay::Connector>().join = [&network](const netplay::HostAddress &address, QString *problem) {
        return joinOverUdp(network, address, problem);
    };
    auto &window = program.form<netplay::JoinWindow>();
    window.Show();
    if (choices.joinAddress) {
        program.editText(window.txtAddress, choices.joinAddress->text());
        program.editText(window.txtCode, netplay::codeText(choices.joinCode));
        program.click(window.cmdJoin);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    startup::Choices choices;
    if (const std::optional<int> status = startup::handleCommandLine(argc, argv, choices))
        return *status;
    std::unique_ptr<runtime::UdpNetwork> network;
    if (const std::optional<int> status = openNetwork(choices, network))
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
        program.module<arena::Players>() = {choices.computerPlaysMelzin, choices.computerLevel, std::nullopt};

        if (choices.network != startup::NetworkRole::None)
            openNetworkPlay(program, choices, network);
        // The game opens on the story window alone; a joiner plays only the battle the host starts.
        if (choices.network != startup::NetworkRole::Join)
            program.form<screens::Form4>().Show();
        status = app.exec();
    }
    // Windows and wake-ups handed to Qt for deletion go now, before the application object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return qtview::finishApplication(status);
}
