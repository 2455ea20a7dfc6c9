// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reads the structure of a GIF file with giflib: version, size, colour tables and the transparent index.
#pragma once

#include <gif_lib.h>

#include <QByteArray>
#include <QColor>
#include <QList>

struct GifInfo {
    bool ok = false;
    QByteArray version; // "GIF87a" or "GIF89a"
    int width = 0;
    int height = 0;
    int imageCount = 0;
    QList<QRgb> globalTable; // empty when the file has none
    QList<QRgb> localTable;  // of the first image; empty when it has none
    int transparentIndex = -1;

    const QList<QRgb> &table() const { return localTable.isEmpty() ? globalTable : localTable; }
};

inline GifInfo readGif(const QByteArray &bytes)
{
    struct Source {
        const QByteArray &bytes;
        qsizetype at = 0;
    } source{bytes};
    const auto read = [](GifFileType *gif, GifByteType *into, int length) -> int {
        auto *from = static_cast<Source *>(gif->UserData);
        const int n = int(qMin<qsizetype>(length, from->bytes.size() - from->at));
        std::copy_n(from->bytes.constData() + from->at, n, reinterpret_cast<char *>(into));
        from->at += n;
        return n;
    };
    const auto tableOf = [](const ColorMapObject *map) {
        QList<QRgb> table;
        for (int i = 0; map && i < map->ColorCount; ++i)
            table.append(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
        return table;
    };

    GifInfo info;
    info.version = bytes.left(6);
    int error = 0;
    GifFileType *gif = DGifOpen(&source, read, &error);
    if (!gif)
        return info;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        info.ok = true;
        info.width = gif->SWidth;
        info.height = gif->SHeight;
        info.imageCount = gif->ImageCount;
        info.globalTable = tableOf(gif->SColorMap);
        info.localTable = tableOf(gif->SavedImages[0].ImageDesc.ColorMap);
        GraphicsControlBlock control;
        if (DGifSavedExtensionToGCB(gif, 0, &control) == GIF_OK)
            info.transparentIndex = control.TransparentColor;
    }
    DGifCloseFile(gif, &error);
    return info;
}
