// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The speed text's way to a timer interval, checked against an independent reading: shared by the libFuzzer
// target and the corpus replay that runs in ctest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Reads the bytes as the text in the speed box and follows it to a ticking timer; aborts with a message on
// standard error when any rule is broken.
void checkSpeedText(const std::uint8_t *data, std::size_t size);

} // namespace fuzzing
