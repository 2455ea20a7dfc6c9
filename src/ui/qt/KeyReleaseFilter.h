// Key releases turned into key-ups, with the X server's auto-repeat pairs filtered out.
#pragma once

#include <QHash>
#include <vector>

namespace ui {

// Turns key releases into key-up events, letting through one release per real press: the X server's auto-repeat
// sends release and press pairs with one timestamp, and Qt cannot flag a release whose press is not queued yet.
class KeyReleaseFilter
{
public:
    // A press: a held release of the same key with the same timestamp was auto-repeat and is dropped.
    void press(int key, quint64 timestamp);
    // A release not flagged as auto-repeat is held until the grace time ends or a press of another timestamp.
    void release(int key, quint64 timestamp, int keyCode, int shift);
    // The grace time is over: every held release is real.
    void expire();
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
    QHash<int, Held> m_held;
    std::vector<KeyUp> m_confirmed;
};

} // namespace ui
