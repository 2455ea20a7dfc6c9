// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Qt side of the runtime.
#include "QtRuntime.h"

#include "FormWidget.h"
#include "NormalState.h"
#include "Fonts.h"
#include "WindowSystem.h"
#include "ui/Program.h"
#include "ui/Timer.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(Q_OS_LINUX)
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#endif

namespace ui {

class QtScheduler::WakeUp
{
public:
    virtual ~WakeUp() = default;
    // Whether the wake-up could be armed.
    virtual bool start(Nanos deadline) = 0;
    virtual bool stop() = 0;
};

namespace {

class PreciseTimerWakeUp : public QtScheduler::WakeUp
{
public:
    PreciseTimerWakeUp(Timer *timer, const Scheduler &clock) : m_clock(clock)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [timer] { timer->fire(); });
    }
    bool start(Nanos deadline) override
    {
        const Nanos wait = deadline - m_clock.now();
        const qint64 ms = wait <= 0 ? 0 : (wait + 999'999) / 1'000'000;
        m_timer.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
        return true;
    }
    bool stop() override
    {
        m_timer.stop();
        return true;
    }

private:
    const Scheduler &m_clock;
    QTimer m_timer;
};

#if defined(Q_OS_LINUX)

class TimerFdWakeUp : public QtScheduler::WakeUp
{
public:
    // Null when no timerfd can be made.
    static std::unique_ptr<TimerFdWakeUp> create(Timer *timer, const TimerFdCalls &calls)
    {
        const int fd = calls.create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd < 0)
            return nullptr;
        return std::unique_ptr<TimerFdWakeUp>(new TimerFdWakeUp(timer, fd, calls));
    }
    ~TimerFdWakeUp() override
    {
        // The notifier may be delivering its event right now: Qt frees it once that event is over.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        ::close(m_fd);
    }
    bool start(Nanos deadline) override
    {
        itimerspec due{};
        // A deadline of 0 would disarm the timerfd; the clock's origin is long past, so 1 ns fires at once.
        const Nanos when = std::max<Nanos>(deadline, 1);
        due.it_value.tv_sec = time_t(when / 1'000'000'000);
        due.it_value.tv_nsec = long(when % 1'000'000'000);
        return m_calls.setTime(m_fd, TFD_TIMER_ABSTIME, &due, nullptr) == 0;
    }
    bool stop() override
    {
        itimerspec off{};
        const bool stopped = m_calls.setTime(m_fd, 0, &off, nullptr) == 0;
        std::uint64_t expirations = 0;
        (void)::read(m_fd, &expirations, sizeof expirations); // an expiration not yet delivered is dropped
        return stopped;
    }

private:
    TimerFdWakeUp(Timer *timer, int fd, const TimerFdCalls &calls)
        : m_fd(fd), m_calls(calls), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read))
    {
        QObject::connect(m_notifier, &QSocketNotifier::activated, [fd, timer] {
            std::uint64_t expirations = 0;
            if (::read(fd, &expirations, sizeof expirations) != sizeof expirations)
                return;
            timer->fire();
        });
    }

    int m_fd;
    TimerFdCalls m_calls;
    QSocketNotifier *m_notifier;
};

#endif

} // namespace

#if defined(Q_OS_LINUX)

TimerFdCalls systemTimerFdCalls()
{
    return {::timerfd_create, ::timerfd_settime};
}

Nanos QtScheduler::now() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Nanos(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

#else

TimerFdCalls systemTimerFdCalls()
{
    return {nullptr, nullptr};
}

Nanos QtScheduler::now() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

#endif

QtScheduler::QtScheduler(TimerFdCalls calls) : m_calls(calls), m_useTimerFd(calls.create && calls.setTime) {}

QtScheduler::~QtScheduler() = default;

std::unique_ptr<QtScheduler::WakeUp> QtScheduler::makeWakeUp(Timer &timer)
{
#if defined(Q_OS_LINUX)
    if (m_useTimerFd) {
        if (auto wakeUp = TimerFdWakeUp::create(&timer, m_calls))
            return wakeUp;
        return fallBack(timer, "timerfd_create");
    }
#endif
    return std::make_unique<PreciseTimerWakeUp>(&timer, *this);
}

std::unique_ptr<QtScheduler::WakeUp> QtScheduler::fallBack(Timer &timer, const char *call)
{
    if (m_useTimerFd)
        std::fprintf(stderr, "zandrel: %s failed (%s); timers go on with Qt's precise timer\n", call,
                     std::strerror(errno));
    m_useTimerFd = false;
    return std::make_unique<PreciseTimerWakeUp>(&timer, *this);
}

void QtScheduler::arm(Timer &timer, Nanos deadline)
{
    auto &wakeUp = m_wakeUps[&timer];
    if (!wakeUp)
        wakeUp = makeWakeUp(timer);
    if (wakeUp->start(deadline))
        return;
    wakeUp = fallBack(timer, "timerfd_settime");
    wakeUp->start(deadline);
}

void QtScheduler::disarm(Timer &timer)
{
    auto it = m_wakeUps.find(&timer);
    if (it != m_wakeUps.end() && !it->second->stop())
        it->second = fallBack(timer, "timerfd_settime"); // closing the timerfd is what stops it
}

void QtScheduler::forget(Timer &timer)
{
    auto it = m_wakeUps.find(&timer);
    if (it == m_wakeUps.end())
        return;
    it->second->stop(); // the wake-up is freed right after, which stops it in any case
    m_wakeUps.erase(it);
}

CursorBlinkTimeout::CursorBlinkTimeout(int idleMs) : m_flashTime(QApplication::cursorFlashTime())
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    QObject::connect(&m_idle, &QTimer::timeout, this, [] { QApplication::setCursorFlashTime(0); });
    m_idle.start();
    QCoreApplication::instance()->installEventFilter(this);
}

CursorBlinkTimeout::~CursorBlinkTimeout()
{
    QApplication::setCursorFlashTime(m_flashTime);
}

bool CursorBlinkTimeout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        if (QApplication::cursorFlashTime() != m_flashTime)
            QApplication::setCursorFlashTime(m_flashTime);
        m_idle.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void prepareQtEnvironment()
{
    // Without a session bus, Qt's D-Bus side would fork and run dbus-launch to start one, which may outlive the
    // game; the game starts no process, so a missing bus stays missing.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zandrel-no-session-bus");
    // A tick changes a few small rectangles. Through X shared memory, Qt waits for the server to finish reading
    // the last update before it paints over the same pixels again: a round trip on almost every tick, which at a
    // 1 ms speed lost ticks and cost more CPU than it saved. Through the socket the few bytes go at once.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

void configureApplication(const QIcon &icon)
{
    QApplication::setApplicationName(QStringLiteral("Zandrel"));
    // The launcher's id (packaging/io.zandrel.Zandrel.desktop.in): the Wayland app id, and how a desktop matches
    // the windows to their launcher.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.zandrel.Zandrel"));
    QApplication::setQuitOnLastWindowClosed(false); // the program object decides when the game ends
    QApplication::setWindowIcon(icon);
    // Every widget starts from the controls' face, so none lays text out in another font first.
    QApplication::setFont(defaultControlFont());
}

int finishApplication(int status)
{
    if (currentWindowSystem() != WindowSystem::Wayland)
        return status;
    std::fflush(nullptr);
    std::_Exit(status);
}

namespace {

// The window whose running code opened a box: the innermost running handler's window when it shows and is enabled,
// otherwise that of the handler that called it (a window loaded by a click is still hidden while it loads). Null when
// no such window's handler runs.
QWidget *boxOwner()
{
    const Program *program = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (const auto *form = dynamic_cast<FormWidget *>(window); form && form->attachedProgram()) {
            program = form->attachedProgram();
            break;
        }
    }
    if (!program)
        return nullptr;
    const auto &running = program->runningForms();
    for (auto it = running.rbegin(); it != running.rend(); ++it) {
        const auto *view = dynamic_cast<QtFormView *>((*it)->view());
        // A disabled window would disable its box too, which then could not be answered.
        if (view && view->widget() && view->widget()->isVisible() && view->widget()->isEnabled())
            return view->widget();
    }
    return nullptr;
}

QMessageBox *newBox(const QString &prompt, const QIcon &icon, QWidget *owner)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Zandrel"), prompt, QMessageBox::NoButton, owner);
    // A plain OK button: the style's standard one would read its icon pictures from disk for every box. The box's
    // font is the application's, the controls' face (configureApplication).
    QPushButton *ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    box->setWindowIcon(icon);
    box->setWindowModality(Qt::ApplicationModal);
    keepNormalState(*box);
    // A message box sizes itself to its text on every show; an empty cell across its grid keeps it at least as wide
    // as its title needs.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(boxWidthForTitle(box->windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

} // namespace

int boxWidthForTitle(const QString &title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 8 * metrics.height();
}

QtMessageBox::QtMessageBox(QIcon icon) : m_icon(std::move(icon)) {}

QtMessageBox::~QtMessageBox()
{
    for (const QPointer<QMessageBox> &box : m_closed)
        delete box.data();
}

QMessageBox *QtMessageBox::closedBoxFor(QWidget *owner)
{
    m_closed.erase(std::remove(m_closed.begin(), m_closed.end(), nullptr), m_closed.end());
    if (m_closed.empty())
        return nullptr;
    // One that already belongs to this window, else the last one, given to it.
    auto it = std::find_if(m_closed.begin(), m_closed.end(), [owner](const auto &box) { return box->parentWidget() == owner; });
    if (it == m_closed.end())
        it = m_closed.end() - 1;
    QMessageBox *box = *it;
    m_closed.erase(it);
    if (box->parentWidget() != owner)
        box->setParent(owner, box->windowFlags());
    // Its last window may have been disabled since, which disabled the box with it.
    box->setEnabled(true);
    return box;
}

void QtMessageBox::show(const QString &prompt)
{
    // The box belongs to its window (transient for it on X11, its child toplevel on Wayland): the desktop puts it
    // over that window and gives the keyboard back to it when the box closes. A box belonging to a window goes with
    // it; exec() returns when its box goes while open.
    QWidget *owner = boxOwner();
    QPointer<QMessageBox> box = closedBoxFor(owner);
    if (box)
        box->setText(prompt);
    else
        box = newBox(prompt, m_icon, owner);
    box->exec();
    if (box)
        m_closed.push_back(box);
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
