// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The command line and the clear word when no display can be opened.
#include "StartUp.h"

#include "BuildInfo.h"

#include <QCommandLineParser>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
    "      --computer   Melzin is played by the computer\n"
    "  -h, --help       print this help and exit\n"
    "  -v, --version    print the version and exit\n"
    "\n"
    "Qt's own options (-platform NAME, -display NAME, -style NAME and the others) go to Qt.\n"
    "The victory windows read their pictures from the working folder, then from the game's installed data folder.\n"
    "See zandrel(6).\n";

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

    QString problem;
    if (!parser.parse(arguments))
        problem = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        problem = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst());
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "zandrel: %s\n\n%s", qPrintable(problem), usage);
        return usageStatus;
    }
    if (parser.isSet(help))
        std::fputs(usage, stdout);
    else if (parser.isSet(version))
        std::printf("zandrel %s\n", build::version);
    else {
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

// A message of several lines as one, its lines joined by blanks.
QString oneLine(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts).join(u' ');
}

void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, qFormatLogMessage(type, context, message)});
        return;
    }
    // Qt ends the program with a fatal message when no window system plugin could be started. Its reason came
    // before, as warnings: one line gives them, and calls it no display only when that is what they say.
    const QString looked = QStringLiteral("%1, %2, %3")
                               .arg(variable("WAYLAND_DISPLAY"), variable("DISPLAY"), variable("QT_QPA_PLATFORM"));
    const auto noDisplay = std::find_if(heldMessages.begin(), heldMessages.end(), saysNoDisplay);
    if (noDisplay != heldMessages.end()) {
        std::fprintf(stderr, "zandrel: no display to open the game's windows on (%s): %s\n", qPrintable(looked),
                     qPrintable(oneLine(noDisplay->text)));
    } else {
        QStringList reasons;
        for (const HeldMessage &held : heldMessages)
            reasons.append(oneLine(held.text));
        if (reasons.isEmpty())
            reasons.append(oneLine(message));
        std::fprintf(stderr, "zandrel: Qt could not start the game's windows (%s): %s\n", qPrintable(looked),
                     qPrintable(reasons.join(QStringLiteral("; "))));
    }
    std::_Exit(noDisplayStatus);
}

} // namespace

DisplayGuard::DisplayGuard()
{
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

DisplayGuard::~DisplayGuard()
{
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage &held : heldMessages)
        std::fprintf(stderr, "%s\n", qPrintable(held.text));
    heldMessages.clear();
}

} // namespace startup
