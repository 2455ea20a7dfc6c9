// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The bare Qt baseline for closing a message box: a 13 x 11 sprite steps over a 527 x 375 window on a precise QTimer,
// repainting its old and new rectangles; half a second in the timer stops and a QMessageBox opens, and when it closes
// the sprite takes one step at once and the timer starts afresh. The window sits in the screen's corner, clear of
// the box.
//   bench_bare_box <interval ms> <seconds>    prints the ids of the window and of the open box (arena=, box=)
#include "Measure.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

namespace {

class SpriteWindow : public QWidget
{
public:
    SpriteWindow()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(527, 375);
        setWindowTitle(QStringLiteral("bare box"));
    }

    // The game's ball step at its starting speed: 40 twips, 8/3 pixels, to the right.
    void step()
    {
        const QRect before = spriteRect();
        m_x = m_x + 13 + 8.0 / 3 >= width() ? 0 : m_x + 8.0 / 3;
        update(before);
        update(spriteRect());
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), Qt::black);
        p.fillRect(QRectF(m_x, 180, 13, 11), QColor(40, 90, 220));
    }

private:
    QRect spriteRect() const { return QRectF(m_x, 180, 13, 11).toAlignedRect().adjusted(-1, -1, 1, 1); }

    qreal m_x = 256;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int interval = app.arguments().value(1).toInt();
    const double seconds = app.arguments().value(2).toDouble();
    if (interval <= 0 || seconds <= 0) {
        fprintf(stderr, "usage: bench_bare_box <interval ms> <seconds>\n");
        return 2;
    }
    SpriteWindow window;
    window.move(0, 0);
    window.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(interval);
    QObject::connect(&timer, &QTimer::timeout, &window, &SpriteWindow::step);
    timer.start();
    QTimer::singleShot(500, &window, [&] {
        timer.stop();
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("bare"), QStringLiteral("A life is lost"),
                        QMessageBox::Ok);
        QTimer::singleShot(300, &box, [&] {
            bench::report("arena", window.winId());
            bench::report("box", box.winId());
        });
        box.exec();
        window.step();
        timer.start();
    });
    QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::exit(0); });
    return app.exec();
}
