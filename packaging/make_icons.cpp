// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the window icon as PNG files at the given sizes, each pixel taken whole from the 32 x 32 drawing.
#include "assets/Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zandrel_icons <folder> <size>...\n");
        return 2;
    }
    const QImage icon = assets::picture(assets::PictureId::WindowIcon);
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        const QString dir = QStringLiteral("%1/%2").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        QDir().mkpath(dir);
        const QImage scaled = icon.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!scaled.save(dir + QStringLiteral("/zandrel.png"))) {
            std::fprintf(stderr, "zandrel_icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
