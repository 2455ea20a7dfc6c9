// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The small interfaces through which time, chance, messages, pictures and the screen reach the game.
#pragma once

#include "Picture.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace runtime {

class Form;
class Control;
class Timer;
struct RectTwips;

using Nanos = std::int64_t;

// Wakes timers at their deadlines. The program drives it with Qt timers, the tests with a virtual clock.
class Scheduler
{
public:
    virtual ~Scheduler() = default;
    virtual Nanos now() const = 0;
    // One call of timer.fire() at or after the deadline; replaces any earlier request for that timer.
    virtual void arm(Timer &timer, Nanos deadline) = 0;
    virtual void disarm(Timer &timer) = 0;
    // The timer is going away for good.
    virtual void forget(Timer &timer) { disarm(timer); }
};

// The modal message box: returns when the user has closed it.
class MessageBoxService
{
public:
    virtual ~MessageBoxService() = default;
    virtual void show(const QString &prompt) = 0;
    // How many of its boxes are open now: a box opened while another is open counts too.
    virtual int openBoxes() const = 0;
};

// Reads a picture file named relative to the working directory, off the window thread when reading can take long.
class PictureLoader
{
public:
    using Delivery = std::function<void(const Picture &)>;
    virtual ~PictureLoader() = default;
    // Starts reading the file. done runs once on the window thread with the picture, a null one when the file is
    // missing or cannot be read: within this call when the picture is at hand, later when the read takes time, never
    // when the read never ends.
    virtual void load(const QString &fileName, Delivery done) = 0;
};

class RandomSource
{
public:
    virtual ~RandomSource() = default;
    // Mixes the value into the generator's state; the same value again does not restart the sequence.
    virtual void randomize(double seed) = 0;
    // A number in [0, 1).
    virtual float next() = 0;
};

class TimeOfDay
{
public:
    virtual ~TimeOfDay() = default;
    // Local seconds since midnight, with fractions.
    virtual double secondsSinceMidnight() = 0;
};

// The counting loop whose run time, read on the time of day before and after, measures the computer's speed. The
// program runs the real loop; tests record when it runs.
class CountingLoop
{
public:
    virtual ~CountingLoop() = default;
    // Returns when the loop has run to its end.
    virtual void run() = 0;
};

// The on-screen side of one loaded window.
class FormView
{
public:
    virtual ~FormView() = default;
    virtual void setVisible(bool visible) = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual void setCaption(const QString &caption) = 0;
    // A picture, shape or label changed: the two rectangles need drawing again.
    virtual void repaint(const RectTwips &before, const RectTwips &after) = 0;
    // A control marked fixed changed after all: whatever the view composed ahead of time is stale.
    virtual void recompose() = 0;
    // A control hosted as a real widget (button, text box, frame, option) changed its content.
    virtual void syncWidget(Control &control) = 0;
};

class ViewFactory
{
public:
    virtual ~ViewFactory() = default;
    virtual std::unique_ptr<FormView> createView(Form &form) = 0;
};

// What ends the process.
class Shell
{
public:
    virtual ~Shell() = default;
    virtual void quit() = 0;
};

// Everything from outside that the windows use. Views may be absent: the game then runs without a screen.
struct Runtime
{
    Scheduler &scheduler;
    MessageBoxService &messageBox;
    PictureLoader &pictures;
    RandomSource &random;
    TimeOfDay &timeOfDay;
    CountingLoop &countingLoop;
    Shell &shell;
    ViewFactory *views = nullptr;
    // The user's decimal separator, used when a number is written as text.
    QString decimalSeparator = QStringLiteral(".");
};

} // namespace runtime
