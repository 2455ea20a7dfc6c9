// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A picture loader in virtual time, whose reads take as long as the test says.
#pragma once

#include "doubles/VirtualTime.h"
#include "runtime/Services.h"

#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace doubles {

// The picture comes from a source the test gives (the files on disk, or pictures made up), asked at the moment of the
// load; it is delivered after the file's read time in virtual time. A read time of 0, the default, delivers within
// the load, as a file on a local disk comes within the event that asked for it; never keeps the read open for good.
class TimedPictureLoader : public runtime::PictureLoader
{
public:
    using Source = std::function<runtime::Picture(const QString &fileName)>;
    static constexpr std::int64_t never = -1;

    TimedPictureLoader(VirtualScheduler &clock, Source source) : m_clock(clock), m_source(std::move(source)) {}

    void load(const QString &fileName, Delivery done) override;
    // Virtual milliseconds that reading the file takes from now on, or never.
    void setReadTime(const QString &fileName, std::int64_t ms) { m_readTimes[fileName] = ms; }
    // Reads asked for that have not delivered yet (those that never end included).
    int readsUnderWay() const { return m_underWay; }

private:
    VirtualScheduler &m_clock;
    Source m_source;
    QMap<QString, std::int64_t> m_readTimes;
    std::vector<Delivery> m_neverDelivered;
    int m_underWay = 0;
};

} // namespace doubles
