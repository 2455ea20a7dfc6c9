// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes one family's worst file under a picture name, for the victory ping check (bench/victory_ping.py):
//   bench_hostile_gif                 lists the families
//   bench_hostile_gif <family> <path> writes that family's file
// Each family is the costliest file of its kind the loader reads: as large as it reads, or as large as its picture
// lets through.
#include "support/GifBytes.h"
#include "support/HostileGifs.h"
#include "picturefiles/PictureBounds.h"

#include <QByteArray>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using namespace hostilegifs;
using picturefiles::pictureBounds::maxExtensionBytes;
using picturefiles::pictureBounds::maxFileBytes;
using picturefiles::pictureBounds::maxPixels;
using picturefiles::pictureBounds::spareSteps;

struct Family
{
    const char *name;
    std::function<QByteArray()> make;
};

const Family families[] = {
    {"costliest-picture", [] { return costliestGif({320, 240}, maxPixels + spareSteps - 2, maxExtensionBytes); }},
    {"one-code-a-pixel", [] { return oneCodePerPixelGif({320, 240}); }},
    {"clear-codes-0", [] { return clearCodesGif({40, 29}, 0, maxFileBytes); }},
    {"clear-codes-1", [] { return clearCodesGif({40, 29}, 1, maxFileBytes); }},
    {"clear-codes-12", [] { return clearCodesGif({40, 29}, 12, maxFileBytes); }},
    {"clear-codes-1-byte-blocks", [] { return clearCodesGif({40, 29}, 0, maxFileBytes, 1); }},
    {"clear-codes-accepted", [] { return clearCodesGif({320, 240}, 0, maxFileBytes, 255, maxPixels + spareSteps); }},
    {"junk-after-trailer", [] { return junkAfterTrailerGif(maxFileBytes); }},
    {"giant-comment", [] { return giantExtensionGif('\xfe', maxFileBytes); }},
    {"giant-extension-1-byte-blocks", [] { return giantExtensionGif('\xff', maxFileBytes, 1); }},
    {"data-after-end-code", [] { return dataAfterEndCodeGif(maxFileBytes); }},
    {"empty-frames", [] { return gifbytes::emptyFramesGif(maxFileBytes); }},
    {"long-codes", [] { return gifbytes::longCodesGif({320, 240}, maxFileBytes / 256 * 254); }},
    {"reported-8-MiB-clear-codes", [] { return clearCodesGif({40, 29}, 0, 8 << 20); }},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        for (const Family &family : families)
            std::printf("%s\n", family.name);
        return argc == 1 ? 0 : 2;
    }
    for (const Family &family : families) {
        if (std::strcmp(family.name, argv[1]) != 0)
            continue;
        QFile file(QString::fromLocal8Bit(argv[2]));
        const QByteArray bytes = family.make();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "bench_hostile_gif: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    std::fprintf(stderr, "bench_hostile_gif: no family %s\n", argv[1]);
    return 2;
}
