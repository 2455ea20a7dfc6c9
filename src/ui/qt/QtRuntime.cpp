// The Qt side of the runtime.
#include "QtRuntime.h"

#include "FormWidget.h"
#include "Fonts.h"
#include "ui/Timer.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

#if defined(Q_OS_LINUX)
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#endif

namespace ui {

#if defined(Q_OS_LINUX)

class QtScheduler::WakeUp
{
public:
    explicit WakeUp(Timer *timer)
        : m_fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
          m_notifier(new QSocketNotifier(m_fd, QSocketNotifier::Read))
    {
        const int fd = m_fd;
        QObject::connect(m_notifier, &QSocketNotifier::activated, [fd, timer] {
            std::uint64_t expirations = 0;
            if (::read(fd, &expirations, sizeof expirations) != sizeof expirations)
                return;
            timer->fire();
        });
    }
    ~WakeUp()
    {
        // The notifier may be delivering its event right now: Qt frees it once that event is over.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        ::close(m_fd);
    }
    void start(Nanos deadline)
    {
        itimerspec due{};
        // A deadline of 0 would disarm the timerfd; the clock's origin is long past, so 1 ns fires at once.
        const Nanos when = std::max<Nanos>(deadline, 1);
        due.it_value.tv_sec = time_t(when / 1'000'000'000);
        due.it_value.tv_nsec = long(when % 1'000'000'000);
        timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &due, nullptr);
    }
    void stop()
    {
        itimerspec off{};
        timerfd_settime(m_fd, 0, &off, nullptr);
        std::uint64_t expirations = 0;
        (void)::read(m_fd, &expirations, sizeof expirations);
    }

private:
    int m_fd;
    QSocketNotifier *m_notifier;
};

Nanos QtScheduler::now() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return Nanos(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

#else

class QtScheduler::WakeUp
{
public:
    explicit WakeUp(Timer *timer)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [timer] { timer->fire(); });
    }
    void start(Nanos deadline, Nanos now)
    {
        const Nanos wait = deadline - now;
        const qint64 ms = wait <= 0 ? 0 : (wait + 999'999) / 1'000'000;
        m_timer.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
    }
    void stop() { m_timer.stop(); }

private:
    QTimer m_timer;
};

Nanos QtScheduler::now() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

#endif

QtScheduler::QtScheduler() = default;

QtScheduler::~QtScheduler() = default;

void QtScheduler::arm(Timer &timer, Nanos deadline)
{
    auto &wakeUp = m_wakeUps[&timer];
    if (!wakeUp)
        wakeUp = std::make_unique<WakeUp>(&timer);
#if defined(Q_OS_LINUX)
    wakeUp->start(deadline);
#else
    wakeUp->start(deadline, now());
#endif
}

void QtScheduler::disarm(Timer &timer)
{
    if (auto it = m_wakeUps.find(&timer); it != m_wakeUps.end())
        it->second->stop();
}

void QtScheduler::forget(Timer &timer)
{
    auto it = m_wakeUps.find(&timer);
    if (it == m_wakeUps.end())
        return;
    it->second->stop();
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

QtMessageBox::QtMessageBox(QIcon icon) : m_icon(std::move(icon)) {}

QtMessageBox::~QtMessageBox() = default;

void QtMessageBox::show(const QString &prompt)
{
    std::unique_ptr<QMessageBox> box;
    if (m_closed.empty()) {
        box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QStringLiteral("Zandrel"), prompt,
                                            QMessageBox::NoButton);
        // A plain OK button: the style's standard one would read its icon pictures from disk for every box. The
        // box's font is the application's, the controls' face (configureApplication).
        QPushButton *ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
        box->setWindowIcon(m_icon);
        box->setWindowModality(Qt::ApplicationModal);
    } else {
        box = std::move(m_closed.back());
        m_closed.pop_back();
        box->setText(prompt);
    }
    box->exec();
    m_closed.push_back(std::move(box));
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
