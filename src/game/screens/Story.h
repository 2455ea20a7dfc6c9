// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The story window that opens the game: three pages of background, Play and Exit.
#pragma once

#include "runtime/Form.h"

#include <deque>

namespace screens {

class Form4 : public runtime::Form
{
public:
    explicit Form4(runtime::Program &program);

    static const QString page1;
    static const QString page2;
    static const QString page3;

    void Form_Load() override;
    void Timer1_Timer();
    void Timer2_Timer();
    void Command1_Click();
    void cmdExit_Click();

    // Front to back.
    runtime::Timer Timer2;
    runtime::Timer Timer1;
    runtime::CommandButton cmdExit;
    runtime::CommandButton Command1;
    runtime::Label txtStory;
    runtime::Label lblMelzin;
    runtime::Label lblTorvak;
    runtime::Image Image6;
    runtime::Image Image5;
    std::deque<runtime::Image> Image4; // indices 0 to 5
    runtime::Image Image3;
    runtime::Image Image2;
    runtime::Image Image1;
    runtime::Label lblHead;
};

} // namespace screens
