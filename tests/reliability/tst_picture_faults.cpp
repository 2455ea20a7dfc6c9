// Each of the nine picture files, replaced in turn by something that is not it (nothing, an empty file, a cut-off
// GIF, noise, another format under the GIF name, a GIF that claims a huge size, a folder, a FIFO, a file that may
// not be read), never stops a victory sequence: both windows play to their closing text with the real loader, a
// file that cannot be used costs one line on standard error per load and nothing more, and no claimed size is
// ever allocated beyond the decode limit.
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

#include <cstdio>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Fault { Missing, Empty, Truncated, Noise, Png, Bmp, HugeGif, LargeGif, Folder, Fifo, Unreadable };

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

qint64 peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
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
        const qint64 peakBefore = peakResidentKiB();
        std::vector<QString> captions;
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
            torvak.Show();
            melzin.Show();
            fixture.advanceMs(30'000);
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
};

QTEST_MAIN(TestPictureFaults)
#include "tst_picture_faults.moc"
