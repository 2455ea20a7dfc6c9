// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt's GIF reader's walk to the end of its first frame, its states and its LZW table, counted instead of drawn.
#include "QtGifSteps.h"

#include <array>
#include <optional>

namespace fuzzing {

namespace {

// The first frame's codes, its table of parents and its stack of pushes, as the reader keeps them.
class Lzw
{
public:
    explicit Lzw(int minimumCodeSize)
        : m_minimum(minimumCodeSize), m_clear(1 << minimumCodeSize), m_codeSize(minimumCodeSize + 1),
          m_maxCode(m_clear + 2), m_maxCodeSize(2 * m_clear)
    {
    }

    // One data byte; false once the reader has given up on the frame.
    bool feed(uchar byte, QtGifSteps &steps)
    {
        if (m_ended)
            return true; // past the end code the reader only counts the bytes
        m_accumulator |= quint32(byte) << m_bits;
        for (m_bits += 8; m_bits >= m_codeSize && !m_ended;) {
            const int value = int(m_accumulator & ((1u << m_codeSize) - 1));
            m_accumulator >>= m_codeSize;
            m_bits -= m_codeSize;
            ++steps.codes;
            if (!code(value, steps))
                return false;
        }
        return true;
    }

private:
    bool code(int value, QtGifSteps &steps)
    {
        if (value == m_clear) {
            if (!m_needFirst) {
                m_codeSize = m_minimum + 1;
                m_maxCodeSize = 2 * m_clear;
                m_maxCode = m_clear + 2;
            }
            m_needFirst = true;
        } else if (value == m_clear + 1) {
            m_ended = true;
        } else if (m_needFirst) {
            m_old = value;
            m_needFirst = false;
            ++steps.pixels;
        } else {
            return string(value, steps);
        }
        return true;
    }

    // Pushes the string of a code, link by link, then adds the table entry.
    bool string(int value, QtGifSteps &steps)
    {
        const int incoming = value;
        int pushed = 0;
        if (value >= m_maxCode) { // not in the table yet: the previous string and its first pixel
            ++pushed;
            value = m_old;
        }
        bool kept = true;
        for (; value >= m_clear + 2; value = m_parent[size_t(value)]) {
            if (value >= m_maxCode) {
                kept = false;
                break;
            }
            ++pushed;
            if (value == m_parent[size_t(value)] || pushed >= 8192) {
                kept = false;
                break;
            }
        }
        steps.pixels += kept ? pushed + 1 : pushed;
        if (!kept)
            return false;
        if (m_maxCode < 4096) {
            m_parent[size_t(m_maxCode++)] = m_old;
            if (m_maxCode >= m_maxCodeSize && m_maxCodeSize < 4096) {
                m_maxCodeSize *= 2;
                ++m_codeSize;
            }
        }
        m_old = incoming;
        return true;
    }

    std::array<int, 4096> m_parent{};
    int m_minimum, m_clear, m_codeSize, m_maxCode, m_maxCodeSize;
    int m_old = 0;
    quint32 m_accumulator = 0;
    int m_bits = 0;
    bool m_needFirst = true;
    bool m_ended = false;
};

// The reader's states up to the end of the first frame, one byte at a time.
class Reader
{
public:
    // False where the reader stops: the trailer, a block it refuses, the end of the first frame, a broken chain.
    bool read(uchar ch, QtGifSteps &steps)
    {
        switch (m_state) {
        case State::Header:
            if (++m_count == 6)
                next(State::Screen);
            return true;
        case State::Screen:
            m_hold[m_count++] = ch;
            if (m_count == 7) {
                m_globalColours = m_colours = 2 << (m_hold[4] & 7);
                table(m_hold[4] & 0x80, State::Introducer);
            }
            return true;
        case State::Table:
            if (++m_count == 3 * m_colours)
                next(m_afterTable);
            return true;
        case State::Introducer:
            return introducer(ch);
        case State::Descriptor:
            m_hold[m_count++] = ch;
            if (m_count == 9) {
                m_colours = m_hold[8] & 0x80 ? 2 << (m_hold[8] & 7) : m_globalColours;
                table(m_hold[8] & 0x80, State::CodeSize);
            }
            return true;
        case State::CodeSize:
            if (ch > 12)
                return false;
            m_lzw.emplace(ch);
            next(State::DataLength);
            return true;
        default:
            return blocks(ch, steps);
        }
    }

private:
    enum class State { Header, Screen, Table, Introducer, Descriptor, CodeSize, DataLength, Data, Label, FirstBlock, SkipLength, Skip };

    void next(State state)
    {
        m_state = state;
        m_count = 0;
    }
    void table(bool present, State after)
    {
        m_afterTable = after;
        next(present ? State::Table : after);
    }

    bool introducer(uchar ch)
    {
        if (ch != ',' && ch != '!')
            return false;
        next(ch == ',' ? State::Descriptor : State::Label);
        return true;
    }

    // The frame's data and the extensions' blocks: a length, then that many bytes, to an empty block. The first
    // block of a graphic control or an application extension is read whole by its length, even when that is 0.
    bool blocks(uchar ch, QtGifSteps &steps)
    {
        switch (m_state) {
        case State::DataLength:
            m_expect = ch;
            next(State::Data);
            return ch != 0;
        case State::Data:
            steps.frame = true;
            if (!m_lzw->feed(ch, steps))
                return false;
            if (++m_count == m_expect)
                next(State::DataLength);
            return true;
        case State::Label:
            next(ch == 0xf9 || ch == 0xff ? State::FirstBlock : State::SkipLength);
            return true;
        case State::FirstBlock:
            if (m_count == 0)
                m_expect = ch;
            if (++m_count == m_expect + 1)
                next(State::SkipLength);
            return true;
        case State::SkipLength:
            m_expect = ch;
            next(ch ? State::Skip : State::Introducer);
            return true;
        default: // State::Skip
            if (++m_count == m_expect)
                next(State::SkipLength);
            return true;
        }
    }

    State m_state = State::Header;
    State m_afterTable = State::Introducer;
    std::array<uchar, 16> m_hold{};
    int m_count = 0, m_expect = 0, m_colours = 0, m_globalColours = 0;
    std::optional<Lzw> m_lzw;
};

} // namespace

QtGifSteps qtGifSteps(QByteArrayView gif)
{
    QtGifSteps steps;
    Reader reader;
    for (qsizetype at = 0; at < gif.size(); ++at) {
        steps.bytes = at + 1;
        if (!reader.read(uchar(gif[at]), steps))
            break;
    }
    return steps;
}

} // namespace fuzzing
