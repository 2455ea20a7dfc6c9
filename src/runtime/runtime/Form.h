// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A window of the game: its design values, its controls as plain data and one member function per event.
#pragma once

#include "Controls.h"
#include "FormEvents.h"
#include "PictureLoad.h"
#include "Services.h"
#include "Timer.h"

#include <QString>
#include <memory>
#include <vector>

namespace runtime {

class Program;

// The program as its windows see it: its services, the running of events and the end.
class FormHost
{
public:
    virtual Program &program() = 0;
    virtual const Runtime &runtime() const = 0;
    // Runs one event of a window; nothing runs once the window is unloaded or the program has ended.
    virtual void dispatch(Form &form, const std::function<void()> &handler) = 0;
    virtual void end() = 0;

protected:
    ~FormHost() = default;
};

struct FormDesign
{
    QString caption;
    float clientWidth = 0;  // twips
    float clientHeight = 0; // twips
    QColor backColor = Qt::black;
};

class Form : public FormEvents
{
public:
    // The outer size of a window is its client size plus the border and title bar.
    static constexpr float extraWidth = 90;
    static constexpr float extraHeight = 375;

    Form(FormHost &host, FormDesign design);
    virtual ~Form();
    Form(const Form &) = delete;
    Form &operator=(const Form &) = delete;

    virtual void Form_Load() {}
    virtual void Form_KeyUp(int KeyCode, int Shift) { (void)KeyCode, (void)Shift; }
    virtual void Form_Unload(int &Cancel) { (void)Cancel; }

    const QString &Caption() const { return m_design.caption; }
    float Width() const { return m_design.clientWidth + extraWidth; }
    float Height() const { return m_design.clientHeight + extraHeight; }
    float clientWidth() const { return m_design.clientWidth; }
    float clientHeight() const { return m_design.clientHeight; }
    QColor backColor() const { return m_design.backColor; }

    bool Visible() const { return m_visible; }
    bool Enabled() const { return m_enabled; }
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    // Shows the window, modeless; it never changes Enabled.
    void Show();

    Program &program() const { return m_host.program(); }
    const Runtime &runtime() const override;

    // Drawn controls (pictures, shapes, labels) front to back, and widgets (buttons, text box, frame, options).
    const std::vector<Control *> &stacking() const { return m_stacking; }
    const std::vector<Control *> &widgets() const override { return m_widgets; }
    const std::vector<Timer *> &timers() const { return m_timers; }
    // The control that takes the focus when the window opens: the lowest TabIndex that can take it.
    Control *firstFocus() const;

    FormView *view() const { return m_view.get(); }
    bool isLoaded() const { return m_loaded; }

    // Called by controls when something visible changed.
    void controlChanged(Control &control, const RectTwips &before) override;
    void widgetChanged(Control &control) override;

protected:
    // The services of the runtime, as the game's code calls them.
    void rtcMsgBox(const QString &prompt);
    // Starts reading the file; the picture shows in the image control given the load once it is read.
    PictureLoad LoadPicture(const QString &fileName);
    void rtcRandomize(double seed);
    float rtcRandomNext();
    double rtcGetTimer();
    void End();

    // Set once by the window's constructor, from its design tables.
    void setStacking(std::vector<Control *> frontToBack) { m_stacking = std::move(frontToBack); }
    void setWidgets(std::vector<Control *> frontToBack) { m_widgets = std::move(frontToBack); }
    void addTimer(Timer &timer) { m_timers.push_back(&timer); }

private:
    friend class Program;

    Form &form() override { return *this; }
    void dispatch(const std::function<void()> &handler) override;

    FormHost &m_host;
    FormDesign m_design;
    bool m_visible = false;
    bool m_enabled = true;
    bool m_loaded = false;
    int m_busy = 0; // handlers of this window now running
    std::vector<Control *> m_stacking;
    std::vector<Control *> m_widgets;
    std::vector<Timer *> m_timers;
    std::unique_ptr<FormView> m_view;
};

} // namespace runtime
