// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The picture tool writes each output of a map with that output's colours, table and transparent index, and refuses
// a broken map with a message that names the fault, writing nothing.
#include "GifInfo.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one run of the tool left behind. A default-made Run keeps -1, which matches neither the 0
// nor the 1 the tests expect, so a map that could not be written fails the test.
struct Run {
    int exitCode = -1;
    QString errors;
};

// Writes the map to drawing.txt, the name the expected messages quote, and passes the tool an
// output folder that is not created here.
Run runTool(const QTemporaryDir &dir, const QString &mapText)
{
    const QString map = dir.filePath(QStringLiteral("drawing.txt"));
    QFile file(map);
    if (!file.open(QIODevice::WriteOnly) || file.write(mapText.toUtf8()) < 0)
        return {};
    // The tool is another process: text still in QFile's buffer would be missing from the map it
    // reads.
    file.close();
    QProcess tool;
    tool.start(QStringLiteral(ZANDREL_PICTURE_TOOL), {dir.filePath(QStringLiteral("out")), map});
    tool.waitForFinished();
    // After a crash the exit code means nothing, so -1 takes its place.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, QString::fromUtf8(tool.readAllStandardError())};
}

const QString drawing = QStringLiteral(
    "# a 4 x 2 drawing\n"
    "size 4 2\n"
    "colour a 1 FF0000 red\n"
    "colour b 2 00FF00 green\n"
    "map\n"
    "a.b.\n"
    ".abé\n"
    "end\n"
    "colour é 3 0000FF a pixel character beyond ASCII\n");

} // namespace

class PictureToolTest : public QObject {
    Q_OBJECT

private slots:
    void writesEachOutputWithItsOwnColours();
    void refusesBrokenMaps_data();
    void refusesBrokenMaps();
};

void PictureToolTest::writesEachOutputWithItsOwnColours()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Colour lines after an output line belong to that output: the dot is index 0 in the first, 5
    // in the second and has no index in the bitmap.
    const Run run = runTool(dir, drawing
        + QStringLiteral("gif one.gif 4 transparent 0\n"
                         "colour . 0 000000 ground\n"
                         "gif two.gif 8 local transparent 5\n"
                         "colour . 5 FF00FF ground\n"
                         "colour a 6 FFFF80 this output's own a\n"
                         "bmp three.bmp\n"
                         "colour . - 000000 ground\n"));
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QString());
    const QDir out(dir.filePath(QStringLiteral("out")));

    QFile oneFile(out.filePath(QStringLiteral("one.gif")));
    QVERIFY(oneFile.open(QIODevice::ReadOnly));
    const GifInfo one = readGif(oneFile.readAll());
    QVERIFY(one.ok);
    QCOMPARE(one.version, QByteArray("GIF89a"));
    QCOMPARE(one.globalTable.size(), 4);
    QVERIFY(one.localTable.isEmpty());
    QCOMPARE(one.transparentIndex, 0);
    // Indices 1 to 3 come from the shared colour lines of the drawing.
    QCOMPARE(one.globalTable.mid(1, 3), (QList<QRgb>{qRgb(0xFF, 0, 0), qRgb(0, 0xFF, 0), qRgb(0, 0, 0xFF)}));
    const QImage oneImage = QImage(out.filePath(QStringLiteral("one.gif"))).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(oneImage.pixel(0, 0), qRgb(0xFF, 0, 0));
    // Column 3 of row 1 is the non-ASCII pixel. qRgb sets full alpha, so the comparison also
    // proves the pixel opaque.
    QCOMPARE(oneImage.pixel(3, 1), qRgb(0, 0, 0xFF));
    QCOMPARE(qAlpha(oneImage.pixel(1, 0)), 0);

    QFile twoFile(out.filePath(QStringLiteral("two.gif")));
    QVERIFY(twoFile.open(QIODevice::ReadOnly));
    const GifInfo two = readGif(twoFile.readAll());
    QVERIFY(two.globalTable.isEmpty());
    QCOMPARE(two.localTable.size(), 8);
    QCOMPARE(two.transparentIndex, 5);
    QCOMPARE(two.localTable[5], qRgb(0xFF, 0, 0xFF));
    // This output moves the letter a from index 1 to 6 and recolours it, while b below keeps its
    // shared green.
    QCOMPARE(two.localTable[6], qRgb(0xFF, 0xFF, 0x80));
    const QImage twoImage = QImage(out.filePath(QStringLiteral("two.gif"))).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(twoImage.pixel(0, 0), qRgb(0xFF, 0xFF, 0x80));
    QCOMPARE(twoImage.pixel(2, 0), qRgb(0, 0xFF, 0));
    QCOMPARE(qAlpha(twoImage.pixel(0, 1)), 0);

    const QImage three(out.filePath(QStringLiteral("three.bmp")));
    QCOMPARE(three.size(), QSize(4, 2));
    QCOMPARE(three.pixel(1, 0), qRgb(0, 0, 0));
    // Again an a, in the shared red: the colour that two.gif gave it must not carry over to the
    // next output.
    QCOMPARE(three.pixel(1, 1), qRgb(0xFF, 0, 0));
}

// Each row gives a map and a fragment of the message it must cause. The drawing is copied first
// because replace() changes the string in place.
void PictureToolTest::refusesBrokenMaps_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("message");

    const QString gif = QStringLiteral("gif x.gif 4 transparent 0\ncolour . 0 000000 ground\n");
    QTest::newRow("row too short") << QString(drawing).replace(QStringLiteral("a.b.\n"), QStringLiteral("a.\n")) + gif
                                   << QStringLiteral("drawing.txt:6: row is 2 pixels wide, not 4");
    QTest::newRow("too few rows") << QString(drawing).replace(QStringLiteral("a.b.\n"), QString()) + gif
                                  << QStringLiteral("the map has 1 rows, not 2");
    QTest::newRow("no end") << QString(drawing).replace(QStringLiteral("end\n"), QString()) + gif
                            << QStringLiteral("drawing.txt:8: the map has 2 rows; 'end' expected");
    // The row stays 4 pixels wide, so the width check cannot answer first.
    QTest::newRow("character without colour") << QString(drawing).replace(QStringLiteral("a.b."), QStringLiteral("a.q."))
            + gif << QStringLiteral("the map uses 'q', which has no colour");
    // The added line moves b from index 2 to 1, which a already holds.
    QTest::newRow("two colours on one index") << drawing + gif + QStringLiteral("colour b 1 00FF00 green\n")
                                              << QStringLiteral("two colours share index 1");
    QTest::newRow("index outside the table") << drawing + gif + QStringLiteral("colour b 9 00FF00 green\n")
                                             << QStringLiteral("has no index inside the table");
    // A table of 4 has indices 0 to 3, so 4 is the first one outside.
    QTest::newRow("transparent outside the table") << drawing + QStringLiteral("gif x.gif 4 transparent 4\n")
                                                   << QStringLiteral("the transparent index lies outside the colour table");
    QTest::newRow("table not a power of two") << drawing + QStringLiteral("gif x.gif 100 transparent 0\n")
                                              << QStringLiteral("a colour table holds 2, 4, ... 256 colours");
    QTest::newRow("end of file inside the map") << QStringLiteral("size 1 1\ncolour a 1 FF0000 red\nmap\na\n")
                                                << QStringLiteral("the map has no 'end'");
    QTest::newRow("no output") << drawing << QStringLiteral("names no output");
    QTest::newRow("unknown line") << drawing + QStringLiteral("png x.png\n") << QStringLiteral(":10: cannot read 'png x.png'");
    QTest::newRow("icon colour outside the sixteen")
        << QStringLiteral("size 32 1\ncolour a - FF8040 orange\nmap\n") + QString(32, QLatin1Char('a'))
            + QStringLiteral("\nend\nico x.ico\n")
        << QStringLiteral("pixel 0,0 is not one of the sixteen standard colours");
}

void PictureToolTest::refusesBrokenMaps()
{
    QFETCH(QString, map);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Run run = runTool(dir, map);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    // One line break means one message, with no follow-on errors.
    QCOMPARE(run.errors.count(QLatin1Char('\n')), 1);
    // The list is also empty when the folder was never created, so both outcomes pass.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(PictureToolTest)
#include "tst_picture_tool.moc"
