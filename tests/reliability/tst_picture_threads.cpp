// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's picture loader never reads on the window thread: the picture comes back on the window thread when its
// read ends, a read still going after the slow time gets one line naming the file, and the loader goes away while a
// read hangs, after which the read's end changes nothing.
#include "runtime/ThreadedPictureLoader.h"
#include "support/GifBytes.h"
#include "support/StderrCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Holds every read until it is opened; shared with the reading threads, so it outlives the test's scope.
struct Gate
{
    void open()
    {
        const std::lock_guard<std::mutex> hold(lock);
        opened = true;
        wake.notify_all();
    }
    void pass()
    {
        std::unique_lock<std::mutex> hold(lock);
        wake.wait(hold, [this] { return opened; });
    }
    std::mutex lock;
    std::condition_variable wake;
    bool opened = false;
};

// A folder with a 40 x 29 boom.gif, read from it behind the gate.
struct GatedFolder
{
    GatedFolder()
    {
        QFile file(QDir(folder.path()).filePath(QStringLiteral("boom.gif")));
        const QByteArray bytes = gifbytes::solidGif({40, 29}, {{40, 29}});
        ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    runtime::ThreadedPictureLoader::Reader reader() const
    {
        return [gate = gate, files = runtime::FilePictureLoader(QStringList{folder.path()})](const QString &name) {
            gate->pass();
            return files.read(name);
        };
    }
    QTemporaryDir folder;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    bool ok = false;
};

struct Delivered
{
    int count = 0;
    QSize size;
    bool onWindowThread = false;
};

runtime::PictureLoader::Delivery into(Delivered &delivered)
{
    return [&delivered](const runtime::Picture &picture) {
        ++delivered.count;
        delivered.size = picture.image().size();
        delivered.onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
}

} // namespace

class TestPictureThreads : public QObject
{
    Q_OBJECT
private slots:
    void pictureComesBackOnTheWindowThread()
    {
        GatedFolder files;
        QVERIFY(files.ok);
        files.gate->open();
        runtime::ThreadedPictureLoader loader(runtime::FilePictureLoader(QStringList{files.folder.path()}));
        Delivered delivered;
        loader.load(QStringLiteral("boom.gif"), into(delivered));
        QCOMPARE(delivered.count, 0); // never within the call: the read is not the window thread's
        QVERIFY(QTest::qWaitFor([&] { return delivered.count > 0; }, 5000));
        QCOMPARE(delivered.count, 1);
        QCOMPARE(delivered.size, QSize(40, 29));
        QVERIFY(delivered.onWindowThread);
        QCOMPARE(loader.readsUnderWay(), 0);
    }

    // The window thread runs on while the read waits; one line names the file at the slow time, and the picture
    // still comes when the read ends.
    void slowReadIsNamedOnceAndStillShows()
    {
        GatedFolder files;
        QVERIFY(files.ok);
        runtime::ThreadedPictureLoader loader(files.reader(), 50ms);
        Delivered delivered;
        StderrCapture capture;
        loader.load(QStringLiteral("boom.gif"), into(delivered));
        QTest::qWait(300);
        QCOMPARE(delivered.count, 0);
        QCOMPARE(loader.readsUnderWay(), 1);
        files.gate->open();
        QVERIFY(QTest::qWaitFor([&] { return delivered.count > 0; }, 5000));
        QTest::qWait(100);
        const QStringList lines = capture.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].startsWith(u"zandrel: picture boom.gif is still being read after 50 ms"), qPrintable(lines[0]));
        QCOMPARE(delivered.size, QSize(40, 29));
    }

    // The loader goes at once while its read hangs (the program can end), and the read's late end, or a picture
    // already on its way when the loader went, delivers nothing.
    void loaderGoesWhileAReadHangs_data()
    {
        QTest::addColumn<bool>("readEndsFirst");
        QTest::newRow("read still waiting") << false;
        QTest::newRow("picture on its way") << true;
    }
    void loaderGoesWhileAReadHangs()
    {
        QFETCH(bool, readEndsFirst);
        GatedFolder files;
        QVERIFY(files.ok);
        Delivered delivered;
        {
            runtime::ThreadedPictureLoader loader(files.reader(), 10s);
            loader.load(QStringLiteral("boom.gif"), into(delivered));
            if (readEndsFirst) {
                files.gate->open();
                QThread::msleep(200); // the thread decodes and posts, but the window thread does not run events
            }
        }
        files.gate->open();
        QTest::qWait(200);
        QCOMPARE(delivered.count, 0);
    }
};

QTEST_GUILESS_MAIN(TestPictureThreads)
#include "tst_picture_threads.moc"
