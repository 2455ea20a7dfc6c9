// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A window of the game.
#include "Form.h"

#include <QTextStream>

namespace runtime {

// Holds one window's state and passes everything else on. Visibility and the enabled flag are
// stored here first and then mirrored to the view when there is one. Events go to the host's
// dispatch, which decides whether the handler runs, and the rtc calls use the services in the
// host's runtime.
Form::Form(FormHost &host, FormDesign design) : m_host(host), m_design(std::move(design)) {}

Form::~Form()
{
    for (Timer *timer : m_timers)
        timer->retire();
}

const Runtime &Form::runtime() const
{
    return m_host.runtime();
}

void Form::dispatch(const std::function<void()> &handler)
{
    m_host.dispatch(*this, handler);
}

void Form::setVisible(bool visible)
{
    m_visible = visible;
    if (m_view)
        m_view->setVisible(visible);
}

void Form::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_view)
        m_view->setEnabled(enabled);
}

void Form::Show()
{
    setVisible(true);
}

Control *Form::firstFocus() const
{
    Control *first = nullptr;
    for (Control *control : m_widgets) {
        // The strict comparison keeps the earlier widget on a tie: indices 3, 1, 1 give the second
        // one.
        if (control->takesFocus() && control->Visible() && (!first || control->tabIndex() < first->tabIndex()))
            first = control;
    }
    return first;
}

void Form::controlChanged(Control &control, const RectTwips &before)
{
    if (!m_view)
        return;
    // A fixed control loses that mark at its first change, so recompose runs once for it and later
    // changes only repaint.
    if (control.isFixed()) {
        control.setFixed(false);
        m_view->recompose();
    }
    m_view->repaint(before, control.rect());
}

void Form::widgetChanged(Control &control)
{
    if (m_view)
        m_view->syncWidget(control);
}

void Form::rtcMsgBox(const QString &prompt)
{
    runtime().messageBox.show(prompt);
}

PictureLoad Form::LoadPicture(const QString &fileName)
{
    // The delivery holds the state weakly, so this local load keeps it alive if the loader
    // delivers within the call.
    PictureLoad load;
    runtime().pictures.load(fileName, load.delivery());
    return load;
}

void Form::rtcRandomize(double seed)
{
    runtime().random.randomize(seed);
}

float Form::rtcRandomNext()
{
    return runtime().random.next();
}

double Form::rtcGetTimer()
{
    return runtime().timeOfDay.secondsSinceMidnight();
}

void Form::End()
{
    m_host.end();
}

} // namespace runtime
