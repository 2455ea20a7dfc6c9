// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The two victory windows: one five-timer chain, played by each window with its own table of constants.
#pragma once

#include "assets/Pictures.h"
#include "runtime/Form.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace victory {

struct PointTwips
{
    float left;
    float top;
};

// Everything that sets the two victory windows apart: layout, intervals, steps, thresholds, files and texts.
// Positions and sizes in twips, intervals in milliseconds.
struct VictoryConstants
{
    QString caption;

    // Label1, the closing text: shown with its design caption when the rise ends, then changed to closingText.
    runtime::RectTwips labelRect;
    QString labelCaption;
    QString closingText;

    // Image2, the winner: Stretch on, so its size never changes.
    runtime::RectTwips winnerRect;
    assets::PictureId winnerPicture;

    // Image1, the loser's ship and later the explosion: Stretch off, sized by its picture.
    float shipLeft;
    float shipTop;
    assets::PictureId shipPicture;

    // Line1, the shot.
    runtime::RectTwips shotRect;
    runtime::Shape::Look shotLook;
    // Where Form_Load puts the shot; none when it starts at its design position.
    std::optional<PointTwips> shotStart;
    // Whether the shot is drawn over the ship where they overlap.
    bool shotInFrontOfShip;

    std::int32_t timer1Interval;
    std::int32_t timer2Interval;
    std::int32_t timer3DesignInterval; // 0: enabling Timer3 alone starts nothing
    std::int32_t timer3Interval;       // written by Timer2_Timer after it enables Timer3
    std::int32_t timer4Interval;
    std::int32_t timer5Interval;

    std::int16_t liftOffStep; // moveStep from Form_Load
    std::int16_t flightStep;  // moveStep from Timer2_Timer
    std::int16_t riseStep;    // moveStep from the explosion on

    float liftOffEnd;    // the lift-off ends when Image1.Top is at most this
    float shotStartLeft; // the shot rises once Image1.Left is at least this
    float shotStep;      // taken off Line1.Top per tick
    float hitTop;        // the shot hits when Line1.Top is at most this
    float riseEnd;       // the rise ends when Image2.Top is at most this
    float winnerTop;     // where the winner goes after the rise; its Left is half the window's outer width

    QString firstFlightFile;
    QString secondFlightFile;
    QString explosionFile;
    QString winnerFile;
    QString finalWinnerFile;
};

extern const VictoryConstants torvakWins;
extern const VictoryConstants melzinWins;

// A victory window. The stage of the animation is not stored: it is which timer is enabled and, within Timer3,
// whether the ship has reached the place where the shot starts.
class VictoryForm : public runtime::Form
{
public:
    const VictoryConstants &constants() const { return m_constants; }

    void Form_Load() override;
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void Timer4_Timer();
    void Timer5_Timer();

    // Twips per tick of the picture in motion.
    std::int16_t moveStep = 0;
    // The name of the last picture file asked for.
    QString pictureFile;

    // Controls in declaration order; the stacking is set from the constants.
    runtime::Label Label1;
    runtime::Image Image2;
    runtime::Image Image1;
    runtime::Shape Line1;
    runtime::Timer Timer1;
    runtime::Timer Timer2;
    runtime::Timer Timer3;
    runtime::Timer Timer4;
    runtime::Timer Timer5;

protected:
    VictoryForm(runtime::Program &program, const VictoryConstants &constants);

private:
    // Stores the file name first, then loads the picture it names into the image.
    void loadInto(runtime::Image &image, const QString &fileName);

    const VictoryConstants &m_constants;
};

// Torvak has won: Melzin's ship is shot down and Torvak rises.
class Form5 : public VictoryForm
{
public:
    explicit Form5(runtime::Program &program) : VictoryForm(program, torvakWins) {}
};

// Melzin has won: Torvak's ship is shot down and Melzin rises.
class Form6 : public VictoryForm
{
public:
    explicit Form6(runtime::Program &program) : VictoryForm(program, melzinWins) {}
};

} // namespace victory
