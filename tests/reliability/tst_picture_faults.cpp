// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Each of the nine picture files, replaced in turn by something that is not it (nothing, an empty file, a cut-off
// GIF, noise, another format under the GIF name, a GIF that claims a huge size, a folder, a FIFO, a file that may
// not be read), never stops a victory sequence: both windows play to their closing text with the real loader, a
// file that cannot be used costs one line on standard error per load and nothing more, and no claimed size is
// ever allocated beyond the decode limit. A file larger than any picture of the game (a GIF frame far beyond its
// screen, a valid 4096 x 4096 GIF, a bitmap that claims as much) is refused from its headers in milliseconds.
#include "support/GameFixture.h"
#include "support/GifBytes.h"
#include "support/HostileGifs.h"
#include "support/StderrCapture.h"
#include "picturefiles/PictureBounds.h"
#include "victory/VictoryForms.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Under AddressSanitizer a load's time and memory are the sanitizer's as much as the game's: its checks slow every
// step, and it holds freed buffers (three reads of the largest file) in quarantine. The release build's run holds
// the bounds; the sanitizer's run holds the refusals and the memory safety.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

using gifbytes::solidGif;

enum class Fault {
    Missing, Empty, Truncated, Noise, Png, Bmp, HugeGif, LargeGif, HugeFrameGif, HugeValidGif, Folder, Fifo, Unreadable,
    RepeatedScansJpeg, FarFrameGif, OffScreenFrameGif, Gif89b, IconWithPng, EmptyFramesGif, KernelLogLink, BrokenLink,
    LinkLoop, LongCodesGif, ClearCodesGif, DataAfterEndCodeGif
};

const QStringList nineFiles{"msrs.gif", "msrm.gif", "boom.gif", "TorvakS.gif", "torvak.gif",
                            "tsrs.gif", "tsrm.gif", "MelzinS.gif", "melzin.gif"};

// A GIF89a whose screen and image both claim width x height, with a two-colour table and only a few bytes of
// picture data, cut off before the trailer.
QByteArray claimingGif(quint16 width, quint16 height)
{
    QByteArray gif("GIF89a");
    auto put16 = [&gif](quint16 v) { gif.append(char(v & 0xff)).append(char(v >> 8)); };
    put16(width);
    put16(height);
    gif.append(char(0x80)).append('\0').append('\0');     // global table of 2 colours
    gif.append("\x00\x00\x00\xff\xff\xff", 6);
    gif.append(',');
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    gif.append('\0').append('\x02');                       // no local table; LZW minimum code size 2
    gif.append("\x04\x84\x8f\xa9\xcb", 5);                 // one data block, far too short
    return gif;
}

QByteArray encoded(const char *format)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A bitmap header that claims width x height over the few pixels of a small one.
QByteArray claimingBmp(qint32 width, qint32 height)
{
    QByteArray bmp = encoded("BMP");
    for (const auto &[offset, value] : {std::pair{18, width}, std::pair{22, height}})
        for (int i = 0; i < 4; ++i)
            bmp[offset + i] = char(value >> (8 * i) & 0xff);
    return bmp;
}

// A frame of 65535 x 16 on a screen of 0 x 0 behind a graphic control extension whose first block says 0: the
// decoder reads the byte after it as the length of another block, so a walk that took the 0 for the end of the
// extension would stop there and never see the frame.
QByteArray frameBehindEmptyControlBlock()
{
    return solidGif({0, 0}, {{65535, 16}}).insert(19, QByteArray("!\xf9\x00\x00", 4));
}

void put32(QByteArray &bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.append(char(value >> (8 * i) & 0xff));
}

// A progressive JPEG whose last scan is repeated: each repeat costs its decoder another pass over the picture.
QByteArray repeatedScansJpeg(int repeats)
{
    QImage image(256, 256, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image))
        return {};
    const qsizetype lastScan = bytes.lastIndexOf("\xff\xda"), end = bytes.lastIndexOf("\xff\xd9");
    return bytes.left(end) + bytes.mid(lastScan, end - lastScan).repeated(repeats) + bytes.mid(end);
}

// An icon file whose one entry says 16 x 16 but holds a PNG of width x height.
QByteArray iconWithPng(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray icon("\0\0\1\0\1\0", 6);         // reserved, an icon, one entry
    icon.append("\x10\x10\0\0\1\0\x20\0", 8);   // 16 x 16, no palette, one plane, 32 bits
    put32(icon, quint32(png.size()));
    put32(icon, 22);                               // where the data starts: after the header and the entry
    return icon + png;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The peak resident size since the last reset, so that one row's peak never hides the next row's.
qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Lowers the peak to the present resident size (Linux 4.0 on); false where that is not allowed.
bool resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestPictureFaults : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Warm up the image readers once, so their first use does not count against a row's memory.
        QImage(QDir(QStringLiteral(ZANDREL_GAME_DIR)).filePath(QStringLiteral("boom.gif")));
    }

    void sequencesPlayToTheEnd_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("reason"); // what the one line says after the name; empty when the file loads
        struct Row
        {
            const char *name;
            Fault fault;
            QString reason; // "*" for a reason that depends on the machine
        };
        const Row faults[] = {
            {"missing", Fault::Missing, "no such file"},
            {"empty", Fault::Empty, "not a GIF picture"},
            {"truncated GIF", Fault::Truncated, "broken GIF picture"},
            {"random bytes", Fault::Noise, "not a GIF picture"},
            {"PNG", Fault::Png, "not a GIF picture"},
            {"BMP", Fault::Bmp, "not a GIF picture"},
            {"claims 60000 x 60000", Fault::HugeGif, "too large (60000 x 60000)"},
            {"claims 5000 x 5000", Fault::LargeGif, "too large (5000 x 5000)"},
            {"frame 30000 x 30000 in a 10 x 10 screen", Fault::HugeFrameGif, "frame 1 too large (30000 x 30000)"},
            {"valid 4096 x 4096", Fault::HugeValidGif, "too large (4096 x 4096)"},
            {"folder", Fault::Folder, "not a regular file"},
            {"FIFO", Fault::Fifo, "not a regular file"},
            {"no read permission", Fault::Unreadable, "permission denied"},
            {"progressive JPEG, last scan 10000 times", Fault::RepeatedScansJpeg, "not a GIF picture"},
            {"screen 0 x 0, frame 1024 x 480 at x 65535", Fault::FarFrameGif,
             "frame 1 placed beyond 1024 x 1024 (at 65535, 0)"},
            {"screen 0 x 0, frame 40 x 29 at 3000, 3000", Fault::OffScreenFrameGif,
             "frame 1 placed beyond 1024 x 1024 (at 3000, 3000)"},
            {"GIF89b claims 5792 x 5792", Fault::Gif89b, "not a GIF picture"},
            {"icon holding a 5000 x 5000 PNG", Fault::IconWithPng, "not a GIF picture"},
            {"largest file of empty frames after a 40 x 29 one", Fault::EmptyFramesGif, ""},
            {"link to /proc/kmsg", Fault::KernelLogLink, "*"},
            {"broken link", Fault::BrokenLink, "broken link to "},
            {"link to itself", Fault::LinkLoop, "too many levels of symbolic links"},
            {"320 x 240 frame, 150 KB of codes of 4000 pixels each", Fault::LongCodesGif,
             "frame 1 holds more than its 320 x 240 pixels"},
            {"largest file of clear codes", Fault::ClearCodesGif, "frame 1 holds more codes than its 40 x 29 pixels"},
            {"largest file of data after the end code", Fault::DataAfterEndCodeGif, ""},
        };
        for (const QString &file : nineFiles)
            for (const Row &row : faults)
                QTest::addRow("%s %s", qPrintable(file), row.name) << file << row.fault << row.reason;
    }

    void sequencesPlayToTheEnd()
    {
        QFETCH(QString, file);
        QFETCH(Fault, fault);
        QFETCH(QString, reason);
        const bool readable = reason.isEmpty();

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Open to everyone, so that a loader without root's rights can still reach the other eight files.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                                                         | QFile::ExeGroup));
        const QDir game(QStringLiteral(ZANDREL_GAME_DIR));
        for (const QString &name : nineFiles)
            QVERIFY2(QFile::copy(game.filePath(name), folder.filePath(name))
                         && QFile::setPermissions(folder.filePath(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther),
                     qPrintable(name));
        const QString path = folder.filePath(file);
        const QByteArray original = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QVERIFY(QFile::remove(path));

        bool dropRights = false;
        auto write = [&path](const QByteArray &bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        switch (fault) {
        case Fault::Missing:
            break;
        case Fault::Empty:
            QVERIFY(write({}));
            break;
        case Fault::Truncated:
            QVERIFY(write(original.left(original.size() / 2)));
            break;
        case Fault::Noise: {
            QRandomGenerator random(quint32(qHash(file)));
            QByteArray noise(4096, Qt::Uninitialized);
            random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
            QVERIFY(write(noise));
            break;
        }
        case Fault::Png:
            QVERIFY(write(encoded("PNG")));
            break;
        case Fault::Bmp:
            QVERIFY(write(encoded("BMP")));
            break;
        case Fault::HugeGif:
            QVERIFY(write(claimingGif(60000, 60000)));
            break;
        case Fault::LargeGif:
            // Above the game's limit but within Qt's own allocation limit of 128 MB: Qt alone would decode it.
            QVERIFY(write(claimingGif(5000, 5000)));
            break;
        case Fault::HugeFrameGif:
            QVERIFY(write(hugeFrameGif()));
            break;
        case Fault::HugeValidGif:
            QVERIFY(write(hugeValidGif()));
            break;
        case Fault::Folder:
            QVERIFY(QDir(folder.path()).mkdir(file));
            break;
        case Fault::Fifo:
            // Opening a FIFO without a writer would wait for ever.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
            break;
        case Fault::RepeatedScansJpeg:
            QVERIFY(write(repeatedScansJpeg(10'000)));
            break;
        case Fault::FarFrameGif:
            QVERIFY(write(solidGif({0, 0}, {{1024, 480, 65535, 0}})));
            break;
        case Fault::OffScreenFrameGif:
            QVERIFY(write(solidGif({0, 0}, {{40, 29, 3000, 3000}})));
            break;
        case Fault::Gif89b:
            QVERIFY(write(claimingGif(5792, 5792).replace(0, 6, "GIF89b")));
            break;
        case Fault::IconWithPng:
            QVERIFY(write(iconWithLargePng()));
            break;
        case Fault::EmptyFramesGif:
            QVERIFY(write(emptyFramesGif()));
            break;
        case Fault::KernelLogLink:
            QVERIFY(QFile::link(QStringLiteral("/proc/kmsg"), path));
            break;
        case Fault::BrokenLink:
            QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone.gif")), path));
            break;
        case Fault::LinkLoop:
            QVERIFY(QFile::link(path, path));
            break;
        case Fault::LongCodesGif:
            QVERIFY(write(gifbytes::longCodesGif({320, 240}, 150'000)));
            break;
        case Fault::ClearCodesGif:
            QVERIFY(write(hostilegifs::clearCodesGif({40, 29}, 0, picturefiles::pictureBounds::maxFileBytes)));
            break;
        case Fault::DataAfterEndCodeGif:
            QVERIFY(write(hostilegifs::dataAfterEndCodeGif(picturefiles::pictureBounds::maxFileBytes)));
            break;
        case Fault::Unreadable:
            QVERIFY(write(original));
            QVERIFY(QFile::setPermissions(path, {}));
            // Root reads a file of mode 000 all the same; the loader then runs with the file rights of nobody.
            if (geteuid() == 0)
                dropRights = true;
            break;
        }

        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(folder.path()));
        resetPeakResident();
        const qint64 peakBefore = peakResidentKiB();
        std::vector<QString> captions, captionsJustBefore, captionsJustAfter; // Form6, then Form5 for the last two
        std::vector<int> enabledTimers;
        bool ended = false;
        QStringList lines;
        {
            StderrCapture capture;
            GameFixture fixture;
            if (dropRights) {
                // This thread's file rights only; the capabilities that bypass them go with the user.
                setfsgid(65534);
                setfsuid(65534);
            }
            auto &torvak = fixture.form<victory::Form5>();
            auto &melzin = fixture.form<victory::Form6>();
            const std::int64_t shownMs = fixture.nowMs();
            torvak.Show();
            melzin.Show();
            // Each closing text comes within half a percent of its time.
            for (const auto &[form, closingMs] : {std::pair<victory::VictoryForm *, std::int64_t>{&melzin, 14290},
                                                  std::pair<victory::VictoryForm *, std::int64_t>{&torvak, 18750}}) {
                fixture.advanceMs(shownMs + closingMs * 995 / 1000 - fixture.nowMs());
                captionsJustBefore.push_back(form->Label1.Caption());
                fixture.advanceMs(shownMs + closingMs * 1005 / 1000 - fixture.nowMs());
                captionsJustAfter.push_back(form->Label1.Caption());
            }
            fixture.advanceMs(shownMs + 30'000 - fixture.nowMs());
            if (dropRights) {
                setfsuid(0);
                setfsgid(0);
            }
            for (victory::VictoryForm *f : {static_cast<victory::VictoryForm *>(&torvak),
                                            static_cast<victory::VictoryForm *>(&melzin)}) {
                captions.push_back(f->Label1.Caption());
                enabledTimers.push_back(int(f->Timer1.Enabled()) + f->Timer2.Enabled() + f->Timer3.Enabled()
                                        + f->Timer4.Enabled() + f->Timer5.Enabled());
            }
            ended = fixture.program.hasEnded();
            lines = capture.lines();
        }
        QDir::setCurrent(previous);
        const qint64 grownKiB = peakResidentKiB() - peakBefore;

        QCOMPARE(captions[0], victory::torvakWins.closingText);
        QCOMPARE(captions[1], victory::melzinWins.closingText);
        QCOMPARE(enabledTimers, std::vector<int>({0, 0}));
        QVERIFY(!ended);
        QCOMPARE(captionsJustAfter, std::vector<QString>({victory::melzinWins.closingText,
                                                         victory::torvakWins.closingText}));
        QVERIFY(captionsJustBefore[0] != victory::melzinWins.closingText);
        QVERIFY(captionsJustBefore[1] != victory::torvakWins.closingText);

        // boom.gif is read by both windows, every other file by one; each failed read says so once.
        const int loads = file == u"boom.gif" ? 2 : 1;
        QVERIFY2(lines.size() == (readable ? 0 : loads), qPrintable(lines.join(u'\n')));
        const QString said = QStringLiteral("zandrel: cannot load picture %1: ").arg(file);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(said + (reason == u"*" ? QString() : reason)), qPrintable(line));
        if (fault == Fault::Unreadable)
            qInfo("%s", dropRights ? "running as root: the file was read with the rights of uid 65534"
                                   : "the file was read with the test's own rights");
        // Nothing near the claimed sizes (5000 x 5000 is 100 MB of pixels) was ever held.
        QVERIFY2(grownKiB < 32 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(grownKiB)));
    }

    void oversizedRefusedBeforeDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("GIF frame 30000 x 30000 in a 10 x 10 screen")
            << hugeFrameGif() << QStringLiteral("frame 1 too large (30000 x 30000)");
        QTest::newRow("valid GIF 4096 x 4096") << hugeValidGif() << QStringLiteral("too large (4096 x 4096)");
        QTest::newRow("GIF second frame 30000 x 30000, cut to 150 KB")
            << solidGif({40, 29}, {{40, 29}, {30000, 30000}}).left(150'000)
            << QStringLiteral("frame 2 too large (30000 x 30000)");
        QTest::newRow("BMP claims 4096 x 4096") << claimingBmp(4096, 4096) << QStringLiteral("not a GIF picture");
        QTest::newRow("GIF frame 1024 x 480 at x 65535 on a 0 x 0 screen")
            << solidGif({0, 0}, {{1024, 480, 65535, 0}})
            << QStringLiteral("frame 1 placed beyond 1024 x 1024 (at 65535, 0)");
        QTest::newRow("GIF frame 65535 x 16 behind an empty first control block")
            << frameBehindEmptyControlBlock() << QStringLiteral("frame 1 too large (65535 x 16)");
        QTest::newRow("GIF89b claims 5792 x 5792")
            << claimingGif(5792, 5792).replace(0, 6, "GIF89b") << QStringLiteral("not a GIF picture");
        QTest::newRow("icon holding a 5000 x 5000 PNG") << iconWithLargePng() << QStringLiteral("not a GIF picture");
        QTest::newRow("progressive JPEG, last scan 10000 times")
            << repeatedScansJpeg(10'000) << QStringLiteral("not a GIF picture");
        QByteArray longGif = solidGif({40, 29}, {{40, 29}});
        longGif.insert(longGif.size() - 1, QByteArray(9 << 20, '\0'));
        QTest::newRow("9 MiB GIF") << longGif << QStringLiteral("too large (%1 bytes)").arg(longGif.size());
        // A picture costs what its pixels cost: one column or row beyond 1024 x 1024 is never decoded.
        QTest::newRow("valid GIF 1025 x 1024") << solidGif({1025, 1024}, {{1025, 1024}})
                                               << QStringLiteral("too large (1025 x 1024)");
        QTest::newRow("GIF frame 400 x 1025 on a 0 x 0 screen")
            << solidGif({0, 0}, {{400, 1025}}) << QStringLiteral("frame 1 too large (400 x 1025)");
        QTest::newRow("GIF frame 40 x 29 at 990, 100 on a 0 x 0 screen")
            << solidGif({0, 0}, {{40, 29, 990, 100}}) << QStringLiteral("frame 1 placed beyond 1024 x 1024 (at 990, 100)");
        // Every code counts, and nothing the decoder would walk through is larger than the picture allows.
        const qint64 largest = picturefiles::pictureBounds::maxFileBytes;
        for (int codeSize : {0, 1, 12})
            QTest::addRow("largest file of clear codes, code size %d", codeSize)
                << hostilegifs::clearCodesGif({40, 29}, codeSize, largest)
                << QStringLiteral("frame 1 holds more codes than its 40 x 29 pixels");
        QTest::newRow("largest file of clear codes in 1-byte sub-blocks")
            << hostilegifs::clearCodesGif({40, 29}, 0, largest, 1)
            << QStringLiteral("frame 1 holds more codes than its 40 x 29 pixels");
        QTest::newRow("trailer, then junk to the largest file")
            << hostilegifs::junkAfterTrailerGif(largest) << QStringLiteral("broken GIF picture");
        QTest::newRow("a comment filling the largest file, then a frame")
            << hostilegifs::giantExtensionGif('\xfe', largest)
            << QStringLiteral("over 65536 bytes of extensions before frame 1");
    }

    // Each refusal costs under 10 ms of processor time, asserted because it is what keeps the windows running (Qt
    // alone spends seconds on the 30000 x 30000 frame), and holds no more than a few MiB.
    void oversizedRefusedBeforeDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(QStringLiteral("boom.gif"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        runtime::FilePictureLoader loader(QStringList{folder.path()});
        QVERIFY(resetPeakResident());
        const qint64 peakBefore = peakResidentKiB();
        std::vector<double> cpuMs;
        bool refused = true;
        QStringList lines;
        {
            StderrCapture capture;
            for (int i = 0; i < 3; ++i) {
                const double start = threadCpuMs();
                refused = loader.load(QStringLiteral("boom.gif")).isNull() && refused;
                cpuMs.push_back(threadCpuMs() - start);
            }
            lines = capture.lines();
        }
        const qint64 grownKiB = peakResidentKiB() - peakBefore;
        const double slowest = *std::max_element(cpuMs.begin(), cpuMs.end());
        qInfo("%lld bytes: at most %.3f ms of processor time a load; peak grew by %lld KiB", qint64(bytes.size()),
              slowest, grownKiB);

        QVERIFY(refused);
        QCOMPARE(lines.size(), 3);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("zandrel: cannot load picture boom.gif: %1 in ").arg(reason)),
                     qPrintable(line));
        if (!underAddressSanitizer) {
            QVERIFY2(slowest < 10, qPrintable(QStringLiteral("%1 ms").arg(slowest)));
            QVERIFY2(grownKiB < 4 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(grownKiB)));
        }
    }

    // Files at the bounds decode, and what comes out never exceeds them: a frame may reach the last column and row
    // of a screen of 0 x 0, a frame may take one code for every pixel, and the largest file accepted holds one small
    // frame among empty ones.
    void withinBoundsDecodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("valid 320 x 240") << solidGif({320, 240}, {{320, 240}}) << QSize(320, 240);
        QTest::newRow("valid 1024 x 75") << solidGif({1024, 75}, {{1024, 75}}) << QSize(1024, 75);
        QTest::newRow("valid 1024 x 1024, a winner's picture scaled down") << solidGif({1024, 1024}, {{1024, 1024}})
                                                                           << QSize(1024, 1024);
        QTest::newRow("400 x 200 frame on a 0 x 0 screen") << solidGif({0, 0}, {{400, 200}}) << QSize(400, 200);
        QTest::newRow("40 x 29 frame at 984, 46 on a 0 x 0 screen") << solidGif({0, 0}, {{40, 29, 984, 46}})
                                                                    << QSize(1024, 75);
        QTest::newRow("320 x 240, one code a pixel") << gifbytes::oneCodePerPixelGif({320, 240}) << QSize(320, 240);
        QTest::newRow("largest file of empty frames after a 40 x 29 one") << emptyFramesGif() << QSize(40, 29);
    }

    void withinBoundsDecodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QTemporaryDir folder;
        QFile file(QDir(folder.path()).filePath(QStringLiteral("boom.gif")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QVERIFY(bytes.size() <= picturefiles::pictureBounds::maxFileBytes);
        runtime::FilePictureLoader loader(QStringList{folder.path()});
        StderrCapture capture;
        const runtime::Picture picture = loader.load(QStringLiteral("boom.gif"));
        const QStringList lines = capture.lines();
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.image().size(), size);
    }

private:
    // Made once: the frame's data, some 700 KB, is cut to 150 KB, within the largest file read.
    static const QByteArray &hugeFrameGif()
    {
        static const QByteArray gif = solidGif({10, 10}, {{30000, 30000}}).left(150'000);
        return gif;
    }
    static const QByteArray &iconWithLargePng()
    {
        static const QByteArray icon = iconWithPng(5000, 5000);
        return icon;
    }
    // The largest file accepted: its one 40 x 29 frame is decoded, the rest walked over.
    static const QByteArray &emptyFramesGif()
    {
        static const QByteArray gif = gifbytes::emptyFramesGif(picturefiles::pictureBounds::maxFileBytes);
        return gif;
    }
    static const QByteArray &hugeValidGif()
    {
        static const QByteArray gif = solidGif({4096, 4096}, {{4096, 4096}});
        return gif;
    }
};

QTEST_MAIN(TestPictureFaults)
#include "tst_picture_faults.moc"
