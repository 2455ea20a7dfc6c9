// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The network battle's messages read from any bytes: shared by the libFuzzer target and the corpus replay that runs
// in ctest.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Reads the bytes as a message; aborts with a message on standard error when any rule is broken.
void checkWireMessage(const std::uint8_t *data, std::size_t size);

} // namespace fuzzing
