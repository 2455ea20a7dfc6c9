// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real picture loader and the real clock of the day, shared by the program and the tests.
#pragma once

#include "picturefiles/BoundedRead.h"
#include "picturefiles/PictureBounds.h"
#include "Services.h"

#include <QStringList>

namespace runtime {

// What reading a picture file found: the file's bytes from the first folder that holds anything under the name, or
// why there are none.
struct PictureFileRead
{
    QString fileName;
    QStringList tried; // the folders looked in, as given
    picturefiles::BoundedRead file;
};

// Reads a GIF by name from a list of folders, the first that holds anything under the name, on the calling thread.
// A file that is missing everywhere, unreadable (a broken link, a folder that may not be searched), not a GIF or
// larger than the bounds (PictureBounds.h) gives a null picture and one line on standard error naming the folders
// tried and the reason. As a service it reads on the window thread; the program's loader reads on threads of its own
// (ThreadedPictureLoader.h). The read, which may wait on the file system, and the decoding, which only computes, are
// also offered apart, for a loader that reads on a thread of its own.
class FilePictureLoader : public PictureLoader
{
public:
    // The working directory alone, as a picture name relative to it.
    FilePictureLoader() : FilePictureLoader(QStringList{QStringLiteral(".")}) {}
    explicit FilePictureLoader(QStringList folders) : m_folders(std::move(folders)) {}

    // Where the program looks for its picture files: the working directory, then the installed data folder (given
    // relative to the program's folder, so a moved installation still finds it), then the program's own folder, as
    // in the build tree. A folder that is another's name for an earlier one is left out.
    static QStringList searchOrder(const QString &programFolder, const QString &dataFromProgram);

    Picture load(const QString &fileName) { return decode(read(fileName)); }
    // As a service, for tools and tests: the picture is delivered within the call.
    void load(const QString &fileName, Delivery done) override { done(load(fileName)); }
    // The part that waits on the file system; touches nothing but its arguments and the folder list.
    PictureFileRead read(const QString &fileName) const;
    // The part that only computes: the bounds, the decoding and the line on standard error.
    Picture decode(const PictureFileRead &read);
    // What the last load cost: the file it read, the walk, the codes counted and the bytes decoded.
    const picturefiles::PictureWork &lastWork() const { return m_work; }

private:
    QStringList m_folders;
    picturefiles::PictureWork m_work;
};

class SystemTimeOfDay : public TimeOfDay
{
public:
    // Microseconds from the system clock in local time.
    double secondsSinceMidnight() override;
};

} // namespace runtime
