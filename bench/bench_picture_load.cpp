// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The cost of one picture load for the largest files the loader accepts, for each kind it refuses, and for each
// family of files that cost a decoder the most a file can hold: the worst wall time and processor time of five
// loads, and how far the peak resident size grew. Prints one row a file. Then the slow files: the game's nine
// picture files on a file system whose every open and read takes as long as asked (300 ms unless given; the FUSE
// mirror of the end-to-end tests), each loaded on the calling thread, as the window thread once did, and through the
// program's loader, which reads on a thread of its own: how long the calling thread was held, and when the picture
// came. Prints a row a file:
//   bench_picture_load [SLOW_MS]
#include "support/GifBytes.h"
#include "support/HostileGifs.h"
#include "runtime/Files.h"
#include "runtime/ThreadedPictureLoader.h"
#include "picturefiles/PictureBounds.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

using gifbytes::solidGif;
constexpr qint64 maxBytes = picturefiles::pictureBounds::maxFileBytes;

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

qint64 statusKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Nanoseconds this thread has waited on a run queue for a processor while it could run: what of a load's wall time
// went to other programs on a busy machine.
qint64 waitedForProcessorNs()
{
    QFile schedstat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!schedstat.open(QIODevice::ReadOnly))
        return 0;
    return schedstat.readAll().split(' ').value(1).toLongLong();
}

// Lowers the peak resident size to the present one, so that each file's peak is its own.
void resetPeak()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

QByteArray encoded(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return bytes;
}

// A 256 x 256 progressive JPEG whose last scan is repeated 10000 times.
QByteArray repeatedScansJpeg()
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QByteArray bytes = encoded(image, "jpeg", true);
    const qsizetype lastScan = bytes.lastIndexOf("\xff\xda"), end = bytes.lastIndexOf("\xff\xd9");
    return bytes.left(end) + bytes.mid(lastScan, end - lastScan).repeated(10'000) + bytes.mid(end);
}

// An icon whose entry says 16 x 16, holding a 5000 x 5000 PNG.
QByteArray iconWithLargePng()
{
    QImage image(5000, 5000, QImage::Format_Mono);
    image.fill(0);
    const QByteArray png = encoded(image, "png");
    QByteArray icon("\0\0\1\0\1\0\x10\x10\0\0\1\0\x20\0", 14);
    for (quint32 value : {quint32(png.size()), quint32(22)})
        for (int i = 0; i < 4; ++i)
            icon.append(char(value >> (8 * i) & 0xff));
    return icon + png;
}

struct Kind
{
    const char *name;
    std::function<void(const QString &path)> make;
};

std::function<void(const QString &)> bytes(std::function<QByteArray()> content)
{
    return [content](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content()) < 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    };
}

// Loads the file five times, each after a pause of 20 ms, as the game loads a picture in a timer's event after its
// thread waited for it; prints its size, the outcome and the worst costs, with the time the slowest load waited
// for a processor while other programs ran.
void measure(const Kind &kind, const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("boom.gif"));
    QFile::remove(path);
    kind.make(path);
    runtime::FilePictureLoader loader(QStringList{folder.path()});
    resetPeak();
    const qint64 before = statusKiB("VmHWM:");
    double wallMs = 0, cpuMs = 0, waitedMs = 0;
    QString outcome;
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        const qint64 waitedStart = waitedForProcessorNs();
        const runtime::Picture picture = loader.load(QStringLiteral("boom.gif"));
        cpuMs = std::max(cpuMs, threadCpuMs() - cpuStart);
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (wall > wallMs) {
            wallMs = wall;
            waitedMs = double(waitedForProcessorNs() - waitedStart) / 1e6;
        }
        outcome = picture.isNull() ? QStringLiteral("refused")
                                   : QStringLiteral("%1 x %2").arg(picture.image().width()).arg(picture.image().height());
    }
    const qint64 peak = statusKiB("VmHWM:");
    std::printf("| %s | %lld | %s | %.2f | %.2f | %.2f | %.1f | %.1f |\n", kind.name, qint64(QFileInfo(path).size()),
                qPrintable(outcome), wallMs, waitedMs, cpuMs, (peak - before) / 1024.0, peak / 1024.0);
    std::fflush(stdout);
}

constexpr const char *nine[] = {"msrs.gif",    "msrm.gif", "boom.gif", "TorvakS.gif", "torvak.gif",
                                "tsrs.gif",    "tsrm.gif", "MelzinS.gif", "melzin.gif"};

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The game's nine files seen through the slow mirror at a mount point of our own, for as long as this lives.
class SlowMirror
{
public:
    explicit SlowMirror(int delayMs)
        : m_files(m_root.filePath(QStringLiteral("files"))), m_mount(m_root.filePath(QStringLiteral("mirror")))
    {
        QDir().mkpath(m_files);
        QDir().mkpath(m_mount);
        for (const char *name : nine)
            QFile::copy(QDir(QStringLiteral(ZANDREL_GAME_DIR)).filePath(QString::fromLatin1(name)),
                        QDir(m_files).filePath(QString::fromLatin1(name)));
        // Debian's Python, which holds python3-fusepy.
        m_mirror.setProcessChannelMode(QProcess::ForwardedChannels);
        m_mirror.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(ZANDREL_SLOW_MIRROR), m_files, m_mount, QString::number(delayMs)});
        const auto start = std::chrono::steady_clock::now();
        while (m_mirror.state() != QProcess::NotRunning && msSince(start) < 20'000 && !mounted())
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~SlowMirror()
    {
        QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), m_mount});
        if (!m_mirror.waitForFinished(10'000))
            m_mirror.kill();
        m_mirror.waitForFinished();
    }
    SlowMirror(const SlowMirror &) = delete;
    SlowMirror &operator=(const SlowMirror &) = delete;

    // The mirror answers: a file's name is seen at the mount point, which is empty before.
    bool mounted() const { return QFileInfo::exists(QDir(m_mount).filePath(QStringLiteral("boom.gif"))); }
    QString folder() const { return m_mount; }

private:
    QTemporaryDir m_root;
    QString m_files, m_mount;
    QProcess m_mirror;
};

// Each of the nine files on the slow mirror: loaded on this thread, then through the program's loader, whose picture
// comes to this thread's event loop.
int measureSlowFiles(int delayMs)
{
    SlowMirror mirror(delayMs);
    if (!mirror.mounted()) {
        std::printf("\nThe slow mirror did not mount (it needs /usr/bin/python3 with python3-fusepy, and fuse3).\n");
        return 1;
    }
    std::printf("\n| Game file, every open and read %d ms | Result | Loaded on the window thread: held ms "
                "| Through the program's loader: held ms | picture came after ms |\n|---|---|---|---|---|\n",
                delayMs);
    runtime::FilePictureLoader onThisThread(QStringList{mirror.folder()});
    runtime::ThreadedPictureLoader threaded(runtime::FilePictureLoader(QStringList{mirror.folder()}));
    double worstBefore = 0, worstAfter = 0;
    for (const char *name : nine) {
        const QString fileName = QString::fromLatin1(name);
        auto start = std::chrono::steady_clock::now();
        const runtime::Picture picture = onThisThread.load(fileName);
        const double before = msSince(start);
        bool came = false;
        runtime::Picture delivered;
        start = std::chrono::steady_clock::now();
        threaded.load(fileName, [&](const runtime::Picture &p) {
            came = true;
            delivered = p;
        });
        const double held = msSince(start);
        while (!came && msSince(start) < 60'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double cameAfter = msSince(start);
        const QString result = !came ? QStringLiteral("never came")
                               : delivered.isNull() || picture.isNull()
                                   ? QStringLiteral("refused")
                                   : QStringLiteral("%1 x %2").arg(delivered.image().width()).arg(delivered.image().height());
        worstBefore = std::max(worstBefore, before);
        worstAfter = std::max(worstAfter, held);
        std::printf("| %s | %s | %.1f | %.3f | %.1f |\n", name, qPrintable(result), before, held, cameAfter);
        std::fflush(stdout);
    }
    std::printf("\nThe calling thread held at worst: %.1f ms by a load on it, %.3f ms through the program's loader.\n",
                worstBefore, worstAfter);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    using namespace hostilegifs;
    constexpr qint64 limitCodes = 320 * 240 + 8192; // the codes a 320 x 240 frame may hold
    const Kind kinds[] = {
        // The largest pictures: as many pixels as the bounds let through, at the worst cost per pixel.
        {"valid 320 x 240", bytes([] { return solidGif({320, 240}, {{320, 240}}); })},
        {"320 x 240, one code a pixel", bytes([] { return oneCodePerPixelGif({320, 240}); })},
        {"1024 x 75, one code a pixel", bytes([] { return oneCodePerPixelGif({1024, 75}); })},
        {"320 x 240, one code a pixel, interlaced", bytes([] { return oneCodePerPixelGif({320, 240}, 255, true); })},
        {"320 x 240, one code a pixel, 1-byte sub-blocks", bytes([] { return oneCodePerPixelGif({320, 240}, 1); })},
        {"64 KiB extension of 1-byte sub-blocks, then 320 x 240, one code a pixel",
         bytes([] { return withExtension(oneCodePerPixelGif({320, 240}), '\xff', 65'000, 1); })},
        {"320 x 240, one code a pixel, junk after the trailer to the largest file",
         bytes([] { return junkAfterTrailer(oneCodePerPixelGif({320, 240}), maxBytes); })},
        {"320 x 240 frame of clear codes, code size 0, as many as its pixels allow",
         bytes([] { return clearCodesGif({320, 240}, 0, maxBytes, 255, limitCodes); })},
        {"320 x 240, a clear code before every 2 codes", bytes([] { return uncompressedGif({320, 240}, 2); })},
        {"valid 512 x 512", bytes([] { return solidGif({512, 512}, {{512, 512}}); })},
        {"512 x 512, one code a pixel", bytes([] { return oneCodePerPixelGif({512, 512}); })},
        {"valid 1024 x 1024", bytes([] { return solidGif({1024, 1024}, {{1024, 1024}}); })},
        {"1024 x 1024, one code a pixel", bytes([] { return gifbytes::oneCodePerPixelGif({1024, 1024}); })},
        // Files as large as the loader reads, each family filling it with what costs the most.
        {"largest file: one 40 x 29 frame then empty frames", bytes([] { return gifbytes::emptyFramesGif(maxBytes); })},
        {"largest file: 40 x 29 frame of clear codes, code size 0", bytes([] { return clearCodesGif({40, 29}, 0, maxBytes); })},
        {"largest file: 40 x 29 frame of clear codes, code size 1", bytes([] { return clearCodesGif({40, 29}, 1, maxBytes); })},
        {"largest file: 40 x 29 frame of clear codes, code size 12",
         bytes([] { return clearCodesGif({40, 29}, 12, maxBytes); })},
        {"largest file: 40 x 29 frame of clear codes, code size 0, 1-byte sub-blocks",
         bytes([] { return clearCodesGif({40, 29}, 0, maxBytes, 1); })},
        {"largest file: 320 x 240 frame of clear codes, code size 0",
         bytes([] { return clearCodesGif({320, 240}, 0, maxBytes); })},
        {"largest file: junk after the trailer, no frame", bytes([] { return junkAfterTrailerGif(maxBytes); })},
        {"largest file: a comment, then a 40 x 29 frame", bytes([] { return giantExtensionGif('\xfe', maxBytes); })},
        {"largest file: an application extension of 1-byte sub-blocks, then a 40 x 29 frame",
         bytes([] { return giantExtensionGif('\xff', maxBytes, 1); })},
        {"largest file: 40 x 29 frame, data after its end code", bytes([] { return dataAfterEndCodeGif(maxBytes); })},
        {"largest file: 320 x 240, 4000-pixel codes",
         bytes([] { return gifbytes::longCodesGif({320, 240}, maxBytes / 256 * 254); })},
        {"8 MiB: 40 x 29 frame of clear codes, code size 0", bytes([] { return clearCodesGif({40, 29}, 0, 8 << 20); })},
        // Files refused for what they are.
        {"screen 0 x 0, 1024 x 480 frame at x 65535", bytes([] { return solidGif({0, 0}, {{1024, 480, 65535, 0}}); })},
        {"valid 4096 x 4096", bytes([] { return solidGif({4096, 4096}, {{4096, 4096}}); })},
        {"frame 30000 x 30000", bytes([] { return solidGif({10, 10}, {{30000, 30000}}); })},
        {"GIF89b, 5792 x 5792", bytes([] { return solidGif({64, 64}, {{64, 64}}).replace(0, 6, "GIF89b"); })},
        {"icon holding a 5000 x 5000 PNG", bytes(iconWithLargePng)},
        {"progressive JPEG, last scan 10000 times", bytes(repeatedScansJpeg)},
        {"9 MiB GIF", bytes([] { return gifbytes::emptyFramesGif(9 << 20); })},
        {"FIFO", [](const QString &path) { mkfifo(QFile::encodeName(path).constData(), 0644); }},
        {"link to /proc/kmsg", [](const QString &path) { QFile::link(QStringLiteral("/proc/kmsg"), path); }},
    };
    // The GIF reader's plugin is loaded once, as the game's own pictures load it at start.
    runtime::FilePictureLoader(QStringList{QStringLiteral(ZANDREL_GAME_DIR)}).load(QStringLiteral("boom.gif"));
    std::printf("| File under a picture name | Bytes | Result | Wall ms (worst of 5) | of it waiting for a CPU "
                "| CPU ms (worst of 5) | Peak grew MiB | Peak MiB |\n|---|---|---|---|---|---|---|---|\n");
    for (const Kind &kind : kinds)
        measure(kind, folder);
    return measureSlowFiles(argc > 1 ? std::atoi(argv[1]) : 300);
}
