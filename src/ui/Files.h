// The real picture loader and the real clock of the day, shared by the program and the tests.
#pragma once

#include "Services.h"

namespace ui {

// Reads GIF (and any other picture Qt reads) from the working directory. A file that is missing, unreadable or
// larger than the decode limit gives a null picture and one line on standard error.
class FilePictureLoader : public PictureLoader
{
public:
    static constexpr int maxPixels = 4096 * 4096;
    Picture load(const QString &fileName) override;
};

class SystemTimeOfDay : public TimeOfDay
{
public:
    // Microseconds from the system clock in local time.
    double secondsSinceMidnight() override;
};

} // namespace ui
