// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line and the clear word when no display can be opened.
#include "StartUp.h"

#include "BuildInfo.h"
#include "netplay/JoinCode.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <utility>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace startup {

namespace {

// The options that Qt's application object reads and removes itself: with a value, and without.
constexpr const char *qtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                          "qmljsdebugger", "qwindowgeometry", "qwindowicon", "qwindowtitle",
                                          "session", "display", "geometry", "style", "stylesheet"};
constexpr const char *qtFlagOptions[] = {"reverse", "widgetcount"};

const char usage[] =
    "Usage: zandrel [OPTION]\n"
    "Torvak and Melzin bat the Earth across the stars: an arcade game for two players at one keyboard.\n"
    "\n"
    "      --computer   Melzin is played by the computer, at the normal level\n"
    "      --computer=LEVEL\n"
    "                   the same at LEVEL: easy, normal or hard\n"
    "      --host [PORT]\n"
    "                   host a network battle and play Torvak (A and Z); the friend who\n"
    "                   joins plays Melzin; listens on UDP PORT (27182 unless given;\n"
    "                   0: a free port, which the window and standard output give)\n"
    "      --join [ADDRESS[:PORT] CODE]\n"
    "                   join the network battle of the host at ADDRESS (an IPv4 address\n"
    "                   or a host name) with its join code, and play Melzin (the arrows);\n"
    "                   without them, a window asks for both\n"
    "  -h, --help       print this help and exit\n"
    "  -v, --version    print the version and exit\n"
    "\n"
    "Qt's own options (-platform NAME, -display NAME, -style NAME and the others) go to Qt.\n"
    "On a local network a network battle just works; over the internet the host opens its UDP port\n"
    "to the other player (or both use a VPN).\n"
    "The victory windows read their pictures from the working folder, then from the game's installed data folder.\n"
    "See zandrel(6).\n";

// The levels --computer=LEVEL names.
constexpr std::pair<const char *, arena::ComputerLevel> computerLevels[] = {
    {"easy", arena::ComputerLevel::Easy}, {"normal", arena::ComputerLevel::Normal}, {"hard", arena::ComputerLevel::Hard}};

// Takes --computer=LEVEL (or -computer=LEVEL) out of the arguments as a bare --computer, the parser's flag, and writes
// its level; an unknown level is the problem it returns.
QString takeComputerLevel(QStringList &arguments, Choices &choices)
{
    for (QString &argument : arguments) {
        const qsizetype equals = argument.indexOf(u'=');
        const QString option = argument.left(equals);
        if (equals < 0 || (option != QStringLiteral("--computer") && option != QStringLiteral("-computer")))
            continue;
        const QString level = argument.mid(equals + 1);
        const auto known = std::find_if(std::begin(computerLevels), std::end(computerLevels),
                                        [&](const auto &candidate) { return level == QLatin1String(candidate.first); });
        if (known == std::end(computerLevels))
            return QStringLiteral("unknown level '%1' for --computer (easy, normal or hard)").arg(level);
        choices.computerLevel = known->second;
        argument = option;
    }
    return {};
}

// The words after a network option up to the next option, at most `most` of them.
QStringList wordsAfter(const QStringList &arguments, qsizetype at, qsizetype most)
{
    QStringList words;
    for (qsizetype i = at + 1; i < arguments.size() && words.size() < most && !arguments[i].startsWith(u'-'); ++i)
        words.append(arguments[i]);
    return words;
}

QString takeJoin(const QStringList &words, Choices &choices)
{
    if (words.size() == 1)
        return QStringLiteral("--join takes the host's address and the join code, or nothing to ask for them");
    if (words.isEmpty())
        return {};
    const auto address = netplay::hostAddressFromText(words[0]);
    if (const QString *problem = std::get_if<QString>(&address))
        return *problem;
    const auto code = netplay::codeFromText(words[1]);
    if (!code)
        return QStringLiteral("'%1' is not a join code (six letters and digits, such as 7KX-M2Q)").arg(words[1]);
    choices.joinAddress = std::get<netplay::HostAddress>(address);
    choices.joinCode = *code;
    return {};
}

// Takes --host [PORT] and --join [ADDRESS CODE] (one dash or two) out of the arguments and writes them; a bad port,
// address or code, an option given twice or network play with --computer is the problem it returns.
QString takeNetworkOptions(QStringList &arguments, Choices &choices)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        const bool host = option == QLatin1String("--host") || option == QLatin1String("-host");
        const bool join = option == QLatin1String("--join") || option == QLatin1String("-join");
        if (!host && !join)
            continue;
        if (choices.network != NetworkRole::None)
            return QStringLiteral("one network battle at a time: --host or --join, once");
        const QStringList words = wordsAfter(arguments, i, host ? 1 : 2);
        QString problem;
        if (host && !words.isEmpty()) {
            const auto port = netplay::portFromText(words[0], 0);
            if (port)
                choices.hostPort = *port;
            else
                problem = QStringLiteral("'%1' is not a port for --host (0 to 65535)").arg(words[0]);
        } else if (join) {
            problem = takeJoin(words, choices);
        }
        if (!problem.isEmpty())
            return problem;
        choices.network = host ? NetworkRole::Host : NetworkRole::Join;
        arguments.remove(i, words.size() + 1);
        --i;
    }
    return {};
}

// Whether everything printed reached its file; says why not on standard error (a full disk, a closed pipe).
bool written(std::FILE *file)
{
    errno = 0;
    if (std::fflush(file) == 0 && !std::ferror(file))
        return true;
    std::fprintf(stderr, "zandrel: cannot write the answer: %s\n", errno ? std::strerror(errno) : "write error");
    return false;
}

} // namespace

std::optional<int> handleCommandLine(int argc, char **argv, Choices &choices)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    // Qt's options are written with one dash (-platform); the game's own take one or two.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    const QCommandLineOption computer(QStringLiteral("computer"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(computer);
    for (const char *name : qtValueOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), {}, QStringLiteral("value")));
    for (const char *name : qtFlagOptions)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    QString problem = takeComputerLevel(arguments, choices);
    if (problem.isEmpty())
        problem = takeNetworkOptions(arguments, choices);
    if (problem.isEmpty() && !parser.parse(arguments))
        problem = parser.errorText();
    else if (problem.isEmpty() && !parser.positionalArguments().isEmpty())
        problem = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst());
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "zandrel: %s\n\n%s", qPrintable(problem), usage);
        return usageStatus;
    }
    if (parser.isSet(help))
        std::fputs(usage, stdout);
    else if (parser.isSet(version))
        std::printf("zandrel %s\n", build::version);
    else if (parser.isSet(computer) && choices.network != NetworkRole::None) {
        std::fprintf(stderr, "zandrel: the computer plays no network battle: --computer goes with neither --host nor --join\n\n%s", usage);
        return usageStatus;
    } else {
        choices.computerPlaysMelzin = parser.isSet(computer);
        return std::nullopt;
    }
    return written(stdout) ? 0 : writeFailedStatus;
}

namespace {

struct HeldMessage
{
    QtMsgType type;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;
// Standard error itself while the guard stands: what a library writes there on its own (libwayland says it cannot
// connect, up to three times) waits in memory with Qt's messages.
int savedStandardError = -1;
int heldStandardError = -1;

void holdStandardError()
{
    std::fflush(stderr);
    heldStandardError = memfd_create("zandrel-start-up", MFD_CLOEXEC);
    savedStandardError = heldStandardError < 0 ? -1 : dup(2);
    if (savedStandardError < 0 || dup2(heldStandardError, 2) < 0) {
        ::close(heldStandardError);
        heldStandardError = -1;
    }
}

// Standard error back where it was; the lines written to it meanwhile.
QStringList releaseStandardError()
{
    if (heldStandardError < 0)
        return {};
    std::fflush(stderr);
    dup2(savedStandardError, 2);
    ::close(savedStandardError);
    QByteArray text;
    char buffer[4096];
    lseek(heldStandardError, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(heldStandardError, buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    ::close(heldStandardError);
    heldStandardError = -1;
    return QString::fromLocal8Bit(text).split(u'\n', Qt::SkipEmptyParts);
}

QString variable(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? QStringLiteral("%1=%2").arg(QLatin1String(name), qEnvironmentVariable(name))
                                           : QStringLiteral("%1 not set").arg(QLatin1String(name));
}

// Qt's words when the window system it chose has no server to talk to: X11's, then Wayland's.
bool saysNoDisplay(const HeldMessage &held)
{
    return held.text.contains(QLatin1String("could not connect to display"))
        || held.text.contains(QLatin1String("Failed to create wl_display"));
}

// A note that is never why Qt failed: where Qt puts its runtime files.
bool isNote(const QString &text)
{
    return text.startsWith(QLatin1String("QStandardPaths:"));
}

// A message of several lines as one, its lines joined by blanks.
QString oneLine(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts).join(u' ');
}

// libwayland finds the compositor's socket in XDG_RUNTIME_DIR unless WAYLAND_DISPLAY names it by its full path:
// what is wrong with the variable, or nothing.
QString runtimeFolderProblem()
{
    if (qEnvironmentVariable("WAYLAND_DISPLAY").startsWith(u'/'))
        return {};
    const QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!folder.startsWith(u'/'))
        return folder.isEmpty() ? variable("XDG_RUNTIME_DIR") : QStringLiteral("%1 is not a full path").arg(variable("XDG_RUNTIME_DIR"));
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("%1 does not exist").arg(variable("XDG_RUNTIME_DIR"));
    if (!info.isDir())
        return QStringLiteral("%1 is not a folder").arg(variable("XDG_RUNTIME_DIR"));
    return {};
}

// libX11's words when the server turned the connection down: no cookie, or the wrong one.
bool refusedByServer(const QString &line)
{
    return line.contains(QLatin1String("Authorization required")) || line.contains(QLatin1String("No protocol specified"))
        || line.contains(QLatin1String("Invalid MIT-MAGIC-COOKIE"));
}

// One window system's reason, in Qt's words with the cause in front of them when the cause is known.
QString platformReason(const HeldMessage &held, const QStringList &written)
{
    const QString said = oneLine(held.text);
    if (held.text.contains(QLatin1String("wl_display"))) {
        const QString folder = runtimeFolderProblem();
        if (folder.isEmpty())
            return said;
        return QStringLiteral("%1: XDG_RUNTIME_DIR must name the folder that holds the compositor's socket: %2").arg(folder, said);
    }
    if (std::any_of(written.begin(), written.end(), refusedByServer))
        return QStringLiteral("the X server refused the connection (%1): %2").arg(variable("XAUTHORITY"), said);
    return said;
}

// The one line for a display that could not be reached: each window system's reason, in the order Qt tried them,
// then what the libraries wrote themselves.
void sayNoDisplay(const QString &looked, const QStringList &written)
{
    QStringList reasons;
    for (const HeldMessage &held : heldMessages)
        if (saysNoDisplay(held))
            reasons.append(platformReason(held, written));
    QStringList libraries = written;
    libraries.removeIf(isNote);
    libraries.removeDuplicates();
    const QString theirs = libraries.isEmpty() ? QString()
                                               : QStringLiteral(" (the libraries said: %1)").arg(libraries.join(QStringLiteral("; ")));
    std::fprintf(stderr, "zandrel: no display to open the game's windows on (%s): %s%s\n", qPrintable(looked),
                 qPrintable(reasons.join(QStringLiteral("; "))), qPrintable(theirs));
}

// Ends the program with one line: Qt's fatal message when it names the cause, else what Qt and the libraries said
// before it, as warnings, and calls it no display only when that is what they say.
[[noreturn]] void endStart(const QString &fatal, const QString &looked)
{
    const QStringList written = releaseStandardError();
    if (std::any_of(heldMessages.begin(), heldMessages.end(), saysNoDisplay)) {
        sayNoDisplay(looked, written);
    } else {
        // Qt's last word when no window system plugin could be started says only that; the reasons came before.
        const bool fatalNamesCause =
            !fatal.isEmpty() && !fatal.contains(QLatin1String("no Qt platform plugin could be initialized"));
        QStringList reasons;
        if (fatalNamesCause) {
            reasons.append(oneLine(fatal));
        } else {
            for (const HeldMessage &held : heldMessages)
                reasons.append(oneLine(held.text));
            reasons.append(written);
            reasons.removeIf(isNote);
        }
        if (fatal.isEmpty())
            reasons.prepend(QStringLiteral("no screen"));
        else if (reasons.isEmpty())
            reasons.append(oneLine(fatal));
        std::fprintf(stderr, "zandrel: Qt could not start the game's windows (%s): %s\n", qPrintable(looked),
                     qPrintable(reasons.join(QStringLiteral("; "))));
    }
    std::_Exit(noDisplayStatus);
}

// Ends the program with one line naming a cause found after Qt started.
[[noreturn]] void endStarted(const QString &looked, const QString &cause)
{
    releaseStandardError();
    std::fprintf(stderr, "zandrel: Qt could not start the game's windows (%s): %s\n", qPrintable(looked),
                 qPrintable(cause));
    std::_Exit(noDisplayStatus);
}

// Qt's warning when the VNC server could not listen on its port; the game would then run where nobody sees it.
bool saysVncCannotListen(const HeldMessage &held)
{
    return held.text.contains(QLatin1String("QVncServer could not connect"));
}

QString lookedAt()
{
    return QStringLiteral("%1, %2, %3").arg(variable("WAYLAND_DISPLAY"), variable("DISPLAY"), variable("QT_QPA_PLATFORM"));
}

void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, qFormatLogMessage(type, context, message)});
        return;
    }
    // Qt ends the program with a fatal message when no window system plugin could be started.
    endStart(message, lookedAt());
}

} // namespace

DisplayGuard::DisplayGuard()
{
    previousHandler = qInstallMessageHandler(holdOrEnd);
    holdStandardError();
}

void DisplayGuard::requireScreen()
{
    const QString looked = QStringLiteral("%1, platform %2").arg(lookedAt(), QGuiApplication::platformName());
    // The VNC server begins to listen once the first events run.
    if (QGuiApplication::platformName() == u"vnc")
        QCoreApplication::sendPostedEvents();
    if (const auto vnc = std::find_if(heldMessages.begin(), heldMessages.end(), saysVncCannotListen);
        vnc != heldMessages.end())
        endStarted(looked, QStringLiteral("the VNC server cannot listen, so nobody could see the game: %1").arg(oneLine(vnc->text)));
    // A window system plugin that starts without a screen (linuxfb without a framebuffer) would abort at the first
    // window.
    if (QGuiApplication::primaryScreen())
        return;
    endStart({}, looked);
}

DisplayGuard::~DisplayGuard()
{
    const QStringList written = releaseStandardError();
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &held : heldMessages)
        std::fprintf(stderr, "%s\n", qPrintable(held.text));
    for (const QString &line : written)
        std::fprintf(stderr, "%s\n", qPrintable(line));
    heldMessages.clear();
}

} // namespace startup
