// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real picture loader and the real clock of the day, shared by the program and the tests.
#pragma once

#include "picturefiles/PictureBounds.h"
#include "Services.h"

#include <QStringList>

namespace runtime {

// Reads a GIF by name from a list of folders, the first that holds anything under the name. A file that is missing
// everywhere, unreadable (a broken link, a folder that may not be searched), not a GIF or larger than any picture
// the game shows (PictureBounds.h) gives a null picture and one line on standard error naming the folders tried and
// the reason.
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

    Picture load(const QString &fileName) override;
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
