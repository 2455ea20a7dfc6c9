// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's picture loader: every file read and decoded on a thread of its own, the picture handed back on the
// window thread.
#pragma once

#include "Files.h"
#include "Services.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace runtime {

// A read may take as long as the file system takes, for ever included: the window thread never waits for it, and a
// read that has not ended by slowAfter gets one line on standard error naming the file (its picture still shows if
// it comes). The threads are detached: the program ends while a read hangs, and a read that ends after the loader is
// gone decodes nothing and delivers nothing.
class ThreadedPictureLoader : public PictureLoader
{
public:
    // What runs on the reading thread: it may block, and it touches nothing but its own copies.
    using Reader = std::function<PictureFileRead(const QString &fileName)>;

    explicit ThreadedPictureLoader(const FilePictureLoader &files,
                                   std::chrono::milliseconds slowAfter = std::chrono::seconds(1));
    ThreadedPictureLoader(Reader reader, std::chrono::milliseconds slowAfter);
    ~ThreadedPictureLoader() override;
    ThreadedPictureLoader(const ThreadedPictureLoader &) = delete;
    ThreadedPictureLoader &operator=(const ThreadedPictureLoader &) = delete;

    void load(const QString &fileName, Delivery done) override;
    // Loads asked for whose picture has not been delivered yet.
    int readsUnderWay() const { return int(m_underWay.size()); }

    // What the reading threads share with the window thread; outlives the loader while a read is under way.
    struct Shared;

private:
    struct UnderWay
    {
        Delivery done;
        std::unique_ptr<QTimer> slowLine;
    };
    void deliver(std::uint64_t id, const Picture &picture);

    Reader m_reader;
    std::chrono::milliseconds m_slowAfter;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<QObject> m_receiver; // on the window thread: the pictures come to it as queued calls
    std::map<std::uint64_t, UnderWay> m_underWay;
    std::uint64_t m_nextId = 0;
};

} // namespace runtime
