// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The victory windows' layouts, their constants and the five-timer chain they share.
#include "VictoryForms.h"

#include "assets/BuiltIn.h"
#include "runtime/Program.h"

namespace victory {

namespace {

using assets::PictureId;

constexpr float designClientWidth = 4680;
constexpr float designClientHeight = 3195;

runtime::Label::Look labelLook()
{
    runtime::Label::Look look;
    look.foreColor = Qt::yellow;
    look.backColor = Qt::black;
    look.align = runtime::Align::Centre;
    look.wordWrap = true;
    look.font = {QStringLiteral("Rockwell Extra Bold"), 14.25, 700};
    return look;
}

} // namespace

const VictoryConstants torvakWins{
    .caption = QStringLiteral("Torvak Wins!"),
    .labelRect = {600, 1200, 3735, 975},
    .labelCaption = QStringLiteral("So you managed to save the world from the evil emperor"),
    .closingText = QStringLiteral("Torvak is crowned guardian of Earth.  Well Done!"),
    .winnerRect = {3120, 2880, 315, 600},
    .winnerPicture = PictureId::TorvakRising,
    .shipLeft = 120,
    .shipTop = 2640,
    .shipPicture = PictureId::MelzinShip,
    .shotRect = {3240, 2880, 15, 375},
    .shotLook = {runtime::Shape::Outline::Rectangle, 3, Qt::yellow, Qt::yellow},
    .shotStart = std::nullopt,
    .shotInFrontOfShip = false,
    .timer1Interval = 250,
    .timer2Interval = 250,
    .timer3DesignInterval = 100,
    .timer3Interval = 100,
    .timer4Interval = 100,
    .timer5Interval = 4000,
    .liftOffStep = 150,
    .flightStep = 50,
    .riseStep = 50,
    .liftOffEnd = 850,
    .shotStartLeft = 2500,
    .shotStep = 200,
    .hitTop = 840,
    .riseEnd = 60,
    .winnerTop = 500,
    .firstFlightFile = QStringLiteral("msrs.gif"),
    .secondFlightFile = QStringLiteral("msrm.gif"),
    .explosionFile = QStringLiteral("boom.gif"),
    .winnerFile = QStringLiteral("TorvakS.gif"),
    .finalWinnerFile = QStringLiteral("torvak.gif"),
};

const VictoryConstants melzinWins{
    .caption = QStringLiteral("Melzin wins!"),
    .labelRect = {480, 1320, 3735, 975},
    .labelCaption = QStringLiteral("Melzin manages to win the battle and claims the Earth!"),
    .closingText = QStringLiteral("Melzin is three times more powerful.  Well Done!"),
    .winnerRect = {3720, 3000, 435, 615},
    .winnerPicture = PictureId::MelzinRising,
    .shipLeft = 240,
    .shipTop = 2640,
    .shipPicture = PictureId::TorvakShip,
    .shotRect = {3840, 2880, 375, 255},
    // A red disc with a yellow rim: a fill colour is set but no fill pattern, so the back colour shows.
    .shotLook = {runtime::Shape::Outline::Circle, 1, Qt::red, Qt::yellow},
    .shotStart = PointTwips{3240, 2880},
    .shotInFrontOfShip = true,
    .timer1Interval = 50,
    .timer2Interval = 50,
    .timer3DesignInterval = 0,
    .timer3Interval = 80,
    .timer4Interval = 40,
    .timer5Interval = 4000,
    .liftOffStep = 30,
    .flightStep = 40,
    .riseStep = 60,
    .liftOffEnd = 850,
    .shotStartLeft = 2500,
    .shotStep = 200,
    .hitTop = 940,
    .riseEnd = 80,
    .winnerTop = 500,
    .firstFlightFile = QStringLiteral("tsrs.gif"),
    .secondFlightFile = QStringLiteral("tsrm.gif"),
    .explosionFile = QStringLiteral("boom.gif"),
    .winnerFile = QStringLiteral("MelzinS.gif"),
    .finalWinnerFile = QStringLiteral("melzin.gif"),
};

VictoryForm::VictoryForm(runtime::Program &program, const VictoryConstants &c)
    : runtime::Form(program, {c.caption, designClientWidth, designClientHeight}),
      Label1(*this, QStringLiteral("Label1"), c.labelRect, c.labelCaption, labelLook(), false, false),
      Image2(*this, QStringLiteral("Image2"), c.winnerRect.left, c.winnerRect.top, assets::builtIn(c.winnerPicture),
             true, c.winnerRect.width, c.winnerRect.height),
      Image1(*this, QStringLiteral("Image1"), c.shipLeft, c.shipTop, assets::builtIn(c.shipPicture)),
      Line1(*this, QStringLiteral("Line1"), c.shotRect, c.shotLook, false),
      Timer1(*this, QStringLiteral("Timer1"), c.timer1Interval, true),
      Timer2(*this, QStringLiteral("Timer2"), c.timer2Interval, false),
      Timer3(*this, QStringLiteral("Timer3"), c.timer3DesignInterval, false),
      Timer4(*this, QStringLiteral("Timer4"), c.timer4Interval, false),
      Timer5(*this, QStringLiteral("Timer5"), c.timer5Interval, false),
      m_constants(c)
{
    Image2.setVisible(false);
    if (c.shotInFrontOfShip)
        setStacking({&Label1, &Image2, &Line1, &Image1});
    else
        setStacking({&Label1, &Image2, &Image1, &Line1});

    for (runtime::Timer *timer : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5})
        addTimer(*timer);
    Timer1.onTimer = [this] { Timer1_Timer(); };
    Timer2.onTimer = [this] { Timer2_Timer(); };
    Timer3.onTimer = [this] { Timer3_Timer(); };
    Timer4.onTimer = [this] { Timer4_Timer(); };
    Timer5.onTimer = [this] { Timer5_Timer(); };
}

void VictoryForm::loadInto(runtime::Image &image, const QString &fileName)
{
    pictureFile = fileName;
    image.setPicture(LoadPicture(pictureFile));
}

void VictoryForm::Form_Load()
{
    moveStep = m_constants.liftOffStep;
    if (m_constants.shotStart) {
        Line1.setLeft(m_constants.shotStart->left);
        Line1.setTop(m_constants.shotStart->top);
    }
}

// The lift-off: the ship climbs straight up.
void VictoryForm::Timer1_Timer()
{
    Image1.setTop(Image1.Top() - float(moveStep));
    if (Image1.Top() > m_constants.liftOffEnd)
        return;
    loadInto(Image1, m_constants.firstFlightFile);
    Timer2.setEnabled(true);
    Timer1.setEnabled(false);
}

// The picture change, one tick after the lift-off; the interval written last is what makes Timer3 tick.
void VictoryForm::Timer2_Timer()
{
    moveStep = m_constants.flightStep;
    loadInto(Image1, m_constants.secondFlightFile);
    Timer3.setEnabled(true);
    Timer2.setEnabled(false);
    Timer3.setInterval(m_constants.timer3Interval);
}

// The flight, and once the ship is far enough right, the shot; the ship moves on every tick, the hit's too.
void VictoryForm::Timer3_Timer()
{
    Image1.setLeft(float(moveStep) + Image1.Left());
    if (Image1.Left() < m_constants.shotStartLeft)
        return;
    Line1.setVisible(true);
    Line1.setTop(Line1.Top() - m_constants.shotStep);
    if (Line1.Top() > m_constants.hitTop)
        return;
    loadInto(Image1, m_constants.explosionFile);
    Line1.setVisible(false);
    Image2.setVisible(true);
    Timer4.setEnabled(true);
    Timer3.setEnabled(false);
    moveStep = m_constants.riseStep;
}

// The winner's rise. Label1 is enabled only by the end of the rise, so the second test runs once, in that same
// event, and takes the winner straight from the top of its rise to its place.
void VictoryForm::Timer4_Timer()
{
    Image2.setTop(Image2.Top() - float(moveStep));
    if (Image2.Top() <= m_constants.riseEnd) {
        Image1.setVisible(false);
        loadInto(Image2, m_constants.winnerFile);
        Timer5.setEnabled(true);
        Label1.setVisible(true);
        Label1.setEnabled(true);
        Timer4.setEnabled(false);
    }
    if (Label1.Enabled()) {
        Image2.setTop(m_constants.winnerTop);
        // The outer width halved in floating point: the image's left edge, not its centre, goes to the middle.
        Image2.setLeft(float(double(Width()) / 2));
        Timer5.setEnabled(true);
        Timer4.setEnabled(false);
    }
}

// The closing wait's one tick: the final picture and the closing line.
void VictoryForm::Timer5_Timer()
{
    loadInto(Image2, m_constants.finalWinnerFile);
    Label1.setCaption(m_constants.closingText);
    Timer5.setEnabled(false);
}

} // namespace victory
