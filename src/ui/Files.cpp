// The real picture loader and the real clock of the day.
#include "Files.h"

#include <QFileInfo>
#include <QImageReader>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace ui {

Picture FilePictureLoader::load(const QString &fileName)
{
    QString problem;
    QImage image;
    const QFileInfo info(fileName);
    if (!info.exists()) {
        problem = QStringLiteral("no such file");
    } else if (!info.isFile()) {
        // A folder, a device or a FIFO, whose opening would wait for a writer for ever: never opened.
        problem = QStringLiteral("not a regular file");
    } else {
        QImageReader reader(fileName);
        const QSize size = reader.size();
        if (size.isValid() && qint64(size.width()) * size.height() > maxPixels)
            problem = QStringLiteral("picture too large (%1 x %2)").arg(size.width()).arg(size.height());
        else if (!reader.read(&image))
            problem = reader.errorString();
    }
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "zandrel: cannot load picture %s: %s\n", qPrintable(fileName), qPrintable(problem));
        return {};
    }
    return Picture(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

double SystemTimeOfDay::secondsSinceMidnight()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count() % 1'000'000;
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + (micros < 0 ? micros + 1'000'000 : micros) / 1e6;
}

} // namespace ui
