// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Qt window of one loaded game window.
#include "FormWidget.h"

#include "ControlKinds.h"
#include "Fonts.h"
#include "GameKeys.h"
#include "NormalState.h"
#include "PixelGeometry.h"
#include "WindowPlacement.h"
#include "runtime/Program.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace qtview {

namespace {

// Releases wait this long for the press that would mark them as the keyboard's auto-repeat.
constexpr int repeatGraceMs = 30;

// Whether a window may ask to be activated. On Wayland Qt makes the request through its current focus window's
// platform window without checking that it has one; when a message box closes by a key of a keyboard that leaves the
// seat at once, Qt's focus can stay on the hidden box, which has none, and Qt 6.4 crashes. The compositor focuses a
// window that maps anyway, so nothing is lost by not asking then.
bool mayRequestActivation(WindowSystem windowSystem)
{
    const QWindow *focus = QGuiApplication::focusWindow();
    return !focus || focus->handle() || windowSystem != WindowSystem::Wayland;
}

} // namespace

FormWidget::FormWidget(runtime::Form &form, const QIcon &icon, WindowSystem windowSystem, KeyRepeats repeats)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint),
      m_form(&form), m_windowSystem(windowSystem), m_keys(repeats)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(form.Caption());
    if (!icon.isNull())
        setWindowIcon(icon);
    setFixedSize(qRound(form.clientWidth() / runtime::twipsPerPixel), qRound(form.clientHeight() / runtime::twipsPerPixel));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, form.backColor());
    setPalette(pal);
    setFont(defaultControlFont()); // the hosted widgets take it too
    setFocusPolicy(Qt::StrongFocus);
    keepNormalState(*this);
    m_keyTimer.setSingleShot(true);
    m_keyTimer.setInterval(repeatGraceMs);
    connect(&m_keyTimer, &QTimer::timeout, this, [this] {
        m_keys.expire();
        deliverKeys();
    });
    createWidgets();
}

void FormWidget::detach()
{
    m_form = nullptr;
    m_keyTimer.stop();
}

runtime::Program *FormWidget::attachedProgram() const
{
    return m_form ? &m_form->program() : nullptr;
}

void FormWidget::createWidgets()
{
    // Widgets are listed front to back; create them back to front so that the front one is raised last.
    const auto &widgets = m_form->widgets();
    // Containers first, so that the controls inside them have their parent.
    std::vector<runtime::Control *> order;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (kindView((*it)->kind()).container)
            order.push_back(*it);
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (!kindView((*it)->kind()).container)
            order.push_back(*it);
    for (runtime::Control *control : order) {
        QWidget *parent = this;
        if (control->container() && m_hosted.value(control->container()))
            parent = m_hosted.value(control->container());
        const auto host = kindView(control->kind()).host;
        QWidget *w = host ? host(*control, parent, *this, font()) : nullptr;
        if (!w)
            continue;
        w->setGeometry(pixelRect(control->rect()));
        w->setVisible(control->Visible());
        m_hosted.insert(control, w);
    }
    orderTabs();
}

void FormWidget::orderTabs()
{
    // The tab order follows TabIndex.
    const auto &widgets = m_form->widgets();
    std::vector<runtime::Control *> ordered(widgets.begin(), widgets.end());
    std::sort(ordered.begin(), ordered.end(), [](runtime::Control *a, runtime::Control *b) { return a->tabIndex() < b->tabIndex(); });
    QWidget *previous = nullptr;
    for (runtime::Control *control : ordered) {
        QWidget *w = m_hosted.value(control);
        if (!w || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void FormWidget::applyVisible(bool visible)
{
    if (!visible) {
        hide();
        // A hidden window draws nothing, so it keeps no pixels: its backdrop is composed again and its backing store
        // grows back to the window's size when it is next shown.
        m_backdrop.clear();
        if (QBackingStore *store = backingStore())
            store->resize(QSize(1, 1));
        return;
    }
    if (isVisible() && m_windowSystem == WindowSystem::Wayland && !isActiveWindow()) {
        // Shown again while another window has the keyboard (Do Battle with the arena open): mapped anew, as a
        // compositor gives the keyboard to a window that maps where it may refuse a request to activate one.
        QWidget::hide();
    }
    if (!m_placed) {
        m_placed = true;
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            // A window's position is its frame's corner; until a window manager frames it, its outer size is its
            // client size.
            m_placeArea = screen->availableGeometry();
            m_awaitingFrame = true;
            move(centredOrigin(m_placeArea, frameGeometry().size()));
        }
        if (m_form) {
            if (runtime::Control *first = m_form->firstFocus(); first && m_hosted.value(first))
                m_hosted.value(first)->setFocus(Qt::OtherFocusReason);
        }
    }
    show();
    raise();
    if (mayRequestActivation(m_windowSystem))
        activateWindow();
}

void FormWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The window manager tells the frame's size only once it has framed the shown window, before its first paint.
    if (m_awaitingFrame && frameGeometry().size() != size()) {
        m_awaitingFrame = false;
        move(centredOrigin(m_placeArea, frameGeometry().size()));
    }
}

void FormWidget::repaintTwips(const runtime::RectTwips &before, const runtime::RectTwips &after)
{
    if (!isVisible())
        return;
    update(pixelRect(before));
    update(pixelRect(after));
}

void FormWidget::syncWidget(runtime::Control &control)
{
    QWidget *w = m_hosted.value(&control);
    if (!w)
        return;
    if (const auto sync = kindView(control.kind()).sync)
        sync(control, *w);
}

void FormWidget::recompose()
{
    m_backdrop.clear();
}

void FormWidget::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!m_form) {
        p.fillRect(event->rect(), palette().color(QPalette::Window));
        return;
    }
    const auto &stacking = m_form->stacking();
    if (m_backdrop.isStale(size(), devicePixelRatioF()))
        m_backdrop.compose({stacking, size(), devicePixelRatioF(), palette().color(QPalette::Window), font()});
    const QRect dirty = event->rect();
    for (const QRect &part : event->region())
        m_backdrop.draw(p, part);
    for (auto it = stacking.rbegin() + qsizetype(m_backdrop.count()); it != stacking.rend(); ++it) {
        const runtime::Control &control = **it;
        if (!control.Visible() || control.rect().isEmpty())
            continue;
        if (!pixelRect(control.rect()).intersects(dirty))
            continue;
        if (const auto paint = kindView(control.kind()).paint)
            paint(p, control, font());
    }
}

bool FormWidget::event(QEvent *event)
{
    // A modal box has opened and takes the keys from here on: a release still held back belongs to no window, and
    // delivered from the box's event loop it would reach a window whose handler waits for that box.
    if (event->type() == QEvent::WindowBlocked) {
        m_keyTimer.stop();
        m_keys.drop();
    }
    return QWidget::event(event);
}

void FormWidget::keyPressEvent(QKeyEvent *event)
{
    m_keys.press(event->key(), event->timestamp());
    if (!m_keys.holding())
        m_keyTimer.stop();
    deliverKeys();
    event->accept();
}

void FormWidget::keyReleaseEvent(QKeyEvent *event)
{
    const int keyCode = gameKeyCode(event->key(), xkbKeycodeOf(event->nativeScanCode(), m_windowSystem));
    if (m_keys.release(event->key(), event->timestamp(), keyCode, gameShift(event->modifiers()),
                       event->isAutoRepeat())) {
        if (m_keys.holding())
            m_keyTimer.start();
        deliverKeys();
    }
    event->accept();
}

void FormWidget::deliverKeys()
{
    for (const auto &up : m_keys.takeConfirmed()) {
        if (!m_form)
            return;
        if (up.keyCode != 0)
            m_form->program().keyUp(*m_form, up.keyCode, up.shift);
    }
}

void FormWidget::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_form)
        m_form->program().closeBox(*m_form);
}

QtFormView::QtFormView(runtime::Form &form, const QIcon &icon) : m_widget(new FormWidget(form, icon)) {}

QtFormView::~QtFormView()
{
    if (m_widget) {
        m_widget->detach();
        m_widget->hide();
        m_widget->deleteLater();
    }
}

void QtFormView::setVisible(bool visible)
{
    if (m_widget)
        m_widget->applyVisible(visible);
}

void QtFormView::setEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void QtFormView::setCaption(const QString &caption)
{
    if (m_widget)
        m_widget->setWindowTitle(caption);
}

void QtFormView::repaint(const runtime::RectTwips &before, const runtime::RectTwips &after)
{
    if (m_widget)
        m_widget->repaintTwips(before, after);
}

void QtFormView::recompose()
{
    if (m_widget)
        m_widget->recompose();
}

void QtFormView::syncWidget(runtime::Control &control)
{
    if (m_widget)
        m_widget->syncWidget(control);
}

} // namespace qtview
