// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The options window: its design values, the calibration in Form_Load and the battle start.
#include "Options.h"
#include "Looks.h"

#include "arena/Arena.h"
#include "arena/Arenas.h"
#include "assets/BuiltIn.h"
#include "assets/Pictures.h"
#include "runtime/Conversions.h"
#include "runtime/Program.h"

namespace screens {

namespace {

using assets::PictureId;
using assets::builtIn;

// The second measurement in seconds times this gives the proposed speed; a 16-bit integer times a double.
constexpr std::int16_t speedFactor = 400;

runtime::CommandButton::Look yellowButton()
{
    runtime::CommandButton::Look look;
    look.graphical = true;
    look.backColor = Qt::yellow;
    return look;
}

// Decodes the arena's pictures that no earlier window shows (the others are decoded by then), so that a click on
// Do Battle shows the arena without reading a picture first. Decoded pictures are kept for the whole run.
void decodeArenaPictures()
{
    for (const PictureId id : {PictureId::Earth, PictureId::Torvak, PictureId::Melzin})
        assets::picture(id);
}

} // namespace

const QString Form2::warning =
    QStringLiteral("WARNING: If the ball seems to be to slow in the game try changing the game speed");
const QString Form2::instructions = QStringLiteral(
    "Player 1 up = 'A' | player 1 down = Z | player 2 up = 'up' | player 2 down = 'down'");

Form2::Form2(runtime::Program &program)
    : runtime::Form(program, {QStringLiteral("Options"), 4680, 2685}),
      cmdExit(*this, QStringLiteral("cmdExit"), {3600, 2160, 975, 375}, QStringLiteral("Exit"), yellowButton(), 8),
      cmdControls(*this, QStringLiteral("cmdControls"), {1680, 2160, 1215, 375}, QStringLiteral("Instructions"),
                  yellowButton(), 7),
      cmdOk(*this, QStringLiteral("cmdOk"), {120, 2160, 1215, 375}, QStringLiteral("Do Battle"), yellowButton(), 6),
      frmPlayers(*this, QStringLiteral("frmPlayers"), {120, 960, 2775, 1095}, QStringLiteral("Number of players"),
                 Qt::yellow, 3),
      optTwo(*this, QStringLiteral("optTwo"), frmPlayers, {120, 720, 2535, 255},
             QStringLiteral("Two player (Torvak Vs Melzin)"), Qt::yellow, 5),
      optOne(*this, QStringLiteral("optOne"), frmPlayers, {120, 360, 2535, 255},
             QStringLiteral("One player (Torvak Practice)"), Qt::yellow, 4),
      txtProcessorSpeed(*this, QStringLiteral("txtProcessorSpeed"), {1440, 480, 1455, 285}, 1),
      Image1(*this, QStringLiteral("Image1"), 3360, 840, builtIn(PictureId::BlackHole)),
      Image2(*this, QStringLiteral("Image2"), 3240, 480, builtIn(PictureId::StarField)),
      Label1(*this, QStringLiteral("Label1"), {240, 480, 1095, 255}, QStringLiteral("Game Speed"),
             yellowOnBlack(runtime::Align::Left)),
      lblOptionsHeader(*this, QStringLiteral("lblOptionsHeader"), {120, 0, 4335, 375},
                       QStringLiteral("In Game Options"),
                       yellowOnBlack(runtime::Align::Centre, {QStringLiteral("Sans Serif"), 13.5, 700, false, true}))
{
    lblOptionsHeader.setTabIndex(0);
    Label1.setTabIndex(2);
    setWidgets({&cmdExit, &cmdControls, &cmdOk, &frmPlayers, &optTwo, &optOne, &txtProcessorSpeed});
    setStacking({&Image1, &Image2, &Label1, &lblOptionsHeader});

    txtProcessorSpeed.Change = [this] { txtProcessorSpeed_Change(); };
    cmdOk.Click = [this] { cmdOk_Click(); };
    cmdControls.Click = [this] { cmdControls_Click(); };
    cmdExit.Click = [this] { cmdExit_Click(); };
}

Module1 &Form2::module1()
{
    return program().module<Module1>();
}

void Form2::Form_Load()
{
    Module1 &m = module1();
    const QString &separator = runtime().decimalSeparator;

    rtcMsgBox(warning);
    m.calibrationStart = rtcGetTimer();
    runtime().countingLoop.run();
    // The first measurement covers the loop; its text is replaced below before the window is shown.
    txtProcessorSpeed.setText(runtime::defaultTextForm(rtcGetTimer() - m.calibrationStart, separator));
    // The second covers the loop and the text write above.
    m.gameSpeed = rtcGetTimer() - m.calibrationStart;
    m.gameSpeed = std::get<double>(m.gameSpeed) * speedFactor;
    // Writing the text the box already holds runs no Change, and the number stays in gameSpeed.
    txtProcessorSpeed.setText(textForm(m.gameSpeed, separator));
    // After the measurement, which it must not lengthen, and before the window is first shown.
    decodeArenaPictures();
}

void Form2::Form_Unload(int &Cancel)
{
    (void)Cancel;
    End();
}

void Form2::txtProcessorSpeed_Change()
{
    module1().gameSpeed = txtProcessorSpeed.Text();
}

std::int32_t Form2::battleInterval()
{
    return runtime::floorToInt32(runtime::rtcR8ValFromBstr(textForm(module1().gameSpeed, runtime().decimalSeparator)));
}

// The row whose option is selected, else the row that no option chooses.
const arena::ArenaRow &Form2::chosenArena() const
{
    const arena::ArenaRow *fallback = nullptr;
    for (const arena::ArenaRow &row : arena::arenaRows) {
        if (row.chosenBy.isEmpty())
            fallback = &row;
        else if (const runtime::OptionButton *option = optionNamed(row.chosenBy); option && option->Value())
            return row;
    }
    return *fallback;
}

const runtime::OptionButton *Form2::optionNamed(const QString &name) const
{
    for (const runtime::Control *widget : widgets())
        if (widget->name() == name)
            return dynamic_cast<const runtime::OptionButton *>(widget);
    return nullptr;
}

// Each line refers to its window anew, as any reference loads a window that is not loaded. Nothing else changes:
// this window stays shown, the arena's timer and Enabled are left as they are, and the others keep ticking.
void Form2::cmdOk_Click()
{
    const arena::ArenaRow &chosen = chosenArena();
    program().form(chosen).Show();
    program().form(chosen).Timer1.setInterval(battleInterval());
    for (const arena::ArenaRow &row : arena::arenaRows) {
        if (&row == &chosen || (!row.loadedToHide && !program().isLoaded(row)))
            continue;
        program().form(row).setVisible(false);
        program().form(row).setEnabled(false);
    }
}

void Form2::cmdControls_Click()
{
    rtcMsgBox(instructions);
}

void Form2::cmdExit_Click()
{
    End();
}

} // namespace screens
