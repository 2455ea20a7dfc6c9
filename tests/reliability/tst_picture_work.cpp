// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A picture costs what its pixels cost: the decoder is handed the file only up to its first frame's end code, closed
// by a trailer of our own, so nothing after that frame reaches it, and the picture it makes is the one it made from
// the whole file; the loader counts its work, and the costliest file the bounds accept still loads.
#include "support/GifBytes.h"
#include "support/HostileGifs.h"
#include "support/StderrCapture.h"
#include "runtime/Files.h"
#include "picturefiles/PictureBounds.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

using gifbytes::solidGif;
using picturefiles::pictureBounds::maxFileBytes;

// What Qt's GIF reader makes of the bytes, all of them: the picture the game showed before the bounds.
QImage decodedByQt(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

// A 40 x 29 picture behind a graphic control that makes its second colour transparent, as the game's pictures are.
QByteArray stripedGif()
{
    QByteArray gif = solidGif({40, 29}, {{40, 29}});
    return gif.insert(19, QByteArray("!\xf9\x04\x01\x00\x00\x01\x00", 8)); // white is transparent
}

} // namespace

class TestPictureWork : public QObject
{
    Q_OBJECT
private slots:
    void decoderSeesTheFirstFrameOnly_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("handed"); // what the decoder must get; empty where only its size is bounded
        const QByteArray picture = stripedGif();
        QTest::newRow("a picture as it is") << picture << picture;
        QTest::newRow("junk after the trailer")
            << hostilegifs::junkAfterTrailer(picture, maxFileBytes) << picture;
        QTest::newRow("a second frame") << solidGif({40, 29}, {{40, 29}, {40, 29}}) << solidGif({40, 29}, {{40, 29}});
        QTest::newRow("a comment before the frame")
            << hostilegifs::withExtension(picture, '\xfe', 4000) << hostilegifs::withExtension(picture, '\xfe', 4000);
        QTest::newRow("data after the end code") << hostilegifs::dataAfterEndCodeGif(maxFileBytes) << QByteArray();
        QTest::newRow("the frame cut off by the end of the file") << picture.left(picture.size() - 4)
                                                                  << picture.left(picture.size() - 4);
        QTest::newRow("no trailer, our own added") << picture.left(picture.size() - 1) << picture;
    }

    // The same picture as from the whole file, from no more than the first frame.
    void decoderSeesTheFirstFrameOnly()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, handed);
        picturefiles::PictureWork work;
        const picturefiles::GifForDecoder gif = picturefiles::gifForDecoder(file, work);
        QVERIFY2(gif.problem.isEmpty(), qPrintable(gif.problem));
        if (!handed.isEmpty())
            QCOMPARE(gif.gif, handed);
        QVERIFY2(gif.gif.size() <= picturefiles::maxDecoderBytes(work.codes), qPrintable(QString::number(gif.gif.size())));
        QCOMPARE(work.bytesDecoded, gif.gif.size());
        const QImage whole = decodedByQt(file);
        QVERIFY(!whole.isNull());
        QCOMPARE(decodedByQt(gif.gif), whole);
    }

    // The loader says what a load cost: the file, the walk over it, the first frame's codes (its clear and end code
    // too) and the pixels they stand for, and the bytes decoded.
    void workIsCounted()
    {
        QTemporaryDir folder;
        const QByteArray bytes = gifbytes::oneCodePerPixelGif({320, 240});
        QFile file(QDir(folder.path()).filePath(QStringLiteral("boom.gif")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        runtime::FilePictureLoader loader(QStringList{folder.path()});
        QVERIFY(!loader.load(QStringLiteral("boom.gif")).isNull());
        const picturefiles::PictureWork &work = loader.lastWork();
        QCOMPARE(work.bytesRead, bytes.size());
        QCOMPARE(work.bytesWalked, bytes.size());
        QCOMPARE(work.framePixels, 320 * 240);
        QCOMPARE(work.codes, 320 * 240 + 2);
        QCOMPARE(work.pixels, 320 * 240);
        QCOMPARE(work.bytesDecoded, bytes.size());
    }

    // The largest file is what the costliest picture needs: full tables, the most extensions, and a frame of the most
    // pixels with as many codes as it may hold, nearly all 12 bits wide. It loads; one more code is refused.
    void costliestPictureLoads()
    {
        using namespace picturefiles::pictureBounds;
        const QSize frame(1024, 1024);
        const qint64 codes = maxPixels + spareSteps;
        for (const qint64 pixels : {codes - 2, codes - 1}) { // with the clear and the end code
            const QByteArray bytes = hostilegifs::costliestGif(frame, pixels, maxExtensionBytes);
            QVERIFY2(bytes.size() <= maxFileBytes, qPrintable(QString::number(bytes.size())));
            picturefiles::PictureWork work;
            const picturefiles::GifForDecoder gif = picturefiles::gifForDecoder(bytes, work);
            if (pixels + 2 <= codes) {
                QVERIFY2(gif.problem.isEmpty(), qPrintable(gif.problem));
                QCOMPARE(decodedByQt(gif.gif).size(), frame);
            } else {
                QCOMPARE(gif.problem, QStringLiteral("frame 1 holds more codes than its 1024 x 1024 pixels"));
            }
        }
    }
};

QTEST_MAIN(TestPictureWork)
#include "tst_picture_work.moc"
