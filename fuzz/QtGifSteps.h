// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What Qt's GIF reader steps through to read the first frame of the given bytes, followed byte by byte as it reads
// them: the fuzz target's measure of the decoder's work, kept apart from the loader's own count.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>

namespace fuzzing {

struct QtGifSteps
{
    qint64 bytes = 0;  // bytes read up to the end of the first frame, or to where the reader gave up
    qint64 codes = 0;  // LZW codes of that frame read, clear and end codes too
    qint64 pixels = 0; // pixels pushed for them, inside the frame or not, up to where the reader gave up
    bool frame = false; // the first frame's data was begun
};

// Slow and literal: one state a byte, and each code's string walked through the table link by link, as the reader
// does, with its refusals (a code beyond the table, a link to itself, a string of 8192).
QtGifSteps qtGifSteps(QByteArrayView gif);

} // namespace fuzzing
