// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's picture loader, reading on threads of its own.
#include "ThreadedPictureLoader.h"

#include <QMetaObject>
#include <QTimer>
#include <cstdio>
#include <mutex>
#include <thread>

namespace runtime {

// The lock is held while a thread decodes and hands its picture on, and while the loader closes: so nothing a
// thread decodes with, and no receiver it posts to, is freed under it. A thread that waits on the file system holds
// nothing.
struct ThreadedPictureLoader::Shared
{
    std::mutex lock;
    bool closed = false;
};

namespace {

void readAndDecode(const std::shared_ptr<ThreadedPictureLoader::Shared> &shared,
                   const ThreadedPictureLoader::Reader &reader, const QString &fileName,
                   const std::function<void(const Picture &)> &handBack)
{
    const PictureFileRead read = reader(fileName);
    const std::lock_guard<std::mutex> hold(shared->lock);
    if (shared->closed)
        return;
    FilePictureLoader decoder{QStringList{}};
    handBack(decoder.decode(read));
}

} // namespace

ThreadedPictureLoader::ThreadedPictureLoader(const FilePictureLoader &files, std::chrono::milliseconds slowAfter)
    : ThreadedPictureLoader([files](const QString &fileName) { return files.read(fileName); }, slowAfter)
{
}

ThreadedPictureLoader::ThreadedPictureLoader(Reader reader, std::chrono::milliseconds slowAfter)
    : m_reader(std::move(reader)), m_slowAfter(slowAfter), m_shared(std::make_shared<Shared>()),
      m_receiver(std::make_unique<QObject>())
{
}

ThreadedPictureLoader::~ThreadedPictureLoader()
{
    const std::lock_guard<std::mutex> hold(m_shared->lock);
    m_shared->closed = true;
    // Deleting the receiver drops the pictures already posted to it.
    m_receiver.reset();
}

void ThreadedPictureLoader::load(const QString &fileName, Delivery done)
{
    const std::uint64_t id = m_nextId++;
    UnderWay &entry = m_underWay[id];
    entry.done = std::move(done);
    entry.slowLine = std::make_unique<QTimer>();
    entry.slowLine->setSingleShot(true);
    QObject::connect(entry.slowLine.get(), &QTimer::timeout, [fileName, ms = m_slowAfter.count()] {
        std::fprintf(stderr, "zandrel: picture %s is still being read after %lld ms; it shows when the read ends\n",
                     qPrintable(fileName), static_cast<long long>(ms));
    });
    entry.slowLine->start(m_slowAfter);

    QObject *receiver = m_receiver.get();
    auto handBack = [this, receiver, id](const Picture &picture) {
        QMetaObject::invokeMethod(receiver, [this, id, picture] { deliver(id, picture); }, Qt::QueuedConnection);
    };
    std::thread(readAndDecode, m_shared, m_reader, fileName, std::move(handBack)).detach();
}

void ThreadedPictureLoader::deliver(std::uint64_t id, const Picture &picture)
{
    auto it = m_underWay.find(id);
    if (it == m_underWay.end())
        return;
    const Delivery done = std::move(it->second.done);
    m_underWay.erase(it);
    done(picture);
}

} // namespace runtime
