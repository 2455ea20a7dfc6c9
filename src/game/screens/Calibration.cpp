// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The counting loop.
#include "Calibration.h"

namespace screens {

double runCalibrationLoop()
{
    // volatile: every comparison reads and every addition writes the counter, as the measurement needs.
    volatile double counter = 1;
    while (counter <= calibrationBound)
        counter = counter + 1;
    return counter;
}

void CalibrationLoop::run()
{
    runCalibrationLoop();
}

} // namespace screens
