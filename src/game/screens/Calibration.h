// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The counting loop whose run time the options window measures.
#pragma once

#include "runtime/Services.h"

namespace screens {

inline constexpr double calibrationBound = 1'000'000;

// A double counter from 1, compared with the bound before each step and raised by 1 until it is greater:
// 1,000,000 additions. The counter lives in memory at every step, so an optimising build can neither fold nor
// shorten the loop; the function is never inlined, so its code can be checked on its own. Returns 1,000,001.
[[gnu::noinline]] double runCalibrationLoop();

// The real loop, as the program's counting loop service.
class CalibrationLoop : public runtime::CountingLoop
{
public:
    void run() override;
};

} // namespace screens
