// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A picture file of any content through the real loader: shared by the libFuzzer target and the corpus replay.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzzing {

// Writes the bytes as boom.gif in a private folder and loads it; aborts with a message on standard error unless the
// result is a null picture or a picture within the bounds, and the load's work (bytes read and walked, codes and
// pixels counted, bytes decoded, and what Qt's reader steps through for them) within what its picture allows.
void checkPictureFile(const std::uint8_t *data, std::size_t size);

} // namespace fuzzing
