// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Key releases turned into key-ups.
#include "KeyReleaseFilter.h"

#include <utility>

namespace qtview {

KeyReleaseFilter::KeyReleaseFilter(KeyRepeats repeats) : m_repeats(repeats) {}

void KeyReleaseFilter::press(int key, quint64 timestamp)
{
    auto it = m_held.find(key);
    // Only release() in ReleasePressPairs mode fills m_held, so in the other modes a press ends
    // here.
    if (it == m_held.end())
        return;
    if (it->timestamp != timestamp)
        m_confirmed.push_back(it->keyUp); // a new press after a real release
    m_held.erase(it);
}

bool KeyReleaseFilter::release(int key, quint64 timestamp, int keyCode, int shift, bool flagged)
{
    if (flagged && m_repeats != KeyRepeats::PressesOnly)
        return false;
    if (m_repeats != KeyRepeats::ReleasePressPairs) {
        m_confirmed.push_back({keyCode, shift});
        return true;
    }
    // A second release with no press between confirms the first one here, because the insert below
    // replaces the entry and its key-up would be lost.
    if (auto it = m_held.find(key); it != m_held.end())
        m_confirmed.push_back(it->keyUp);
    m_held.insert(key, {timestamp, {keyCode, shift}});
    return true;
}

void KeyReleaseFilter::expire()
{
    // QHash keeps no order, so when several keys are held their key-ups are confirmed in an
    // arbitrary one.
    for (const Held &held : std::as_const(m_held))
        m_confirmed.push_back(held.keyUp);
    m_held.clear();
}

std::vector<KeyReleaseFilter::KeyUp> KeyReleaseFilter::takeConfirmed()
{
    // The exchange empties the member, so each key-up is handed out once.
    return std::exchange(m_confirmed, {});
}

} // namespace qtview
