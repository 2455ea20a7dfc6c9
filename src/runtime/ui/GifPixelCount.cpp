// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The LZW code table of a GIF frame, kept as its decoder keeps it, with lengths in place of pixels.
#include "GifPixelCount.h"

#include <algorithm>

namespace ui {

GifPixelCount::GifPixelCount(int minimumCodeSize, qint64 limit)
    : m_limit(limit),
      m_minimumCodeSize(minimumCodeSize),
      m_codeSize(minimumCodeSize + 1),
      m_clear(1 << std::min(minimumCodeSize, maxBits)),
      m_nextCode(m_clear + 2),
      m_growAt(2 * m_clear),
      m_done(minimumCodeSize > maxBits) // the decoder refuses such a frame at once
{
}

void GifPixelCount::feed(uchar byte)
{
    if (m_done)
        return;
    m_accumulator |= quint32(byte) << m_bits;
    m_bits += 8;
    while (!m_done && m_bits >= m_codeSize) {
        const int value = int(m_accumulator & ((1u << m_codeSize) - 1));
        m_accumulator >>= m_codeSize;
        m_bits -= m_codeSize;
        code(value);
    }
}

void GifPixelCount::code(int value)
{
    if (value == m_clear) {
        if (!m_needFirst) {
            m_codeSize = m_minimumCodeSize + 1;
            m_growAt = 2 * m_clear;
            m_nextCode = m_clear + 2;
        }
        m_needFirst = true;
        return;
    }
    if (value == m_clear + 1) { // the end code: the decoder reads no further codes
        m_done = true;
        return;
    }
    if (m_needFirst) {
        m_previous = value;
        m_needFirst = false;
        ++m_pixels;
    } else {
        // A code not yet in the table stands for the previous string and one more pixel.
        const bool notYet = value >= m_nextCode;
        const int length = stringLength(notYet ? m_previous : value);
        if (length == 0) {
            m_done = true;
            return;
        }
        m_pixels += length + (notYet ? 1 : 0);
        if (m_nextCode < (1 << maxBits)) {
            m_parent[size_t(m_nextCode)] = qint16(m_previous);
            if (++m_nextCode >= m_growAt && m_growAt < (1 << maxBits)) {
                m_growAt *= 2;
                ++m_codeSize;
            }
        }
        m_previous = value;
    }
    m_done = m_done || overLimit();
}

int GifPixelCount::stringLength(int value) const
{
    int length = 1;
    for (int at = value; at >= m_clear + 2; at = m_parent[size_t(at)]) {
        // Qt's decoder stops at a code beyond the table, a code that is its own parent, or a string of 8192.
        if (at >= m_nextCode || m_parent[size_t(at)] == at || length >= 2 << maxBits)
            return 0;
        ++length;
    }
    return length;
}

} // namespace ui
