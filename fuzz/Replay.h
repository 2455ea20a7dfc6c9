// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Replays a corpus through a check without libFuzzer: every file named, and every file in every folder named.
#pragma once

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <cstdint>

namespace fuzzing {

inline int replay(int argc, char **argv, void (*check)(const std::uint8_t *, std::size_t))
{
    QCoreApplication app(argc, argv);
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QString name = QFile::decodeName(argv[i]);
        QDirIterator it(name, QDir::Files, QDirIterator::Subdirectories);
        if (!it.hasNext())
            files << name;
        while (it.hasNext())
            files << it.next();
    }
    files.sort();
    int replayed = 0;
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        std::fprintf(stderr, "replaying %s\n", qPrintable(name));
        check(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()));
        ++replayed;
    }
    std::printf("%d inputs replayed, every rule held\n", replayed);
    return replayed > 0 ? 0 : 1; // an empty corpus proves nothing
}

} // namespace fuzzing
