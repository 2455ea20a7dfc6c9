// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The controls a window owns as plain data: pictures, shapes, labels and the widgets the user works with.
#pragma once

#include "FormEvents.h"
#include "Picture.h"
#include "PictureLoad.h"

#include <QColor>
#include <QString>
#include <functional>

namespace runtime {

class Frame;

// A rectangle in twips, single precision as the game keeps its positions.
struct RectTwips
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
};

struct FontSpec
{
    QString family;       // empty: the toolkit's default font
    double pointSize = 0; // 0: the default size
    int weight = 400;
    bool italic = false;
    bool underline = false;
};

enum class Align { Left, Centre, Right };

class Control
{
public:
    enum class Kind { Image, Shape, Label, TextBox, OptionButton, Frame, CommandButton };

    Control(FormEvents &owner, Kind kind, QString name, RectTwips rect);
    virtual ~Control() = default;
    Control(const Control &) = delete;
    Control &operator=(const Control &) = delete;

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    Form &form() const { return m_owner.form(); }

    float Left() const { return m_rect.left; }
    float Top() const { return m_rect.top; }
    float Width() const { return m_rect.width; }
    float Height() const { return m_rect.height; }
    bool Visible() const { return m_visible; }
    void setLeft(float left);
    void setTop(float top);
    void setVisible(bool visible);

    const RectTwips &rect() const { return m_rect; }
    // The frame that holds this control, whose corner its position is measured from; null for the window.
    Frame *container() const { return m_container; }
    void setContainer(Frame *frame) { m_container = frame; }
    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index) { m_tabIndex = index; }
    // Whether the control can hold the keyboard focus (labels, images and shapes cannot).
    virtual bool takesFocus() const { return false; }
    // A fixed control is never moved, shown, hidden or given another picture: the view may compose it once.
    bool isFixed() const { return m_fixed; }
    void setFixed(bool fixed) { m_fixed = fixed; }

protected:
    // The window that owns the control, as the control speaks to it.
    FormEvents &owner() const { return m_owner; }
    // Marks the old and new place for drawing when something visible changed.
    void changed(const RectTwips &before);
    void changed() { changed(m_rect); }
    void setSize(float width, float height);

private:
    // Moves one edge (left or top) to a new value; the same value is no change.
    void moveEdge(float RectTwips::*edge, float value);

    FormEvents &m_owner;
    Kind m_kind;
    QString m_name;
    RectTwips m_rect;
    bool m_visible = true;
    Frame *m_container = nullptr;
    int m_tabIndex = -1;
    bool m_fixed = false;
};

class Image : public Control
{
public:
    Image(FormEvents &owner, QString name, float left, float top, Picture picture, bool stretch = false,
          float width = -1, float height = -1);

    // With Stretch off the control takes the picture's own size and keeps its corner; with Stretch on it keeps
    // its size and the picture is scaled to fill it. A null picture leaves the control as it is.
    void setPicture(const Picture &picture);
    // The picture of a load shows when it is read, as an event of the window: not once the window is unloaded,
    // and not once a later picture or load has been given to the control (the later one wins).
    void setPicture(const PictureLoad &load);
    const Picture &picture() const { return m_picture; }
    bool Stretch() const { return m_stretch; }
    // Whether a load given to the control has not been delivered yet.
    bool isLoading() const { return m_pending != nullptr; }

private:
    void showPicture(const Picture &picture);

    Picture m_picture;
    bool m_stretch;
    std::shared_ptr<PictureLoad::State> m_pending;
};

class Shape : public Control
{
public:
    enum class Outline { Rectangle, Circle };
    struct Look
    {
        Outline outline = Outline::Rectangle;
        int borderWidth = 1;
        QColor backColor;
        QColor borderColor;
    };

    Shape(FormEvents &owner, QString name, RectTwips rect, Look look, bool visible);
    const Look &look() const { return m_look; }

private:
    Look m_look;
};

class Label : public Control
{
public:
    struct Look
    {
        QColor foreColor;
        QColor backColor;       // ignored when transparent
        bool transparent = false;
        Align align = Align::Left;
        bool wordWrap = true;
        FontSpec font;
    };

    Label(FormEvents &owner, QString name, RectTwips rect, QString caption, Look look, bool visible = true,
          bool enabled = true);

    const QString &Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const Look &look() const { return m_look; }

private:
    QString m_caption;
    Look m_look;
    bool m_enabled;
};

class TextBox : public Control
{
public:
    TextBox(FormEvents &owner, QString name, RectTwips rect, int tabIndex);

    const QString &Text() const { return m_text; }
    // Change runs on every real change of the text, by the user or by code; writing the same text is no change.
    void setText(const QString &text);
    std::function<void()> Change;
    bool takesFocus() const override { return true; }

private:
    QString m_text;
};

class CommandButton : public Control
{
public:
    struct Look
    {
        bool graphical = false;
        QColor backColor;
        Picture picture;
        FontSpec font;
        QString accessibleName;
    };

    CommandButton(FormEvents &owner, QString name, RectTwips rect, QString caption, Look look, int tabIndex);

    const QString &Caption() const { return m_caption; }
    const Look &look() const { return m_look; }
    std::function<void()> Click;
    bool takesFocus() const override { return true; }

private:
    QString m_caption;
    Look m_look;
};

class Frame : public Control
{
public:
    Frame(FormEvents &owner, QString name, RectTwips rect, QString caption, QColor foreColor, int tabIndex);
    const QString &Caption() const { return m_caption; }
    QColor foreColor() const { return m_foreColor; }

private:
    QString m_caption;
    QColor m_foreColor;
};

class OptionButton : public Control
{
public:
    OptionButton(FormEvents &owner, QString name, Frame &frame, RectTwips rect, QString caption, QColor foreColor,
                 int tabIndex);

    bool Value() const { return m_value; }
    // Selecting one option clears the others in the same frame.
    void setValue(bool value);
    const QString &Caption() const { return m_caption; }
    QColor foreColor() const { return m_foreColor; }
    bool takesFocus() const override { return true; }

private:
    QString m_caption;
    QColor m_foreColor;
    bool m_value = false;
};

} // namespace runtime
