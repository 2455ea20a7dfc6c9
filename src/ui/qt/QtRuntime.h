// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Qt side of the runtime: real timers, the real message box, the end of the process, and the window views.
#pragma once

#include "ui/Services.h"

#include <QIcon>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <unordered_map>
#include <vector>

struct itimerspec;

namespace ui {

class Program;

// What the game asks of Qt before the application object exists: no session bus started, and updates sent to an
// X server through its socket. A setting the user made in the environment wins.
void prepareQtEnvironment();

// The application's name, launcher id, icon and font, and an end decided by the program rather than by the last window.
void configureApplication(const QIcon &icon);

// The end of the process once the game's windows and objects are gone: returns status, or on Wayland ends the
// process at once with it. There Qt 6.4's teardown of its display connection can wait forever for its own event
// thread (seen after the seat's keyboard went away); the system closes the connection just as well. So on Wayland
// the sanitizers' leak check, which runs at a normal exit, does not run.
int finishApplication(int status);

// The system calls behind the Linux wake-ups; a test gives ones that fail.
struct TimerFdCalls
{
    int (*create)(int clockId, int flags);
    int (*setTime)(int fd, int flags, const itimerspec *value, itimerspec *old);
};
// The C library's calls on Linux; none elsewhere.
TimerFdCalls systemTimerFdCalls();

// Each game timer has its own single-shot wake-up, re-armed to its next grid point, so one timer waiting in a
// handler never holds up the others. On Linux the wake-up is a timerfd on the monotonic clock, armed to the
// absolute deadline to the nanosecond; elsewhere, or once a timerfd call has failed (with one line on standard
// error), a precise QTimer rounded up to whole milliseconds.
class QtScheduler : public Scheduler
{
public:
    explicit QtScheduler(TimerFdCalls calls = systemTimerFdCalls());
    ~QtScheduler() override;
    Nanos now() const override;
    void arm(Timer &timer, Nanos deadline) override;
    void disarm(Timer &timer) override;
    void forget(Timer &timer) override;

    class WakeUp;

private:
    std::unique_ptr<WakeUp> makeWakeUp(Timer &timer);
    // A timerfd call failed: this wake-up and every later one use the Qt timer.
    std::unique_ptr<WakeUp> fallBack(Timer &timer, const char *call);

    TimerFdCalls m_calls;
    bool m_useTimerFd;
    std::unordered_map<Timer *, std::unique_ptr<WakeUp>> m_wakeUps;
};

// Stops the text cursor blinking once keyboard and mouse have been left alone for a while, as desktops do, so that a
// game where nothing moves wakes for nothing; the next key or click starts the blinking again.
class CursorBlinkTimeout : public QObject
{
public:
    static constexpr int defaultIdleMs = 10'000;
    explicit CursorBlinkTimeout(int idleMs = defaultIdleMs);
    ~CursorBlinkTimeout() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTimer m_idle;
    int m_flashTime;
};

// The narrowest a message box may be for a desktop to draw its whole title: the title in a bold title font, with
// room for the desktop's icon and buttons beside it (eight lines' height).
int boxWidthForTitle(const QString &title);

// A box belongs to the shown window whose running handler opened it (the innermost one), and stays application
// modal. Boxes are kept once closed and used again: building a message box costs more than showing one, and at a fast
// game speed a lost life comes every few tenths of a second. A box opened while another is open gets its own.
class QtMessageBox : public MessageBoxService
{
public:
    explicit QtMessageBox(QIcon icon = {});
    ~QtMessageBox() override;
    void show(const QString &prompt) override;

private:
    // A closed box made the owner's, or null when none is left.
    QMessageBox *closedBoxFor(QWidget *owner);

    QIcon m_icon;
    // Owned here while without a window, otherwise by their window, which may take them with it.
    std::vector<QPointer<QMessageBox>> m_closed;
};

class QtShell : public Shell
{
public:
    void quit() override;
};

class QtViewFactory : public ViewFactory
{
public:
    explicit QtViewFactory(QIcon icon = {}) : m_icon(std::move(icon)) {}
    std::unique_ptr<FormView> createView(Form &form) override;

private:
    QIcon m_icon;
};

} // namespace ui
