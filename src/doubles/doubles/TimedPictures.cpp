// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A picture loader in virtual time.
#include "TimedPictures.h"

namespace doubles {

void TimedPictureLoader::load(const QString &fileName, Delivery done)
{
    const runtime::Picture picture = m_source(fileName);
    const std::int64_t ms = m_readTimes.value(fileName, 0);
    if (ms == 0) {
        done(picture);
        return;
    }
    ++m_underWay;
    if (ms == never) {
        m_neverDelivered.push_back(std::move(done));
        return;
    }
    m_clock.callAt(m_clock.now() + ms * 1'000'000, [this, done = std::move(done), picture] {
        --m_underWay;
        done(picture);
    });
}

} // namespace doubles
