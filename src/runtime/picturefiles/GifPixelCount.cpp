// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The LZW code table of a GIF frame, kept as its decoder keeps it, with lengths in place of strings.
#include "GifPixelCount.h"

#include <algorithm>

namespace picturefiles {

GifPixelCount::GifPixelCount(int minimumCodeSize, qint64 limit)
    : m_limit(limit), m_minimumCodeSize(minimumCodeSize), m_clear(1 << std::min(minimumCodeSize, maxBits))
{
    m_state.codeSize = minimumCodeSize + 1;
    m_state.nextCode = m_clear + 2;
    m_state.growAt = 2 * m_clear;
}

void GifPixelCount::feed(const uchar *data, qsizetype size)
{
    // The limit is looked at once a sub-block: the count goes past it by at most one sub-block of codes.
    if (overLimit())
        return;
    State s = m_state;
    for (qsizetype at = 0; at < size && !s.ended; ++at) {
        s.accumulator |= quint32(data[at]) << s.bits;
        for (s.bits += 8; s.bits >= s.codeSize && !s.ended;) {
            const int value = int(s.accumulator & ((1u << s.codeSize) - 1));
            s.accumulator >>= s.codeSize;
            s.bits -= s.codeSize;
            code(s, value);
        }
    }
    m_state = s;
}

void GifPixelCount::code(State &s, int value)
{
    ++s.codes;
    if (value == m_clear) {
        if (!s.needFirst) {
            s.codeSize = m_minimumCodeSize + 1;
            s.growAt = 2 * m_clear;
            s.nextCode = m_clear + 2;
        }
        s.needFirst = true;
    } else if (value == m_clear + 1) {
        s.ended = true;
    } else if (s.needFirst) {
        s.previous = value;
        s.needFirst = false;
        ++s.pixels;
    } else {
        // A code not yet in the table stands for the previous string and one more pixel; so does the new entry.
        const int entry = std::min(stringLength(s, s.previous) + 1, longestString);
        s.pixels += value >= s.nextCode ? entry : stringLength(s, value);
        if (s.nextCode < (1 << maxBits)) {
            m_length[size_t(s.nextCode)] = qint16(entry);
            if (++s.nextCode >= s.growAt && s.growAt < (1 << maxBits)) {
                s.growAt *= 2;
                ++s.codeSize;
            }
        }
        s.previous = value;
    }
}

int GifPixelCount::stringLength(const State &s, int value) const
{
    if (value < m_clear)
        return 1;
    if (value >= m_clear + 2 && value < s.nextCode)
        return m_length[size_t(value)];
    return longestString;
}

} // namespace picturefiles
