// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The bare Qt baseline for a click: a window with one push button that opens a 527 x 375 window, which paints a
// black field and an 11 x 80 paddle.
//   bench_bare_click <seconds>    prints the window's id and the button's middle (window=, x=, y=)
#include "Measure.h"

#include <QApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

class FieldWindow : public QWidget
{
public:
    FieldWindow()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(527, 375);
        setWindowTitle(QStringLiteral("bare field"));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), Qt::black);
        p.fillRect(QRect(20, 150, 11, 80), QColor(220, 220, 220));
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const double seconds = app.arguments().value(1).toDouble();
    if (seconds <= 0) {
        fprintf(stderr, "usage: bench_bare_click <seconds>\n");
        return 2;
    }
    QWidget launcher;
    launcher.setFixedSize(320, 170);
    launcher.setWindowTitle(QStringLiteral("bare launcher"));
    QPushButton button(QStringLiteral("Do Battle"), &launcher);
    button.setGeometry(8, 144, 81, 25);
    FieldWindow field;
    QObject::connect(&button, &QPushButton::clicked, &field, &QWidget::show);
    launcher.show();
    QTimer::singleShot(300, [&] {
        bench::report("window", launcher.winId());
        bench::report("x", button.geometry().center().x());
        bench::report("y", button.geometry().center().y());
    });
    QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::exit(0); });
    return app.exec();
}
