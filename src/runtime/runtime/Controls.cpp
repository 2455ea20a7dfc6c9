// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The controls of a window.
#include "Controls.h"

namespace runtime {

Control::Control(FormEvents &owner, Kind kind, QString name, RectTwips rect)
    : m_owner(owner), m_kind(kind), m_name(std::move(name)), m_rect(rect)
{
}

void Control::setLeft(float left)
{
    moveEdge(&RectTwips::left, left);
}

void Control::setTop(float top)
{
    moveEdge(&RectTwips::top, top);
}

// Serves both setLeft and setTop through a pointer to member. Writing the value already held
// reports nothing to the owner.
void Control::moveEdge(float RectTwips::*edge, float value)
{
    if (value == m_rect.*edge)
        return;
    // Copied before the write, since the owner gets the old rectangle as an argument and can read
    // only the new one from the control.
    const RectTwips before = m_rect;
    m_rect.*edge = value;
    changed(before);
}

void Control::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    changed();
}

// Has no early return for an unchanged size, unlike moveEdge: showPicture relies on the report
// when a new picture is exactly as large as the old one.
void Control::setSize(float width, float height)
{
    const RectTwips before = m_rect;
    m_rect.width = width;
    m_rect.height = height;
    changed(before);
}

void Control::changed(const RectTwips &before)
{
    m_owner.controlChanged(*this, before);
}

// A negative width or height, the default, means the picture's own. The base class is initialised
// first, so the picture is measured before it is moved into m_picture.
Image::Image(FormEvents &owner, QString name, float left, float top, Picture picture, bool stretch, float width,
             float height)
    : Control(owner, Kind::Image, std::move(name),
              {left, top, width >= 0 ? width : picture.widthTwips(), height >= 0 ? height : picture.heightTwips()}),
      m_picture(std::move(picture)), m_stretch(stretch)
{
}

void Image::setPicture(const Picture &picture)
{
    m_pending.reset();
    showPicture(picture);
}

void Image::setPicture(const PictureLoad &load)
{
    m_pending = load.state();
    // A load that is already read shows at once, without passing through dispatch, and isLoading()
    // is false again on return.
    if (m_pending->ready) {
        m_pending.reset();
        showPicture(load.state()->picture);
        return;
    }
    m_pending->whenReady = [this](const Picture &picture) {
        m_pending.reset();
        // The inner function holds the picture by reference, so it is valid only while this
        // callback's argument lives.
        owner().dispatch([this, &picture] { showPicture(picture); });
    };
}

void Image::showPicture(const Picture &picture)
{
    if (picture.isNull())
        return;
    m_picture = picture;
    // A stretched image keeps its rectangle, so the change is reported for the place it already
    // has.
    if (m_stretch)
        changed();
    else
        setSize(picture.widthTwips(), picture.heightTwips());
}

Shape::Shape(FormEvents &owner, QString name, RectTwips rect, Look look, bool visible)
    : Control(owner, Kind::Shape, std::move(name), rect), m_look(look)
{
    // Controls start visible, so only a hidden one reports a change here. By then m_look is
    // initialised and the owner can read it.
    if (!visible)
        setVisible(false);
}

Label::Label(FormEvents &owner, QString name, RectTwips rect, QString caption, Look look, bool visible, bool enabled)
    : Control(owner, Kind::Label, std::move(name), rect), m_caption(std::move(caption)), m_look(std::move(look)),
      m_enabled(enabled)
{
    if (!visible)
        setVisible(false);
}

void Label::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    changed();
}

void Label::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    changed();
}

TextBox::TextBox(FormEvents &owner, QString name, RectTwips rect, int tabIndex)
    : Control(owner, Kind::TextBox, std::move(name), rect)
{
    setTabIndex(tabIndex);
}

void TextBox::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Stored before anything is told, so the owner and the Change handler read the new text. A
    // handler that writes the same text again stops at the comparison above.
    m_text = text;
    owner().widgetChanged(*this);
    // An event like any other: it does not run on an unloaded window or after the end.
    if (Change)
        owner().dispatch(Change);
}

CommandButton::CommandButton(FormEvents &owner, QString name, RectTwips rect, QString caption, Look look, int tabIndex)
    : Control(owner, Kind::CommandButton, std::move(name), rect), m_caption(std::move(caption)),
      m_look(std::move(look))
{
    setTabIndex(tabIndex);
}

Frame::Frame(FormEvents &owner, QString name, RectTwips rect, QString caption, QColor foreColor, int tabIndex)
    : Control(owner, Kind::Frame, std::move(name), rect), m_caption(std::move(caption)), m_foreColor(foreColor)
{
    setTabIndex(tabIndex);
}

OptionButton::OptionButton(FormEvents &owner, QString name, Frame &frame, RectTwips rect, QString caption,
                           QColor foreColor, int tabIndex)
    : Control(owner, Kind::OptionButton, std::move(name), rect), m_caption(std::move(caption)),
      m_foreColor(foreColor)
{
    // The frame is the option's group: setValue compares containers to find the options it must
    // clear.
    setContainer(&frame);
    setTabIndex(tabIndex);
}

void OptionButton::setValue(bool value)
{
    if (value == m_value)
        return;
    // Only selecting touches the other options; setting false can leave a frame with none
    // selected. With B selected, C.setValue(true) clears and reports B first, while C still reads
    // false, so the owner does not see both selected.
    if (value) {
        for (Control *other : owner().widgets()) {
            if (other != this && other->kind() == Kind::OptionButton && other->container() == container()) {
                auto *option = static_cast<OptionButton *>(other);
                if (option->m_value) {
                    // Written directly rather than through setValue, as the comparison and the
                    // search for others are not needed here.
                    option->m_value = false;
                    owner().widgetChanged(*option);
                }
            }
        }
    }
    m_value = value;
    owner().widgetChanged(*this);
}

} // namespace runtime
