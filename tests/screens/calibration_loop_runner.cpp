// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs the program's counting loop service once, for valgrind to count its steps (check_calibration_loop.cmake).
#include "screens/Calibration.h"

int main()
{
    screens::CalibrationLoop real;
    runtime::CountingLoop &loop = real;
    loop.run();
    return 0;
}
