// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The one table of control kinds on the Qt side.
#include "ControlKinds.h"

#include "ControlPainter.h"

namespace ui {

namespace {

// Each kind's entry, the only place a control is cast to its kind's class.
const ControlKindView imageView{
    .paint = [](QPainter &p, const Control &c, const QFont &) { paintImage(p, static_cast<const Image &>(c)); },
};

const ControlKindView shapeView{
    .paint = [](QPainter &p, const Control &c, const QFont &) { paintShape(p, static_cast<const Shape &>(c)); },
};

// Of the drawn kinds here only the label uses the base font, so the image and shape entries leave
// that parameter unnamed.
const ControlKindView labelView{
    .paint = [](QPainter &p, const Control &c, const QFont &base) {
        paintLabel(p, static_cast<const Label &>(c), base);
    },
};

// The casts are unchecked, so this entry is valid only for a control that really is a TextBox.
// host gets the control as mutable, while sync gets it as const and can change only the widget.
const ControlKindView textBoxView{
    .host = [](Control &c, QWidget *parent, const HostWindow &window, const QFont &) {
        return hostTextBox(static_cast<TextBox &>(c), parent, window);
    },
    .sync = [](const Control &c, QWidget &w) { syncTextBox(static_cast<const TextBox &>(c), w); },
};

const ControlKindView optionButtonView{
    .host = [](Control &c, QWidget *parent, const HostWindow &window, const QFont &) {
        return hostOptionButton(static_cast<OptionButton &>(c), parent, window);
    },
    .sync = [](const Control &c, QWidget &w) { syncOptionButton(static_cast<const OptionButton &>(c), w); },
};

// A frame has no sync entry and uses neither the window nor the font; container is what sets it
// apart from the other hosted kinds.
const ControlKindView frameView{
    .host = [](Control &c, QWidget *parent, const HostWindow &, const QFont &) {
        return hostFrame(static_cast<Frame &>(c), parent);
    },
    .container = true,
};

const ControlKindView commandButtonView{
    .host = [](Control &c, QWidget *parent, const HostWindow &window, const QFont &font) {
        return hostCommandButton(static_cast<CommandButton &>(c), parent, window, font);
    },
};

} // namespace

// The entries have static storage, so the returned reference stays valid and may be kept.
const ControlKindView &kindView(Control::Kind kind)
{
    // No default: the compiler names a kind left out.
    switch (kind) {
    case Control::Kind::Image:
        return imageView;
    case Control::Kind::Shape:
        return shapeView;
    case Control::Kind::Label:
        return labelView;
    case Control::Kind::TextBox:
        return textBoxView;
    case Control::Kind::OptionButton:
        return optionButtonView;
    case Control::Kind::Frame:
        return frameView;
    case Control::Kind::CommandButton:
        return commandButtonView;
    }
    // Reached only when kind holds a value outside the enumerators above; the caller still gets a
    // valid reference, to an entry with none of its members set here.
    static const ControlKindView none;
    return none;
}

} // namespace ui
