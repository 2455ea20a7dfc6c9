// The Qt side of the runtime.
#include "QtRuntime.h"

#include "FormWidget.h"
#include "ui/Timer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <limits>

namespace ui {

QtScheduler::QtScheduler()
{
    m_clock.start();
}

QtScheduler::~QtScheduler() = default;

Nanos QtScheduler::now() const
{
    return m_clock.nsecsElapsed();
}

void QtScheduler::arm(Timer &timer, Nanos deadline)
{
    auto &slot = m_timers[&timer];
    if (!slot) {
        slot = std::make_unique<QTimer>();
        slot->setSingleShot(true);
        slot->setTimerType(Qt::PreciseTimer);
        Timer *target = &timer;
        QObject::connect(slot.get(), &QTimer::timeout, [target] { target->fire(); });
    }
    const Nanos wait = deadline - now();
    const qint64 ms = wait <= 0 ? 0 : (wait + 999'999) / 1'000'000;
    slot->start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}

void QtScheduler::disarm(Timer &timer)
{
    if (auto it = m_timers.find(&timer); it != m_timers.end())
        it->second->stop();
}

void QtScheduler::forget(Timer &timer)
{
    auto it = m_timers.find(&timer);
    if (it == m_timers.end())
        return;
    it->second->stop();
    // The QTimer may be the one whose timeout is being delivered right now; let Qt free it afterwards.
    it->second.release()->deleteLater();
    m_timers.erase(it);
}

void QtMessageBox::show(const QString &prompt)
{
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Zandrel"), prompt,
                                                QMessageBox::Ok);
    box->setWindowIcon(m_icon);
    box->setWindowModality(Qt::ApplicationModal);
    box->exec();
    delete box;
}

void QtShell::quit()
{
    // Leaves every running event loop, a message box's included.
    QCoreApplication::exit(0);
}

std::unique_ptr<FormView> QtViewFactory::createView(Form &form)
{
    return std::make_unique<QtFormView>(form, m_icon);
}

} // namespace ui
