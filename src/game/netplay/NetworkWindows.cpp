// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The host's and the joiner's windows: their design values, and the status line they keep from the session.
#include "NetworkWindows.h"

#include "JoinCode.h"
#include "runtime/Program.h"
#include "screens/Looks.h"

#include <utility>

namespace netplay {

namespace {

// The status line follows the session this often.
constexpr std::int32_t statusInterval = 100; // ms
// Units of the form's own scale, shared by both windows. Most rows start 120 from the left and
// take windowWidth - 240 = 5160, which leaves the same 120 on the right.
constexpr float windowWidth = 5400;

const runtime::FontSpec displayFace{QStringLiteral("Rockwell Extra Bold"), 13.5, 800};
const runtime::FontSpec plainFace{QStringLiteral("Sans Serif"), 9.75, 700};

// The game's yellow on black, in the plain face unless told.
runtime::Label::Look yellowOnBlack(runtime::Align align, runtime::FontSpec font = plainFace)
{
    return screens::yellowOnBlack(align, std::move(font));
}

// The yellow look with its text turned red, so the one line that changes stands out from the
// labels around it.
runtime::Label::Look statusLook()
{
    runtime::Label::Look look = yellowOnBlack(runtime::Align::Centre);
    look.foreColor = QColor(255, 0, 0);
    return look;
}

// The label is built straight into the member that this call initialises, so it belongs to its
// form from the start and is never copied.
runtime::Label header(runtime::Form &form)
{
    return {form, QStringLiteral("lblHeader"), {120, 0, windowWidth - 240, 495}, QStringLiteral("Network Battle"),
            yellowOnBlack(runtime::Align::Centre, displayFace)};
}

runtime::CommandButton::Look yellowButton()
{
    runtime::CommandButton::Look look;
    look.graphical = true;
    look.backColor = Qt::yellow;
    return look;
}

// A problem written for a command line ("'x' is not a port") as a sentence of the window.
QString sentence(const QString &problem)
{
    // "no such host" becomes "No such host."; a text that opens with a quote mark keeps its first
    // character. An empty problem would come out as a lone full stop, so callers put words in its
    // place first.
    return problem.left(1).toUpper() + problem.mid(1) + u'.';
}

// One line for each address, with the port.
QString addressLines(const Hosting &hosting)
{
    QStringList lines;
    for (const QString &address : hosting.addresses)
        lines.append(QStringLiteral("%1 port %2").arg(address).arg(hosting.port));
    // With no address known the port is still worth showing, so the label never stays empty.
    if (lines.isEmpty())
        lines.append(QStringLiteral("This computer's address, port %1").arg(hosting.port));
    return lines.join(u'\n');
}

} // namespace

const QString HostWindow::waitingText = QStringLiteral("Waiting for Melzin to join...");
const QString HostWindow::joinedText = QStringLiteral("Melzin has joined. Choose Two player and press Do Battle.");
const QString JoinWindow::badCodeText = QStringLiteral("The join code is six letters and digits, such as 7KX-M2Q.");
const QString JoinWindow::joinedText = QStringLiteral("Joined. Waiting for Torvak to press Do Battle...");

// Both windows call this on each tick of their timers, so it works from the session's present
// state and keeps nothing between calls.
QString stageText(const NetworkSession &session, const QString &waiting, const QString &joined)
{
    switch (session.stage()) {
    case Stage::Waiting: return waiting;
    case Stage::Joined: return joined;
    case Stage::Battling: return QStringLiteral("The battle is on.");
    // Over leaves the switch for the return below it. A new stage without a case of its own would
    // end up there too and read as a finished battle.
    case Stage::Over: break;
    }
    // An empty last sentence means that no box of the session has told the player anything, so the
    // plain ending is used; otherwise the line repeats what the box said, such as why the battle
    // stopped.
    return session.lastSentence().isEmpty() ? QStringLiteral("The battle is over.") : session.lastSentence();
}

// The rows run from the header at 0 down to the status line, which ends at 2640 + 540 = 3180 in a
// height of 3240. Members are initialised in the order the class declares them, so the list here
// keeps to that order. The status starts as waitingText and stays so until a session is found.
HostWindow::HostWindow(runtime::Program &program)
    : runtime::Form(program, {QStringLiteral("Host a Network Battle"), windowWidth, 3240}),
      lblStatus(*this, QStringLiteral("lblStatus"), {120, 2640, windowWidth - 240, 540}, waitingText, statusLook()),
      lblCode(*this, QStringLiteral("lblCode"), {120, 2100, windowWidth - 240, 495}, QString(),
              yellowOnBlack(runtime::Align::Centre, displayFace)),
      lblAddresses(*this, QStringLiteral("lblAddresses"), {240, 1140, windowWidth - 480, 900}, QString(),
                   yellowOnBlack(runtime::Align::Centre)),
      lblTell(*this, QStringLiteral("lblTell"), {120, 540, windowWidth - 240, 540},
              QStringLiteral("Give Melzin's player an address of this computer and the join code:"),
              yellowOnBlack(runtime::Align::Centre)),
      lblHeader(header(*this)),
      Timer1(*this, QStringLiteral("Timer1"), statusInterval, true)
{
    // Front to back, in the order of the class's members; a new label needs a place in both.
    setStacking({&lblStatus, &lblCode, &lblAddresses, &lblTell, &lblHeader});
    addTimer(Timer1);
    Timer1.onTimer = [this] { Timer1_Timer(); };
}

// The addresses and the join code are read once, here, so Hosting and NetworkPlay must be filled
// in before this window loads; a later change to either would not show. The direct call to the
// timer's method saves the player from waiting the first 100 ms for the status.
void HostWindow::Form_Load()
{
    lblAddresses.setCaption(addressLines(program().module<Hosting>()));
    lblCode.setCaption(QStringLiteral("Join code: %1").arg(codeText(program().module<NetworkPlay>().joinCode)));
    Timer1_Timer();
}

void HostWindow::Timer1_Timer()
{
    // Looks the session up without asking for it to be loaded; while there is none the caption
    // stays as it was.
    if (const NetworkSession *session = program().loadedForm<NetworkSession>())
        lblStatus.setCaption(stageText(*session, waitingText, joinedText));
}

// The three controls the player uses go to setWidgets and the labels to setStacking. The opening
// status is an instruction, which stays until Join reports a problem or a session is loaded.
JoinWindow::JoinWindow(runtime::Program &program)
    : runtime::Form(program, {QStringLiteral("Join a Network Battle"), windowWidth, 2880}),
      cmdJoin(*this, QStringLiteral("cmdJoin"), {1800, 1440, 1215, 375}, QStringLiteral("Join"), yellowButton(), 3),
      txtCode(*this, QStringLiteral("txtCode"), {1800, 960, 1455, 285}, 2),
      txtAddress(*this, QStringLiteral("txtAddress"), {1800, 600, 3360, 285}, 1),
      lblStatus(*this, QStringLiteral("lblStatus"), {120, 1980, windowWidth - 240, 735},
                QStringLiteral("Type the host's address and the join code, then press Join."), statusLook()),
      lblCodeName(*this, QStringLiteral("lblCodeName"), {240, 975, 1455, 255}, QStringLiteral("Join code"),
                  yellowOnBlack(runtime::Align::Left)),
      lblAddressName(*this, QStringLiteral("lblAddressName"), {240, 615, 1455, 255}, QStringLiteral("Host's address"),
                     yellowOnBlack(runtime::Align::Left)),
      lblHeader(header(*this)),
      Timer1(*this, QStringLiteral("Timer1"), statusInterval, true)
{
    setWidgets({&cmdJoin, &txtCode, &txtAddress});
    setStacking({&lblStatus, &lblCodeName, &lblAddressName, &lblHeader});
    addTimer(Timer1);
    Timer1.onTimer = [this] { Timer1_Timer(); };
    cmdJoin.Click = [this] { cmdJoin_Click(); };
}

void JoinWindow::Form_Load()
{
    Timer1_Timer();
}

// Closing the joiner's window leaves the game, as closing the options window does.
void JoinWindow::Form_Unload(int &Cancel)
{
    (void)Cancel;
    End();
}

// One join a run: the session, once loaded, is the battle's.
void JoinWindow::cmdJoin_Click()
{
    if (program().isLoaded<NetworkSession>())
        return;
    // Each check from here to the connector can fail with no session loaded, so the player may
    // correct the text and press Join again. The address is judged before the code, so with both
    // wrong the address is the one reported.
    const auto address = hostAddressFromText(txtAddress.Text());
    if (const QString *problem = std::get_if<QString>(&address)) {
        lblStatus.setCaption(sentence(*problem));
        return;
    }
    const auto code = codeFromText(txtCode.Text());
    if (!code) {
        lblStatus.setCaption(badCodeText);
        return;
    }
    // The problem has already returned above, so the address is the alternative held; std::get
    // would throw on the other.
    const HostAddress &host = std::get<HostAddress>(address);
    QString problem;
    // An empty std::function throws when called, so a program that set no connector is handled as
    // a null network. In that case problem stays empty too, and the general sentence is shown
    // instead.
    const Connector &connector = program().module<Connector>();
    runtime::Network *network = connector.join ? connector.join(host, &problem) : nullptr;
    if (!network) {
        lblStatus.setCaption(sentence(problem.isEmpty() ? QStringLiteral("this game cannot join over a network") : problem));
        return;
    }
    // The session takes its settings from this module when it loads, so all of them are set before
    // the form is asked for below. The game version and battleOver are not touched here and must
    // have been set earlier.
    NetworkPlay &play = program().module<NetworkPlay>();
    play.network = network;
    play.hosting = false;
    play.joinCode = *code;
    // Set before the status is refreshed, since the waiting text names this address.
    m_joining = host.text();
    program().form<NetworkSession>();
    Timer1_Timer();
}

void JoinWindow::Timer1_Timer()
{
    const NetworkSession *session = program().loadedForm<NetworkSession>();
    // Leaving early keeps whatever cmdJoin_Click last wrote; otherwise a complaint about the
    // address or code would be gone within 100 ms.
    if (!session)
        return;
    // The caption is set before the window is shown again, so it comes back with the reason
    // already on it. The flag is exchanged only once the stage is Over, because && stops at the
    // first false, and after that a window the player hides is not raised on every tick.
    lblStatus.setCaption(stageText(*session, QStringLiteral("Joining %1...").arg(m_joining), joinedText));
    // When the battle stops the joiner comes back here, once.
    if (session->stage() == Stage::Over && !std::exchange(m_cameBack, true))
        Show();
}

} // namespace netplay
