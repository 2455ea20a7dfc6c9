// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one table of control kinds on the Qt side.
#include "ControlKinds.h"

#include "ControlPainter.h"

namespace qtview {

namespace {

// Each kind's entry, the only place a control is cast to its kind's class.
const ControlKindView imageView{
    .paint = [](QPainter &p, const runtime::Control &c, const QFont &) { paintImage(p, static_cast<const runtime::Image &>(c)); },
};

const ControlKindView shapeView{
    .paint = [](QPainter &p, const runtime::Control &c, const QFont &) { paintShape(p, static_cast<const runtime::Shape &>(c)); },
};

// The base font goes along because paintLabel lays the label's own family, size and style over it;
// the image and shape painters draw no text.
const ControlKindView labelView{
    .paint = [](QPainter &p, const runtime::Control &c, const QFont &base) {
        paintLabel(p, static_cast<const runtime::Label &>(c), base);
    },
};

// FormWidget::createWidgets calls host and stores the widget under its control;
// FormWidget::syncWidget later hands that same pair to sync. So sync may count on the widget being
// the one host made for this control.
const ControlKindView textBoxView{
    .host = [](runtime::Control &c, QWidget *parent, const HostWindow &window, const QFont &) {
        return hostTextBox(static_cast<runtime::TextBox &>(c), parent, window);
    },
    .sync = [](const runtime::Control &c, QWidget &w) { syncTextBox(static_cast<const runtime::TextBox &>(c), w); },
};

const ControlKindView optionButtonView{
    .host = [](runtime::Control &c, QWidget *parent, const HostWindow &window, const QFont &) {
        return hostOptionButton(static_cast<runtime::OptionButton &>(c), parent, window);
    },
    .sync = [](const runtime::Control &c, QWidget &w) { syncOptionButton(static_cast<const runtime::OptionButton &>(c), w); },
};

// The container flag puts frames in the first pass of FormWidget::createWidgets, so a control
// inside one finds its parent widget already stored. Without it, a control hosted before its frame
// would become a child of the window itself.
const ControlKindView frameView{
    .host = [](runtime::Control &c, QWidget *parent, const HostWindow &, const QFont &) {
        return hostFrame(static_cast<runtime::Frame &>(c), parent);
    },
    .container = true,
};

// With sync left null, FormWidget::syncWidget does nothing for a button. The font passed in is the
// FormWidget's own.
const ControlKindView commandButtonView{
    .host = [](runtime::Control &c, QWidget *parent, const HostWindow &window, const QFont &font) {
        return hostCommandButton(static_cast<runtime::CommandButton &>(c), parent, window, font);
    },
};

} // namespace

const ControlKindView &kindView(runtime::Control::Kind kind)
{
    // No default: the compiler names a kind left out.
    switch (kind) {
    case runtime::Control::Kind::Image:
        return imageView;
    case runtime::Control::Kind::Shape:
        return shapeView;
    case runtime::Control::Kind::Label:
        return labelView;
    case runtime::Control::Kind::TextBox:
        return textBoxView;
    case runtime::Control::Kind::OptionButton:
        return optionButtonView;
    case runtime::Control::Kind::Frame:
        return frameView;
    case runtime::Control::Kind::CommandButton:
        return commandButtonView;
    }
    // For a value outside the enumerators: paint, host and sync are all null, and the callers test
    // each before use, so such a control is neither drawn nor hosted.
    static const ControlKindView none;
    return none;
}

} // namespace qtview
