// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The nine picture files that the victory windows read lie beside the program after the build, readable by everyone:
// one-image GIF89a files with a transparent colour, ships and explosion at the scale of the 40 x 29 ships, winners
// shaped for the 21 x 40 and 29 x 41 boxes they are stretched into.
#include "GifInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QtTest>

class VictoryFilesTest : public QObject {
    Q_OBJECT

private slots:
    void files_data();
    void files();
};

void VictoryFilesTest::files_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("smallest");
    QTest::addColumn<QSize>("largest");
    QTest::addColumn<QSizeF>("shownAs"); // the stretched box, or empty for pictures shown at their own size

    const QSize ship(40, 29), roomy(48, 36);
    for (const char *name : {"msrs.gif", "msrm.gif", "tsrs.gif", "tsrm.gif", "boom.gif"})
        QTest::newRow(name) << QString::fromLatin1(name) << ship << roomy << QSizeF();
    for (const char *name : {"TorvakS.gif", "torvak.gif"})
        QTest::newRow(name) << QString::fromLatin1(name) << QSize(21, 40) << QSize(84, 160) << QSizeF(21, 40);
    for (const char *name : {"MelzinS.gif", "melzin.gif"})
        QTest::newRow(name) << QString::fromLatin1(name) << QSize(29, 41) << QSize(116, 164) << QSizeF(29, 41);
}

void VictoryFilesTest::files()
{
    QFETCH(QString, name);
    QFETCH(QSize, smallest);
    QFETCH(QSize, largest);
    QFETCH(QSizeF, shownAs);

    // Exactly this name: the game looks the files up with their case as written.
    const QString path = QDir(QStringLiteral(ZANDREL_GAME_DIR)).filePath(name);
    QVERIFY2(QDir(QStringLiteral(ZANDREL_GAME_DIR)).entryList(QDir::Files).contains(name), qPrintable(path));
    // Every user of the machine may read it, as its installed copy.
    const auto permissions = QFileInfo(path).permissions();
    QVERIFY2(permissions.testFlags(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther),
             qPrintable(QString::number(permissions.toInt(), 16)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const GifInfo gif = readGif(file.readAll());
    QVERIFY(gif.ok);
    QCOMPARE(gif.version, QByteArray("GIF89a"));
    QCOMPARE(gif.imageCount, 1);
    QVERIFY(gif.transparentIndex >= 0 && gif.transparentIndex < gif.table().size());

    const QSize size(gif.width, gif.height);
    QVERIFY2(size.width() >= smallest.width() && size.height() >= smallest.height() && size.width() <= largest.width()
                 && size.height() <= largest.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    if (!shownAs.isEmpty()) {
        // Stretching must not distort the figure: its shape is that of its box, within a tenth.
        const double ratio = (double(size.width()) / size.height()) / (shownAs.width() / shownAs.height());
        QVERIFY2(ratio > 0.9 && ratio < 1.1, qPrintable(QString::number(ratio)));
    }

    // Qt reads it, the transparent colour is see-through, and there is a picture on it.
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), size);
    int clear = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            clear += qAlpha(image.pixel(x, y)) == 0;
    const int all = image.width() * image.height();
    QVERIFY2(clear > all / 10 && clear < all * 9 / 10, qPrintable(QStringLiteral("%1 of %2 see-through").arg(clear).arg(all)));
}

QTEST_MAIN(VictoryFilesTest)
#include "tst_victory_files.moc"
