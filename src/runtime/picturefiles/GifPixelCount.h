// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How many codes a GIF frame's LZW data holds and how many pixels they make its decoder step through, counted
// without making them.
#pragma once

#include <QtGlobal>

#include <array>

namespace picturefiles {

// Reads the codes as Qt's GIF decoder does (the same code sizes, the same table, the same clears) and counts every
// code, clear and end codes included, and the pixels each code stands for, whether or not they fall inside the
// frame: Qt steps through them all. A code costs the count a few operations: each table entry keeps its string's
// length. Where Qt's chain would leave the table (a code beyond it taken as a previous code), the count takes the
// most Qt can push before it gives up, so the count is never below Qt's steps. Counting stops at the end code, or at
// the end of the sub-block in which the codes or the pixels pass the limit.
class GifPixelCount
{
public:
    GifPixelCount(int minimumCodeSize, qint64 limit);

    // One sub-block of the frame's data, in order, its length left out.
    void feed(const uchar *data, qsizetype size);
    // More codes or more pixels than the limit: the decoder must not see this frame.
    bool overLimit() const { return m_state.pixels > m_limit || m_state.codes > m_limit; }
    // The end code was read: the decoder reads no further codes.
    bool ended() const { return m_state.ended; }
    bool done() const { return ended() || overLimit(); }
    qint64 codes() const { return m_state.codes; }
    qint64 pixels() const { return m_state.pixels; }

    // The most pixels Qt pushes for one code before it gives up on a chain: 8192, and the one a new code adds.
    static constexpr int longestString = 8193;

private:
    static constexpr int maxBits = 12;

    // What changes code by code, copied in and out of a sub-block so it stays in registers.
    struct State
    {
        qint64 codes = 0;
        qint64 pixels = 0;
        quint32 accumulator = 0;
        int bits = 0;
        int codeSize;
        int nextCode;
        int growAt;
        int previous = 0;
        bool needFirst = true;
        bool ended = false;
    };

    inline void code(State &s, int value);
    // The length of the string a code stands for; longestString for a code that is not in the table.
    inline int stringLength(const State &s, int value) const;

    std::array<qint16, 1 << maxBits> m_length{};
    qint64 m_limit;
    int m_minimumCodeSize;
    int m_clear;
    State m_state;
};

} // namespace picturefiles
