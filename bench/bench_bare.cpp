// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The bare Qt baseline: one 13 x 11 sprite bouncing over a 527 x 375 window on a precise QTimer, repainting either
// only its old and new rectangles or the whole window on every tick.
//   bench_bare run <interval ms> <seconds> dirty|full    prints ticks, cpu_percent, wakeups, peak_kib
//   bench_bare startup                                  prints painted_ns, the monotonic time of the first paint
#include "Measure.h"

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

namespace {

class SpriteWindow : public QWidget
{
public:
    explicit SpriteWindow(bool fullRedraw) : m_fullRedraw(fullRedraw)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(527, 375);
        setWindowTitle(QStringLiteral("bare"));
        m_sprite = QImage(13, 11, QImage::Format_ARGB32_Premultiplied);
        m_sprite.fill(Qt::transparent);
        QPainter p(&m_sprite);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 220));
        p.drawEllipse(QRectF(0, 0, 13, 11));
    }

    // One tick: the same step as the game's ball at its starting speed, 40 twips or 8/3 pixels each way.
    void step()
    {
        const QRect before = spriteRect();
        m_x += m_dx;
        m_y += m_dy;
        if (m_x <= 0 || m_x + 13 >= width())
            m_dx = -m_dx;
        if (m_y <= 0 || m_y + 11 >= height())
            m_dy = -m_dy;
        if (m_fullRedraw) {
            update();
        } else {
            update(before);
            update(spriteRect());
        }
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), Qt::black);
        if (event->rect().intersects(spriteRect()))
            p.drawImage(QPointF(m_x, m_y), m_sprite);
    }

private:
    QRect spriteRect() const { return QRectF(m_x, m_y, 13, 11).toAlignedRect().adjusted(-1, -1, 1, 1); }

    bool m_fullRedraw;
    QImage m_sprite;
    qreal m_x = 256;
    qreal m_y = 16;
    qreal m_dx = 40.0 / 15;
    qreal m_dy = 40.0 / 15;
};

} // namespace

int main(int argc, char *argv[])
{
    bench::FirstPaintApp app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("startup")) {
        app.quitAfterFirstPaint = true;
        SpriteWindow window(false);
        window.show();
        return app.exec();
    }
    if (mode != QLatin1String("run") || args.size() < 5) {
        fprintf(stderr, "usage: bench_bare run <interval ms> <seconds> dirty|full | bench_bare startup\n");
        return 2;
    }
    const int interval = args.value(2).toInt();
    const double seconds = args.value(3).toDouble();
    SpriteWindow window(args.value(4) == QLatin1String("full"));
    window.show();

    std::int64_t ticks = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, &window, [&] {
        ++ticks;
        window.step();
    });
    bench::Usage start;
    // Half a second for the window to map and settle, then the measured span.
    QTimer::singleShot(500, Qt::PreciseTimer, &window, [&] {
        start = bench::usageNow();
        ticks = 0;
        QTimer::singleShot(int(seconds * 1000), Qt::PreciseTimer, &window, [&] {
            const bench::Usage end = bench::usageNow();
            bench::report("ticks", ticks);
            bench::report("nominal", double(end.wallNs - start.wallNs) / (interval * 1e6));
            bench::report("cpu_percent", bench::cpuPercent(start, end));
            bench::report("wakeups", end.voluntarySwitches - start.voluntarySwitches);
            bench::report("peak_kib", bench::peakResidentKib());
            QCoreApplication::exit(0);
        });
    });
    timer.start();
    return app.exec();
}
