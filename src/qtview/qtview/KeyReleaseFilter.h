// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Key releases turned into key-ups, with the X server's auto-repeat pairs filtered out.
#pragma once

#include "X11AutoRepeat.h"

#include <QHash>
#include <vector>

namespace qtview {

// Turns key releases into key-up events, letting through one release per real press. Where the X server repeats a
// held key as release and press pairs with one timestamp, Qt cannot flag a release whose press is not queued yet, so
// a release is held until it shows itself real. Where the repeats are presses only, or Qt flags them, a release it
// did not flag is real at once.
class KeyReleaseFilter
{
public:
    explicit KeyReleaseFilter(KeyRepeats repeats);
    // A press: a held release of the same key with the same timestamp was auto-repeat and is dropped.
    void press(int key, quint64 timestamp);
    // A release: with release and press pairs held until the grace time ends or a press of another timestamp,
    // otherwise real at once. Qt flags a release as auto-repeat when a press of the same key with the same timestamp
    // waits behind it; that is a repeat, except where the X server repeats with presses only: its releases are all
    // real, and such a release is a tap as quick as the clock's millisecond. False for a release dropped at once.
    bool release(int key, quint64 timestamp, int keyCode, int shift, bool flagged = false);
    // The grace time is over: every held release is real.
    void expire();
    // A modal box has taken the keyboard: the held releases are forgotten.
    void drop() { m_held.clear(); }
    struct KeyUp
    {
        int keyCode;
        int shift;
    };
    // The key-ups found real so far, in order.
    std::vector<KeyUp> takeConfirmed();
    bool holding() const { return !m_held.isEmpty(); }

private:
    struct Held
    {
        quint64 timestamp;
        KeyUp keyUp;
    };
    KeyRepeats m_repeats;
    QHash<int, Held> m_held;
    std::vector<KeyUp> m_confirmed;
};

} // namespace qtview
