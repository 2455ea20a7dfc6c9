// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every built-in picture is a file of its catalogue format, pixel size, colour table and transparent colour, and
// picture() hands it out decoded at that size in ARGB32, once.
#include "GifInfo.h"

#include <assets/Pictures.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QIcon>
#include <QSet>
#include <QtTest>

using assets::PictureId;

// Lets a PictureId travel through the QVariant-based test tables, from addColumn to QFETCH.
Q_DECLARE_METATYPE(PictureId)

namespace {

// A resource that does not open gives an empty array. The callers' first checks, gif.ok or a
// minimum size, then fail before a byte is read by offset.
QByteArray resourceBytes(PictureId id)
{
    QFile file(assets::resourcePath(id));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads an unsigned little-endian number of up to four bytes, starting at the highest: the bytes
// 20 01 give 0x01, then 0x0120 = 288. There is no bounds check, so the caller must first know that
// at + size lies within the array.
quint32 le(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | uchar(bytes.at(at + i));
    return value;
}

} // namespace

class PictureFilesTest : public QObject {
    Q_OBJECT

private slots:
    void gifFiles_data();
    void gifFiles();
    void bitmapFiles_data();
    void bitmapFiles();
    void iconFile();
    void decodedPictures();
    void earthStoryCopy();
    void everyDrawnFileHasItsRow();
};

void PictureFilesTest::gifFiles_data()
{
    QTest::addColumn<PictureId>("id");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("tableSize");
    QTest::addColumn<bool>("localTable");
    QTest::addColumn<int>("transparentIndex");
    QTest::addColumn<QRgb>("transparentColour");

    QTest::newRow("picEarth") << PictureId::Earth << QSize(13, 11) << 256 << false << 3 << QRgb(0x000000);
    QTest::newRow("picTorvak") << PictureId::Torvak << QSize(37, 54) << 256 << false << 0 << QRgb(0x000000);
    QTest::newRow("picMelzin") << PictureId::Melzin << QSize(37, 54) << 256 << false << 0 << QRgb(0x000000);
    QTest::newRow("picTorvakStory") << PictureId::TorvakStory << QSize(37, 54) << 256 << false << 227 << QRgb(0xFF00FF);
    QTest::newRow("picMelzinStory") << PictureId::MelzinStory << QSize(37, 54) << 256 << false << 227 << QRgb(0xFF00FF);
    QTest::newRow("picBlackHole") << PictureId::BlackHole << QSize(69, 71) << 128 << false << 0 << QRgb(0x040404);
    // The one row whose colours sit in the image's own table; the others expect a global table.
    QTest::newRow("picStarTile") << PictureId::StarTile << QSize(82, 56) << 256 << true << 0 << QRgb(0x040404);
    QTest::newRow("picMelzinShip") << PictureId::MelzinShip << QSize(40, 29) << 256 << false << 0 << QRgb(0x000000);
    QTest::newRow("picTorvakShip") << PictureId::TorvakShip << QSize(40, 29) << 256 << false << 0 << QRgb(0x000000);
    QTest::newRow("picTorvakRising") << PictureId::TorvakRising << QSize(37, 72) << 256 << false << 0 << QRgb(0x000000);
    QTest::newRow("picMelzinRising") << PictureId::MelzinRising << QSize(37, 58) << 256 << false << 0 << QRgb(0x000000);
}

void PictureFilesTest::gifFiles()
{
    QFETCH(PictureId, id);
    QFETCH(QSize, size);
    QFETCH(int, tableSize);
    QFETCH(bool, localTable);
    QFETCH(int, transparentIndex);
    QFETCH(QRgb, transparentColour);

    const GifInfo gif = readGif(resourceBytes(id));
    QVERIFY(gif.ok);
    QCOMPARE(gif.version, QByteArray("GIF89a"));
    QCOMPARE(QSize(gif.width, gif.height), size);
    QCOMPARE(gif.imageCount, 1);
    // Together with the next line this asks for exactly one table: a row with localTable true
    // needs the global one empty and the local one filled, and false needs the reverse.
    QCOMPARE(gif.globalTable.isEmpty(), localTable);
    QCOMPARE(gif.localTable.isEmpty(), !localTable);
    QCOMPARE(gif.table().size(), tableSize);
    QCOMPARE(gif.transparentIndex, transparentIndex);
    // The two checks above keep this index in range: a file without a transparent colour has -1
    // and has already failed. The mask drops the opaque alpha that qRgb adds, so 0xFF040404
    // compares as 0x040404.
    QCOMPARE(gif.table().at(transparentIndex) & 0xFFFFFF, transparentColour);
}

void PictureFilesTest::bitmapFiles_data()
{
    QTest::addColumn<PictureId>("id");
    QTest::addColumn<QSize>("size");
    QTest::newRow("picStarField") << PictureId::StarField << QSize(82, 56);
    QTest::newRow("picExitButton") << PictureId::ExitButton << QSize(69, 38);
    QTest::newRow("picPlayButton") << PictureId::PlayButton << QSize(69, 38);
}

void PictureFilesTest::bitmapFiles()
{
    QFETCH(PictureId, id);
    QFETCH(QSize, size);
    const QByteArray bmp = resourceBytes(id);
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the offsets read below
    // all exist.
    QVERIFY(bmp.size() > 54);
    QCOMPARE(bmp.left(2), QByteArray("BM"));
    // The height is signed, and a bitmap stored top row first has a negative one: -56 would fail
    // against 56, so the rows must run bottom up.
    QCOMPARE(QSize(int(le(bmp, 18, 4)), int(le(bmp, 22, 4))), size);
    QCOMPARE(le(bmp, 28, 2), 24u); // bits per pixel
    QCOMPARE(le(bmp, 30, 4), 0u);  // no compression
}

void PictureFilesTest::iconFile()
{
    const QByteArray ico = resourceBytes(PictureId::WindowIcon);
    // Room for the 6-byte directory header, one 16-byte entry and the 40-byte bitmap header.
    QVERIFY(ico.size() > 22 + 40);
    QCOMPARE(le(ico, 0, 2), 0u);
    QCOMPARE(le(ico, 2, 2), 1u); // an icon
    QCOMPARE(le(ico, 4, 2), 1u); // one image
    QCOMPARE(uchar(ico[6]), uchar(32));
    QCOMPARE(uchar(ico[7]), uchar(32));
    QCOMPARE(uchar(ico[8]), uchar(16)); // colours
    QCOMPARE(le(ico, 12, 2), 4u);       // bits per pixel
    const qsizetype dib = qsizetype(le(ico, 18, 4));
    // The entry's byte count must reach exactly to the end of the file. The mask check below
    // relies on this when it takes its bytes from the right.
    QCOMPARE(le(ico, 14, 4), quint32(ico.size() - dib));
    QCOMPARE(le(ico, dib + 14, 2), 4u);
    // The sixteen standard colours, in their usual order.
    const QList<QRgb> standard = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                  0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    // The bitmap header begins with its own length, and the palette follows it: an image at 22
    // with a 40-byte header has its colours from 62 on.
    const qsizetype palette = dib + qsizetype(le(ico, dib, 4));
    // An entry is blue, green, red and a spare byte. Reading three bytes little-endian gives
    // 0xRRGGBB directly, so the stored 00 00 80 compares as 0x800000.
    for (int i = 0; i < 16; ++i)
        QCOMPARE(le(ico, palette + 4 * i, 3), standard[i]);
    // The mask after the colour rows is empty: every pixel opaque.
    const QByteArray mask = ico.right(4 * 32);
    // One bit per pixel makes 4 bytes for a row of 32, and 32 rows make the 128 bytes compared
    // here.
    QCOMPARE(mask, QByteArray(4 * 32, '\0'));
}

void PictureFilesTest::decodedPictures()
{
    QSet<QString> paths;
    // Counts on the ids running from 0 to pictureCount - 1 without gaps.
    for (int i = 0; i < assets::pictureCount; ++i) {
        const auto id = PictureId(i);
        const QString path = assets::resourcePath(id);
        QVERIFY2(path.startsWith(QLatin1String(":/pictures/")), qPrintable(path));
        paths.insert(path);
        const QImage image = assets::picture(id);
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(image.size(), QImage(path).size());
        // Copies of a QImage keep its cache key while they share its data; a second decoding would
        // come with a new key.
        QCOMPARE(assets::picture(id).cacheKey(), image.cacheKey()); // decoded once, then shared
    }
    // The set drops duplicates, so two ids with the same path would leave it short.
    QCOMPARE(paths.size(), assets::pictureCount);
    QVERIFY(assets::windowIcon().availableSizes().contains(QSize(32, 32)));
}

// The story window's Earth is the same drawing stored a second time, with another transparent index.
void PictureFilesTest::earthStoryCopy()
{
    const GifInfo earth = readGif(resourceBytes(PictureId::Earth));
    const GifInfo story = readGif(resourceBytes(PictureId::EarthStory));
    QVERIFY(story.ok);
    QCOMPARE(story.version, QByteArray("GIF89a"));
    QCOMPARE(story.table().size(), 256);
    // readGif leaves -1 when there is no transparent colour, which would also pass as different
    // from the Earth's index.
    QVERIFY(story.transparentIndex >= 0);
    QVERIFY(story.transparentIndex != earth.transparentIndex);
    QCOMPARE(assets::picture(PictureId::EarthStory), assets::picture(PictureId::Earth));
}

// The catalogue and the pixel maps agree: each row names a file its map makes, and each file a map makes is a row.
void PictureFilesTest::everyDrawnFileHasItsRow()
{
    QSet<QString> drawn;
    const QDir maps(QStringLiteral(ZANDREL_PICTURE_MAPS));
    // With no maps found, drawn stays empty and every row is reported as not drawn, so a wrong
    // folder cannot pass unnoticed.
    for (const QString &map : maps.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(maps.filePath(map));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(map));
        // Only lines that begin with a format word and a space count; others are skipped. From a
        // line "gif a.gif" in m.txt, capture 2 is a.gif and the key becomes "m.txt a.gif".
        static const QRegularExpression output(QStringLiteral("^(gif|bmp|ico) +(\\S+)"));
        while (!file.atEnd())
            if (const auto match = output.match(QString::fromLatin1(file.readLine())); match.hasMatch())
                drawn.insert(map + u' ' + match.captured(2));
    }
    QSet<QString> rows;
    // Builds the same key as above, so a row's source must be the map's bare file name with its
    // .txt, as entryList returns it.
    for (const assets::BuiltInPicture &row : assets::builtInPictures)
        rows.insert(QLatin1String(row.source) + u' ' + QLatin1String(row.fileName));
    const QStringList withoutRow = (drawn - rows).values();
    const QStringList notDrawn = (rows - drawn).values();
    QVERIFY2(withoutRow.isEmpty(), qPrintable(QStringLiteral("drawn, but no row: ") + withoutRow.join(u',')));
    QVERIFY2(notDrawn.isEmpty(), qPrintable(QStringLiteral("a row its map does not draw: ") + notDrawn.join(u',')));
}

QTEST_MAIN(PictureFilesTest)
#include "tst_picture_files.moc"
