// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The controls hosted as real Qt widgets.
#include "HostedWidgets.h"

#include "Fonts.h"
#include "GraphicalButton.h"
#include "GrooveFrame.h"
#include "runtime/Program.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qtview {

QWidget *hostCommandButton(runtime::CommandButton &button, QWidget *parent, const HostWindow &window, const QFont &font)
{
    const auto &look = button.look();
    QPushButton *b = look.graphical
        ? new GraphicalButton(button.Caption(), look.backColor, look.picture.image(), parent)
        : new QPushButton(button.Caption(), parent);
    b->setFont(toFont(look.font, font));
    if (!look.accessibleName.isEmpty())
        b->setAccessibleName(look.accessibleName);
    b->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(b, &QPushButton::clicked, b, [&window, &button] {
        if (runtime::Program *program = window.attachedProgram())
            program->click(button);
    });
    return b;
}

namespace {

// A text the program writes is shown from its first character with the caret before it, as the game's edit control
// showed it; Qt would leave the caret, and so the view, at its end. What the player types never comes here.
void showProgramText(QLineEdit &e, const QString &text)
{
    e.setText(text);
    e.setCursorPosition(0);
}

} // namespace

QWidget *hostTextBox(runtime::TextBox &box, QWidget *parent, const HostWindow &window)
{
    auto *e = new QLineEdit(parent);
    showProgramText(*e, box.Text());
    QObject::connect(e, &QLineEdit::textEdited, e, [&window, &box](const QString &text) {
        if (runtime::Program *program = window.attachedProgram())
            program->editText(box, text);
    });
    return e;
}

QWidget *hostFrame(runtime::Frame &frame, QWidget *parent)
{
    return new GrooveFrame(frame.Caption(), frame.foreColor(), parent);
}

QWidget *hostOptionButton(runtime::OptionButton &option, QWidget *parent, const HostWindow &window)
{
    auto *r = new QRadioButton(option.Caption(), parent);
    QPalette colours = r->palette();
    colours.setColor(QPalette::WindowText, option.foreColor());
    r->setPalette(colours);
    // Toggled, not clicked: the arrow keys move the choice within the frame without a click.
    QObject::connect(r, &QRadioButton::toggled, r, [&window, &option](bool checked) {
        if (!checked)
            return;
        if (runtime::Program *program = window.attachedProgram())
            program->selectOption(option);
    });
    return r;
}

void syncTextBox(const runtime::TextBox &box, QWidget &widget)
{
    auto &e = static_cast<QLineEdit &>(widget);
    if (e.text() != box.Text())
        showProgramText(e, box.Text());
}

void syncOptionButton(const runtime::OptionButton &option, QWidget &widget)
{
    auto &r = static_cast<QRadioButton &>(widget);
    const bool value = option.Value();
    if (r.isChecked() != value) {
        r.setAutoExclusive(false);
        r.setChecked(value);
        r.setAutoExclusive(true);
    }
}

} // namespace qtview
