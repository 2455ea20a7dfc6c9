// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading a file from outside whole, without ever waiting for it and without reading more than a cap.
#pragma once

#include <QByteArray>
#include <QString>

namespace picturefiles {

struct BoundedRead
{
    QByteArray bytes;     // the whole file, when problem is empty
    QString problem;      // why it cannot be read: "no such file", "permission denied", "not a regular file", ...
    bool missing = false; // nothing at all under the name, so another folder may hold it
};

// Opens the name without blocking (a FIFO never waits for a writer), checks the opened file, never the name, for a
// regular file of at most maxBytes and reads it whole; a read that would wait (as /proc/kmsg's) is a problem. A
// broken link, a link loop or a folder that may not be searched is a problem with its reason, not a missing file.
BoundedRead readRegularFile(const QString &path, qint64 maxBytes);

// "too large (N bytes)".
QString fileTooLarge(qint64 bytes);

} // namespace picturefiles
