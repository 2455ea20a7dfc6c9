// The Qt side of the runtime: real timers, the real message box, the end of the process, and the window views.
#pragma once

#include "ui/Services.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <unordered_map>

namespace ui {

class Program;

// Each game timer has its own single-shot QTimer, re-armed to its next grid point, so one timer waiting in a
// handler never holds up the others.
class QtScheduler : public Scheduler
{
public:
    QtScheduler();
    ~QtScheduler() override;
    Nanos now() const override;
    void arm(Timer &timer, Nanos deadline) override;
    void disarm(Timer &timer) override;
    void forget(Timer &timer) override;

private:
    QElapsedTimer m_clock;
    std::unordered_map<Timer *, std::unique_ptr<QTimer>> m_timers;
};

class QtMessageBox : public MessageBoxService
{
public:
    explicit QtMessageBox(QIcon icon = {}) : m_icon(std::move(icon)) {}
    void show(const QString &prompt) override;

private:
    QIcon m_icon;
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
