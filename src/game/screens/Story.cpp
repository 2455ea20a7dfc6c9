// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The story window: its design values, its chained page timers and its two buttons.
#include "Story.h"

#include "Options.h"
#include "assets/BuiltIn.h"
#include "runtime/Program.h"

namespace screens {

namespace {

using assets::PictureId;
using assets::builtIn;

const QColor yellow(255, 255, 0);
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);

// Both page timers use this, and Timer2 is enabled only when Timer1 ticks, so page 2 comes about
// 10 seconds after loading and page 3 about 20.
constexpr std::int32_t pageInterval = 10000; // ms

// The position of one Image4 element, in the units of the other controls' coordinates; no size is
// given.
struct Place
{
    float left;
    float top;
};
// Image4(0) to Image4(5).
constexpr Place image4Places[] = {{360, 1320}, {120, 1800}, {360, 2280}, {120, 2640}, {120, 3120}, {120, 1200}};

// The braces fill Look by position, so the values must stay in the order of its fields. Both
// callers give their button an empty caption, which leaves accessibleName as the only text that
// names it.
runtime::CommandButton::Look pictureButton(PictureId picture, runtime::FontSpec font, const QString &accessibleName)
{
    return {true, red, builtIn(picture), std::move(font), accessibleName};
}

// The label is transparent, so no back colour is set here, unlike in yellowCentred.
runtime::Label::Look nameLook(runtime::Align align)
{
    runtime::Label::Look look;
    look.foreColor = red;
    look.transparent = true;
    look.align = align;
    return look;
}

runtime::Label::Look yellowCentred(runtime::FontSpec font)
{
    runtime::Label::Look look;
    look.foreColor = yellow;
    look.backColor = black;
    look.align = runtime::Align::Centre;
    look.font = std::move(font);
    return look;
}

} // namespace

const QString Form4::page1 = QStringLiteral(
    "The Earth is under threat!  It is the main target for the evil alien emperor Melzin.  His people want the "
    "energy from the earth to feed their growing need for resources.");
const QString Form4::page2 = QStringLiteral(
    "But little do the people of Neemic know that the energy of the planet is being sucked by the emperor to boost "
    "his power level.");
const QString Form4::page3 = QStringLiteral(
    "It is up to the only human who has enough power to defeat Melzin.  Will Torvak save the earth?  It is up to "
    "you and your guidance now.");

Form4::Form4(runtime::Program &program)
    : runtime::Form(program, {QStringLiteral("The Story So Far..."), 6840, 4125}),
      Timer2(*this, QStringLiteral("Timer2"), pageInterval, true),
      Timer1(*this, QStringLiteral("Timer1"), pageInterval, true),
      cmdExit(*this, QStringLiteral("cmdExit"), {2040, 3120, 1575, 615}, QString(),
              pictureButton(PictureId::ExitButton, {}, QStringLiteral("Exit")), 4),
      Command1(*this, QStringLiteral("Command1"), {4800, 3120, 1575, 615}, QString(),
               pictureButton(PictureId::PlayButton, {QStringLiteral("Rockwell Extra Bold"), 12, 800},
                             QStringLiteral("Play")),
               3),
      txtStory(*this, QStringLiteral("txtStory"), {1680, 1080, 4935, 1815}, QString(),
               yellowCentred({QStringLiteral("Sans Serif"), 12, 700})),
      lblMelzin(*this, QStringLiteral("lblMelzin"), {240, 3480, 615, 255}, QStringLiteral("Melzin"),
                nameLook(runtime::Align::Right)),
      lblTorvak(*this, QStringLiteral("lblTorvak"), {600, 1080, 735, 255}, QStringLiteral("Torvak"),
                nameLook(runtime::Align::Left)),
      Image6(*this, QStringLiteral("Image6"), 600, 2520, builtIn(PictureId::EarthStory)),
      Image5(*this, QStringLiteral("Image5"), 600, 1800, builtIn(PictureId::BlackHole)),
      Image3(*this, QStringLiteral("Image3"), 120, 720, builtIn(PictureId::StarTile)),
      Image2(*this, QStringLiteral("Image2"), 240, 1200, builtIn(PictureId::TorvakStory)),
      Image1(*this, QStringLiteral("Image1"), 960, 2880, builtIn(PictureId::MelzinStory)),
      lblHead(*this, QStringLiteral("lblHead"), {240, 120, 6375, 615}, QStringLiteral("Zandrel"),
              yellowCentred({QStringLiteral("Rockwell Extra Bold"), 20.25, 800, true, true}))
{
    const runtime::Picture tile = builtIn(PictureId::StarTile);
    // Builds the six images in place, for example Image4(0) at left 360, top 1320. A deque doesn't
    // move its elements when it grows at the end, so the pointers to them taken below stay valid
    // as long as none is removed.
    for (size_t i = 0; i < std::size(image4Places); ++i)
        Image4.emplace_back(*this, QStringLiteral("Image4(%1)").arg(i), image4Places[i].left, image4Places[i].top,
                            tile);

    // With the 3 and 4 given to Command1 and cmdExit above, these complete the tab order 0 to 5.
    lblHead.setTabIndex(0);
    lblTorvak.setTabIndex(1);
    lblMelzin.setTabIndex(2);
    txtStory.setTabIndex(5);

    std::vector<runtime::Control *> order{&txtStory, &lblMelzin, &lblTorvak, &Image6, &Image5};
    // The stacking list runs front to back and the array goes in backwards: Image4(5) lies in
    // front of Image4(4), and Image4(0) is the rearmost of the six.
    for (auto it = Image4.rbegin(); it != Image4.rend(); ++it)
        order.push_back(&*it);
    order.insert(order.end(), {&Image3, &Image2, &Image1, &lblHead});
    setStacking(std::move(order));
    setWidgets({&cmdExit, &Command1});

    addTimer(Timer2);
    addTimer(Timer1);
    Timer1.onTimer = [this] { Timer1_Timer(); };
    Timer2.onTimer = [this] { Timer2_Timer(); };
    Command1.Click = [this] { Command1_Click(); };
    cmdExit.Click = [this] { cmdExit_Click(); };
}

void Form4::Form_Load()
{
    txtStory.setCaption(page1);
    // Timer2 is constructed enabled with the same interval as Timer1. Left running, it would tick
    // alongside Timer1 instead of one interval after it, and page 2 would not get its own 10
    // seconds.
    Timer2.setEnabled(false);
}

void Form4::Timer1_Timer()
{
    txtStory.setCaption(page2);
    // Makes this a single step: another tick would put page 2 back over page 3 and enable Timer2
    // again.
    Timer1.setEnabled(false);
    Timer2.setEnabled(true);
}

void Form4::Timer2_Timer()
{
    txtStory.setCaption(page3);
    // Ends the chain: neither timer is enabled any more, so page 3 stays.
    Timer2.setEnabled(false);
}

void Form4::Command1_Click()
{
    // The options window loads inside Show: its warning and calibration run while this window is still shown.
    program().form<Form2>().Show();
    // The window is hidden and disabled rather than unloaded, and its page timers are not stopped
    // here.
    setVisible(false);
    setEnabled(false);
}

void Form4::cmdExit_Click()
{
    End();
}

} // namespace screens
