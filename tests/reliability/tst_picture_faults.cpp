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
#include "support/StderrCapture.h"
#include "victory/VictoryForms.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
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

enum class Fault {
    Missing, Empty, Truncated, Noise, Png, Bmp, HugeGif, LargeGif, HugeFrameGif, HugeValidGif, Folder, Fifo, Unreadable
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

void put16(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xff)).append(char(value >> 8 & 0xff));
}

// The LZW codes of a frame of one colour, covering every one of its pixels. After each clear the codes stand for
// runs one pixel longer than the one before (each the table entry it defines), so 30000 x 30000 pixels take about
// 700 KB and cost a decoder the walk over every pixel.
QByteArray solidFrameCodes(qint64 pixels)
{
    constexpr int clear = 4, end = 5, firstFree = 6, tableSize = 4096; // LZW minimum code size 2
    QByteArray codes;
    quint32 pending = 0;
    int pendingBits = 0, codeSize = 3, nextFree = firstFree;
    bool firstAfterClear = true;
    auto put = [&](int code) {
        pending |= quint32(code) << pendingBits;
        for (pendingBits += codeSize; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            codes.append(char(pending & 0xff));
        // Every code but the first after a clear defines a table entry; the code size grows as the decoder's does.
        if (code == clear) {
            codeSize = 3;
            nextFree = firstFree;
            firstAfterClear = true;
        } else if (firstAfterClear) {
            firstAfterClear = false;
        } else if (nextFree < tableSize && ++nextFree >= 1 << codeSize && codeSize < 12) {
            ++codeSize;
        }
    };
    while (pixels > 0) {
        put(clear);
        put(0);
        --pixels;
        for (qint64 run = 2; pixels > 0 && nextFree < tableSize; ++run) {
            const qint64 length = std::min(run, pixels); // a shorter run is an entry already defined
            put(length == 1 ? 0 : int(firstFree + length - 2));
            pixels -= length;
        }
    }
    put(end);
    if (pendingBits > 0)
        codes.append(char(pending & 0xff));
    return codes;
}

// A GIF89a of one colour with the given screen and frames, its frames' data complete and valid.
QByteArray solidGif(QSize screen, std::initializer_list<QSize> frames)
{
    QByteArray gif("GIF89a");
    put16(gif, screen.width());
    put16(gif, screen.height());
    gif.append(char(0x80)).append('\0').append('\0');     // global table of 2 colours
    gif.append("\x00\x00\xff\xff\xff\xff", 6);
    for (QSize frame : frames) {
        gif.append(',');
        put16(gif, 0);
        put16(gif, 0);
        put16(gif, frame.width());
        put16(gif, frame.height());
        gif.append('\0').append('\x02');                   // no local table; LZW minimum code size 2
        const QByteArray codes = solidFrameCodes(qint64(frame.width()) * frame.height());
        for (qsizetype at = 0; at < codes.size(); at += 255)
            gif.append(char(std::min<qsizetype>(255, codes.size() - at))).append(codes.mid(at, 255));
        gif.append('\0');
    }
    return gif.append(';');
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
        QTest::addColumn<bool>("readable"); // the loader still gets a picture out of it
        const std::pair<const char *, Fault> faults[] = {
            {"missing", Fault::Missing},   {"empty", Fault::Empty},         {"truncated GIF", Fault::Truncated},
            {"random bytes", Fault::Noise}, {"PNG", Fault::Png},            {"BMP", Fault::Bmp},
            {"claims 60000 x 60000", Fault::HugeGif}, {"claims 5000 x 5000", Fault::LargeGif},
            {"frame 30000 x 30000 in a 10 x 10 screen", Fault::HugeFrameGif},
            {"valid 4096 x 4096", Fault::HugeValidGif},
            {"folder", Fault::Folder},     {"FIFO", Fault::Fifo},           {"no read permission", Fault::Unreadable},
        };
        for (const QString &file : nineFiles)
            for (const auto &[name, fault] : faults)
                QTest::addRow("%s %s", qPrintable(file), name)
                    << file << fault << (fault == Fault::Png || fault == Fault::Bmp);
    }

    void sequencesPlayToTheEnd()
    {
        QFETCH(QString, file);
        QFETCH(Fault, fault);
        QFETCH(bool, readable);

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
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("zandrel: cannot load picture %1: ").arg(file)), qPrintable(line));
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
        QTest::newRow("GIF second frame 30000 x 30000")
            << solidGif({40, 29}, {{40, 29}, {30000, 30000}}) << QStringLiteral("frame 2 too large (30000 x 30000)");
        QTest::newRow("BMP claims 4096 x 4096") << claimingBmp(4096, 4096)
                                                << QStringLiteral("too large (4096 x 4096)");
        QByteArray longGif = solidGif({40, 29}, {{40, 29}});
        longGif.insert(longGif.size() - 1, QByteArray(9 << 20, '\0'));
        QTest::newRow("9 MiB GIF") << longGif << QStringLiteral("too large (%1 bytes)").arg(longGif.size());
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
        ui::FilePictureLoader loader(QStringList{folder.path()});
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
        QVERIFY2(slowest < 10, qPrintable(QStringLiteral("%1 ms").arg(slowest)));
        QVERIFY2(grownKiB < 4 * 1024, qPrintable(QStringLiteral("peak grew by %1 KiB").arg(grownKiB)));
    }

private:
    // Made once: the frame's data is some 700 KB.
    static const QByteArray &hugeFrameGif()
    {
        static const QByteArray gif = solidGif({10, 10}, {{30000, 30000}});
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
