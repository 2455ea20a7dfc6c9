// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Build-time tool: turns the text pixel maps of src/game/assets/pictures into GIF89a, 24-bit bitmap and 16-colour
// icon files.
//
// A pixel map file holds one drawing and one or more outputs made from it:
//
//   # what the drawing shows
//   size 13 11
//   colour B 1 0404FC blue sea          char, colour-table index ("-" where no table is written), RGB, a note
//   map
//   ....BBBBB....                       one character per pixel, exactly `size` rows of `size` characters
//   end
//   gif earth.gif 256 transparent 3     name, colour-table size, optional "local", transparent index
//   colour . 3 000000 see-through       colours given after an output line hold for that output only
//   bmp stars.bmp                       24 bits per pixel, opaque
//   ico icon.ico                        4 bits per pixel in the standard 16-colour palette, opaque
//
// Usage: zandrel_picture_tool OUTPUT_DIR MAP_FILE...

#include <gif_lib.h>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QMap>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// For one character of the map, parse fills both fields. GIF output uses the index to build its
// table and its pixels, while bitmap and icon output read the RGB value alone. The parsed rgb has
// a zero top byte, so code that needs an opaque QRgb must add the alpha itself.
struct Colour {
    int index = -1; // -1: the output has no colour table
    QRgb rgb = 0;
};

using Legend = QMap<char32_t, Colour>;

enum class Kind { Gif, Bmp, Ico };

// tableSize, localTable and transparentIndex are set for a gif line; bmp and ico lines leave them
// at these defaults, and their writers do not read them.
struct Output {
    Kind kind = Kind::Gif;
    QString name;
    int tableSize = 0;
    bool localTable = false;
    int transparentIndex = -1;
    Legend legend; // overrides of the drawing's shared legend
};

// Rows are kept as code points, so a character that takes two UTF-16 units still counts as one
// pixel.
struct Drawing {
    int width = 0;
    int height = 0;
    std::vector<std::u32string> rows;
    Legend legend;
    std::vector<Output> outputs;
};

struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws instead of returning, so callers need no code after it. `where` is a path, or path:line
// while parsing, and becomes the start of the message that main prints.
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw SourceError((where + QStringLiteral(": ") + what).toStdString());
}

// The whole word must be a decimal number, so "12x" fails. A sign is accepted, which leaves range
// checks to the caller.
int toInt(const QString &text, const QString &where)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        fail(where, QStringLiteral("'%1' is not a number").arg(text));
    return value;
}

// The sixteen colours of the standard icon palette, in their customary order.
const QList<QRgb> &standardSixteen()
{
    // The position in this list is the pixel value that writeIco stores, so the order matters. The
    // entries have no alpha byte, and a pixel must be masked to 24 bits before it is looked up
    // here.
    static const QList<QRgb> palette = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    return palette;
}

Drawing parse(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(path, QStringLiteral("cannot be read"));
    // Empty lines are kept by the split, so that n + 1 below is the true line number in error
    // messages.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the newline that ends the last line

    Drawing drawing;
    bool inMap = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString where = QStringLiteral("%1:%2").arg(path).arg(n + 1);
        const QString &line = lines[n];
        // Inside the map the raw line is used: spaces and '#' are pixels like any other character.
        // A line that trims to "end" closes the map, so no row can consist of just that word.
        if (inMap) {
            if (line.trimmed() == QLatin1String("end")) {
                inMap = false;
                continue;
            }
            // Tested before the row is added, so a surplus row is reported at its own line. With
            // "size 13 11" the twelfth row fails here; too few rows are found after the loop.
            if (int(drawing.rows.size()) == drawing.height)
                fail(where, QStringLiteral("the map has %1 rows; 'end' expected").arg(drawing.height));
            const QList<uint> ucs4 = line.toUcs4();
            std::u32string row(ucs4.begin(), ucs4.end());
            if (int(row.size()) != drawing.width)
                fail(where, QStringLiteral("row is %1 pixels wide, not %2").arg(row.size()).arg(drawing.width));
            drawing.rows.push_back(row);
            continue;
        }
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString &key = words[0];
        if (key == QLatin1String("size") && words.size() == 3) {
            drawing.width = toInt(words[1], where);
            drawing.height = toInt(words[2], where);
        } else if (key == QLatin1String("colour") && words.size() >= 4) {
            const QList<uint> ch = words[1].toUcs4();
            if (ch.size() != 1)
                fail(where, QStringLiteral("a colour is named by one character"));
            Colour colour;
            // An index of -1 suits bitmap and icon output, but writeGif rejects it.
            colour.index = words[2] == QLatin1String("-") ? -1 : toInt(words[2], where);
            bool ok = false;
            // "0404FC" becomes 0x0404FC. The length test below turns away shorter forms such as
            // "4FC", which would otherwise parse as a number.
            colour.rgb = words[3].toUInt(&ok, 16);
            if (!ok || words[3].size() != 6)
                fail(where, QStringLiteral("'%1' is not an RRGGBB colour").arg(words[3]));
            // Position decides the scope: before the first output line a colour belongs to the
            // whole drawing, afterwards to the output named last. Naming a character again in the
            // same legend replaces its earlier entry.
            Legend &legend = drawing.outputs.empty() ? drawing.legend : drawing.outputs.back().legend;
            legend.insert(char32_t(ch[0]), colour);
        } else if (key == QLatin1String("map") && words.size() == 1) {
            if (drawing.width <= 0 || drawing.height <= 0)
                fail(where, QStringLiteral("the map comes after a positive size"));
            inMap = true;
        } else if (key == QLatin1String("gif") && (words.size() == 5 || words.size() == 6)) {
            Output out;
            out.name = words[1];
            out.tableSize = toInt(words[2], where);
            out.localTable = words.size() == 6 && words[3] == QLatin1String("local");
            // The word before last must be "transparent" in both forms: it is words[3] of five or
            // words[4] of six. A sixth word is accepted only when words[3] is "local".
            if (words[words.size() - 2] != QLatin1String("transparent") || (words.size() == 6 && !out.localTable))
                fail(where, QStringLiteral("expected: gif NAME SIZE [local] transparent INDEX"));
            out.transparentIndex = toInt(words.last(), where);
            // GIF stores a table's size as a power of two. A power of two shares no bit with the
            // number below it: 256 & 255 is 0, whereas 100 & 99 is 96 and is refused.
            const bool powerOfTwo = out.tableSize >= 2 && out.tableSize <= 256 && (out.tableSize & (out.tableSize - 1)) == 0;
            if (!powerOfTwo)
                fail(where, QStringLiteral("a colour table holds 2, 4, ... 256 colours"));
            if (out.transparentIndex < 0 || out.transparentIndex >= out.tableSize)
                fail(where, QStringLiteral("the transparent index lies outside the colour table"));
            drawing.outputs.push_back(out);
        } else if ((key == QLatin1String("bmp") || key == QLatin1String("ico")) && words.size() == 2) {
            Output out;
            out.kind = key == QLatin1String("bmp") ? Kind::Bmp : Kind::Ico;
            out.name = words[1];
            drawing.outputs.push_back(out);
        } else {
            // Also reached by a known keyword with the wrong number of words, such as "size 13".
            fail(where, QStringLiteral("cannot read '%1'").arg(trimmed));
        }
    }
    if (inMap)
        fail(path, QStringLiteral("the map has no 'end'"));
    if (int(drawing.rows.size()) != drawing.height)
        fail(path, QStringLiteral("the map has %1 rows, not %2").arg(drawing.rows.size()).arg(drawing.height));
    if (drawing.outputs.empty())
        fail(path, QStringLiteral("names no output"));
    return drawing;
}

// Works on a copy, so one output's overrides do not reach the next. An override replaces index and
// RGB together; characters it does not name keep the shared entry.
Legend legendOf(const Drawing &drawing, const Output &out)
{
    Legend legend = drawing.legend;
    for (auto it = out.legend.cbegin(); it != out.legend.cend(); ++it)
        legend.insert(it.key(), it.value());
    return legend;
}

// Every pixel's colour, checked against the legend.
std::vector<Colour> pixelsOf(const Drawing &drawing, const Legend &legend, const QString &where)
{
    // Row by row from the top, so the writers find pixel x,y at y * width + x.
    std::vector<Colour> pixels;
    pixels.reserve(size_t(drawing.width) * drawing.height);
    for (const std::u32string &row : drawing.rows) {
        for (char32_t ch : row) {
            const auto it = legend.constFind(ch);
            if (it == legend.cend())
                fail(where, QStringLiteral("the map uses '%1', which has no colour").arg(QString::fromUcs4(&ch, 1)));
            pixels.push_back(it.value());
        }
    }
    return pixels;
}

// Entries that the legend leaves free get a colour cube and a grey ramp, so that no table is padded with copies.
QRgb fillerColour(int index)
{
    // The first 216 indices are 6 × 6 × 6 steps of red, green and blue. Index 100 gives steps 2, 4
    // and 4, which is 66CCCC.
    if (index < 216)
        return qRgb(index / 36 * 0x33, index / 6 % 6 * 0x33, index % 6 * 0x33);
    // The greys run from 8 at index 216 to 242 at index 255, which stays within a byte.
    const int grey = 8 + (index - 216) * 6;
    return qRgb(grey, grey, grey);
}

// The legend and the pixels are checked before the file is opened, so a mistake in the map does
// not overwrite an existing GIF.
void writeGif(const Drawing &drawing, const Output &out, const QString &path)
{
    const Legend legend = legendOf(drawing, out);
    // An empty entry marks an index the legend leaves free, which keeps it distinct from one that
    // is deliberately black.
    std::vector<std::optional<QRgb>> table(size_t(out.tableSize));
    for (auto it = legend.cbegin(); it != legend.cend(); ++it) {
        const Colour &c = it.value();
        // Applies to every legend entry, even one the map does not use. It also guarantees that
        // the indices written below fit in a byte.
        if (c.index < 0 || c.index >= out.tableSize)
            fail(path, QStringLiteral("colour '%1' has no index inside the table").arg(QString::fromUcs4(&it.key(), 1)));
        // Two characters may share an index as long as their RGB values agree.
        if (table[size_t(c.index)] && *table[size_t(c.index)] != c.rgb)
            fail(path, QStringLiteral("two colours share index %1").arg(c.index));
        table[size_t(c.index)] = c.rgb;
    }
    std::vector<GifColorType> colours(size_t(out.tableSize));
    for (int i = 0; i < out.tableSize; ++i) {
        const QRgb rgb = table[size_t(i)].value_or(fillerColour(i));
        colours[size_t(i)] = GifColorType{GifByteType(qRed(rgb)), GifByteType(qGreen(rgb)), GifByteType(qBlue(rgb))};
    }
    const std::vector<Colour> pixels = pixelsOf(drawing, legend, path);

    int error = 0;
    // The false argument lets giflib replace a file that already exists.
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif)
        fail(path, QString::fromUtf8(GifErrorString(error)));
    ColorMapObject *map = GifMakeMapObject(out.tableSize, colours.data());
    // The transparency extension belongs to GIF89a. The version must be chosen before the screen
    // descriptor, because that call writes the file's signature.
    EGifSetGifVersion(gif, true);
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, out.transparentIndex};
    GifByteType extension[4];
    const size_t extensionLength = EGifGCBToExtension(&control, extension);
    // The blocks go out in the order the format requires, with the extension ahead of the image it
    // applies to. The colour table is passed once, either to the screen or to the image. The chain
    // stops at the first failure, including a map that could not be allocated.
    bool ok = map
        && EGifPutScreenDesc(gif, drawing.width, drawing.height, 8, 0, out.localTable ? nullptr : map) == GIF_OK
        && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(extensionLength), extension) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, drawing.width, drawing.height, false, out.localTable ? map : nullptr) == GIF_OK;
    std::vector<GifPixelType> line(size_t(drawing.width));
    for (int y = 0; ok && y < drawing.height; ++y) {
        for (int x = 0; x < drawing.width; ++x)
            line[size_t(x)] = GifPixelType(pixels[size_t(y) * drawing.width + x].index);
        ok = EGifPutLine(gif, line.data(), drawing.width) == GIF_OK;
    }
    // Read now, because closing the file frees the structure that holds it.
    const int writeError = gif->Error;
    GifFreeMapObject(map);
    // The close comes first in the condition so that it runs even after a failed write. In that
    // case the write's error is reported in preference to the close's.
    if (EGifCloseFile(gif, &error) != GIF_OK || !ok)
        fail(path, QString::fromUtf8(GifErrorString(ok ? error : writeError)));
    // giflib creates its files readable by their owner alone; the game's files are for every user of the machine.
    const auto everyoneReads = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
        | QFile::ReadGroup | QFile::ReadOther;
    if (!QFile::setPermissions(path, everyoneReads))
        fail(path, QStringLiteral("cannot be made readable by everyone"));
}

// Shared by the bitmap and icon writers. The table index is ignored, so colours given with "-"
// work here. The OR supplies the alpha byte that parsed colours lack.
QImage rgbImage(const Drawing &drawing, const Output &out, const QString &path)
{
    const std::vector<Colour> pixels = pixelsOf(drawing, legendOf(drawing, out), path);
    QImage image(drawing.width, drawing.height, QImage::Format_RGB888);
    for (int y = 0; y < drawing.height; ++y)
        for (int x = 0; x < drawing.width; ++x)
            image.setPixel(x, y, pixels[size_t(y) * drawing.width + x].rgb | 0xFF000000u);
    return image;
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failure on the way,
// including an exception from rgbImage, leaves an earlier file as it was.
void writeBmp(const Drawing &drawing, const Output &out, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !rgbImage(drawing, out, path).save(&file, "BMP") || !file.commit())
        fail(path, QStringLiteral("cannot be written"));
}

// Lowest byte first, as bitmap and icon headers need: 640 in two bytes becomes 80 02. The array
// must already reach to at + size.
void putLe(QByteArray &bytes, qsizetype at, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Qt writes a four-bit bitmap for an image of at most sixteen colours; an icon holds that bitmap without its file
// header, at twice its height (the colour rows, then an all-zero mask that keeps every pixel opaque).
void writeIco(const Drawing &drawing, const Output &out, const QString &path)
{
    if (drawing.width > 256 || drawing.height > 256 || drawing.width % 32 != 0)
        fail(path, QStringLiteral("an icon here is a multiple of 32 pixels wide and at most 256 high"));
    const QImage rgb = rgbImage(drawing, out, path);
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(standardSixteen());
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            // pixel() returns an opaque value with FF on top; the mask removes it so that it can
            // equal a palette entry.
            const qsizetype index = standardSixteen().indexOf(rgb.pixel(x, y) & 0xFFFFFF);
            if (index < 0)
                fail(path, QStringLiteral("pixel %1,%2 is not one of the sixteen standard colours").arg(x).arg(y));
            indexed.setPixel(x, y, uint(index));
        }
    }
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    if (!indexed.save(&buffer, "BMP"))
        fail(path, QStringLiteral("the bitmap cannot be made"));
    // Drops the 14-byte file header. What remains is a 40-byte information header, the colour
    // table and the pixel rows; the offsets into dib below count from there.
    QByteArray dib = bitmap.mid(14);
    const auto bitCount = quint16(uchar(dib[14]) | uchar(dib[15]) << 8);
    // The size calculation below assumes a table of sixteen four-byte colours, which holds for
    // four-bit bitmaps.
    if (bitCount != 4)
        fail(path, QStringLiteral("Qt wrote %1 bits per pixel, not 4").arg(bitCount));
    putLe(dib, 8, quint32(2 * drawing.height), 4);
    // One bit per pixel, rounded up to whole four-byte units: a width of 32 gives 4 bytes.
    const int maskRowBytes = (drawing.width + 31) / 32 * 4;
    dib.append(QByteArray(maskRowBytes * drawing.height, '\0'));
    // Must follow the append, since it counts colour rows and mask together. For 32 × 32 pixels
    // that is 512 + 128 = 640 bytes.
    putLe(dib, 20, quint32(dib.size() - 40 - 16 * 4), 4);

    // A 6-byte header followed by one 16-byte directory entry.
    QByteArray icon(6 + 16, '\0');
    putLe(icon, 2, 1, 2); // an icon, not a cursor
    putLe(icon, 4, 1, 2); // one image
    // Width and height have one byte each, and the format uses 0 for 256.
    icon[6] = char(drawing.width == 256 ? 0 : drawing.width);
    icon[7] = char(drawing.height == 256 ? 0 : drawing.height);
    icon[8] = char(16);
    putLe(icon, 10, 1, 2); // planes
    putLe(icon, 12, 4, 2); // bits per pixel
    putLe(icon, 14, quint32(dib.size()), 4);
    // The image's offset in the file, 22. It has to be taken before the bitmap is appended, while
    // the size is still that of the headers.
    putLe(icon, 18, quint32(icon.size()), 4);
    icon.append(dib);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(icon) != icon.size() || !file.commit())
        fail(path, QStringLiteral("cannot be written"));
}

} // namespace

// Returns 2 for wrong usage and 1 for a failure. Work stops at the first error, and outputs
// finished before it stay on disk.
int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR MAP_FILE...\n", argv[0]);
        return 2;
    }
    const QDir outputDir(QFile::decodeName(argv[1]));
    if (!QDir().mkpath(outputDir.path())) {
        std::fprintf(stderr, "%s: cannot create %s\n", argv[0], argv[1]);
        return 1;
    }
    try {
        for (int i = 2; i < argc; ++i) {
            // The whole map file is parsed before any of its outputs is written, so a syntax error
            // produces none of them.
            const Drawing drawing = parse(QFile::decodeName(argv[i]));
            for (const Output &out : drawing.outputs) {
                const QString path = outputDir.filePath(out.name);
                switch (out.kind) {
                case Kind::Gif: writeGif(drawing, out, path); break;
                case Kind::Bmp: writeBmp(drawing, out, path); break;
                case Kind::Ico: writeIco(drawing, out, path); break;
                }
            }
        }
    } catch (const SourceError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
