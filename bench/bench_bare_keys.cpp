// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The bare Qt baseline for keys: an 11 x 80 paddle in a 527 x 375 window that moves 13 pixels up on the release of A
// and down on the release of Z, repainting only its old and new rectangles.
//   bench_bare_keys <seconds>    shows the window, prints its id (window=<id>), ends after the seconds
#include "Measure.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>

namespace {

class PaddleWindow : public QWidget
{
public:
    PaddleWindow()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(527, 375);
        setWindowTitle(QStringLiteral("bare keys"));
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyReleaseEvent(QKeyEvent *event) override
    {
        const int step = event->key() == Qt::Key_A ? -13 : event->key() == Qt::Key_Z ? 13 : 0;
        if (step == 0 || event->isAutoRepeat())
            return;
        const QRect before = m_paddle;
        m_paddle.translate(0, step);
        update(before);
        update(m_paddle);
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), Qt::black);
        p.fillRect(m_paddle.intersected(event->rect()), QColor(220, 220, 220));
    }

private:
    QRect m_paddle{20, 150, 11, 80};
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const double seconds = app.arguments().value(1).toDouble();
    if (seconds <= 0) {
        fprintf(stderr, "usage: bench_bare_keys <seconds>\n");
        return 2;
    }
    PaddleWindow window;
    window.show();
    QTimer::singleShot(300, [&] { bench::report("window", window.winId()); });
    QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::exit(0); });
    return app.exec();
}
