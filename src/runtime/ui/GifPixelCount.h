// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How many pixels a GIF frame's LZW data makes its decoder step through, counted without making them.
#pragma once

#include <QtGlobal>

#include <array>

namespace ui {

// Follows the codes as Qt's GIF decoder does (the same table, the same clears, the same refusals of a broken chain)
// and counts the pixels each code stands for, whether or not they fall inside the frame: Qt steps through them all,
// so a few bytes of long codes can cost it billions of steps. Counting stops once it passes the limit, so a count
// costs at most about limit steps whatever the data.
class GifPixelCount
{
public:
    GifPixelCount(int minimumCodeSize, qint64 limit);

    // One byte of the frame's data, in order, sub-block lengths left out.
    void feed(uchar byte);
    // More pixels than the limit: the decoder must not see this frame.
    bool overLimit() const { return m_pixels > m_limit; }

private:
    void code(int code);
    // The length of the string a code stands for, by its chain in the table; 0 where the decoder gives up.
    int stringLength(int code) const;

    static constexpr int maxBits = 12;
    std::array<qint16, 1 << maxBits> m_parent{};
    qint64 m_limit;
    qint64 m_pixels = 0;
    quint32 m_accumulator = 0;
    int m_bits = 0;
    int m_minimumCodeSize;
    int m_codeSize;
    int m_clear;
    int m_nextCode;
    int m_growAt;
    int m_previous = 0;
    bool m_needFirst = true;
    bool m_done;
};

} // namespace ui
