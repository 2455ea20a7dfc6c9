// The Qt window of one loaded game window.
#include "FormWidget.h"

#include "ui/Program.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

namespace ui {

namespace {

// Releases wait this long for the press that would mark them as the keyboard's auto-repeat.
constexpr int repeatGraceMs = 30;

QFont toFont(const FontSpec &spec, const QFont &base)
{
    QFont font = base;
    if (!spec.family.isEmpty())
        font.setFamilies({spec.family});
    if (spec.pointSize > 0)
        font.setPointSizeF(spec.pointSize);
    font.setWeight(QFont::Weight(std::clamp(spec.weight, 100, 900)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    return font;
}

QString colourCss(const QColor &c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

Qt::Alignment toAlignment(Align align)
{
    switch (align) {
    case Align::Left:
        return Qt::AlignLeft;
    case Align::Centre:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

void paintControl(QPainter &p, const Control &control, const QFont &baseFont)
{
    const QRectF r = toPixels(control.rect());
    switch (control.kind()) {
    case Control::Kind::Image: {
        const auto &image = static_cast<const Image &>(control);
        if (image.picture().isNull())
            return;
        if (image.Stretch())
            p.drawImage(r, image.picture().image());
        else
            p.drawImage(r.topLeft(), image.picture().image());
        return;
    }
    case Control::Kind::Shape: {
        const auto &look = static_cast<const Shape &>(control).look();
        QPen pen(look.borderColor);
        pen.setWidthF(std::max(1, look.borderWidth));
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(look.backColor);
        if (look.outline == Shape::Outline::Circle) {
            const qreal d = std::min(r.width(), r.height());
            p.setRenderHint(QPainter::Antialiasing, true);
            p.drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
            p.setRenderHint(QPainter::Antialiasing, false);
        } else {
            // The border lies inside the shape's box, as thick as its width.
            const qreal inset = pen.widthF() / 2;
            p.drawRect(r.adjusted(inset, inset, -inset, -inset));
        }
        return;
    }
    case Control::Kind::Label: {
        const auto &label = static_cast<const Label &>(control);
        const auto &look = label.look();
        if (!look.transparent)
            p.fillRect(r, look.backColor);
        p.setPen(look.foreColor);
        p.setFont(toFont(look.font, baseFont));
        int flags = int(toAlignment(look.align)) | Qt::AlignTop;
        if (look.wordWrap)
            flags |= Qt::TextWordWrap;
        p.drawText(r, flags, label.Caption());
        return;
    }
    default:
        return;
    }
}

} // namespace

QRectF toPixels(const RectTwips &rect)
{
    return QRectF(rect.left / twipsPerPixel, rect.top / twipsPerPixel, rect.width / twipsPerPixel,
                  rect.height / twipsPerPixel);
}

int gameKeyCode(int qtKey)
{
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // the same numbers as the game's codes
    switch (qtKey) {
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    default:
        return 0;
    }
}

int gameShift(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
        | (modifiers & Qt::AltModifier ? 4 : 0);
}

void KeyReleaseFilter::press(int key, quint64 timestamp)
{
    auto it = m_held.find(key);
    if (it == m_held.end())
        return;
    if (it->timestamp != timestamp)
        m_confirmed.push_back(it->keyUp); // a new press after a real release
    m_held.erase(it);
}

void KeyReleaseFilter::release(int key, quint64 timestamp, int keyCode, int shift)
{
    if (auto it = m_held.find(key); it != m_held.end())
        m_confirmed.push_back(it->keyUp);
    m_held.insert(key, {timestamp, {keyCode, shift}});
}

void KeyReleaseFilter::expire()
{
    for (const Held &held : std::as_const(m_held))
        m_confirmed.push_back(held.keyUp);
    m_held.clear();
}

std::vector<KeyReleaseFilter::KeyUp> KeyReleaseFilter::takeConfirmed()
{
    return std::exchange(m_confirmed, {});
}

FormWidget::FormWidget(Form &form, const QIcon &icon)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint),
      m_form(&form)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(form.Caption());
    if (!icon.isNull())
        setWindowIcon(icon);
    setFixedSize(qRound(form.clientWidth() / twipsPerPixel), qRound(form.clientHeight() / twipsPerPixel));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, form.backColor());
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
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

void FormWidget::createWidgets()
{
    // Widgets are listed front to back; create them back to front so that the front one is raised last.
    const auto &widgets = m_form->widgets();
    Program &program = m_form->program();
    // Frames first, so that the controls inside them have their parent.
    std::vector<Control *> order;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if ((*it)->kind() == Control::Kind::Frame)
            order.push_back(*it);
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if ((*it)->kind() != Control::Kind::Frame)
            order.push_back(*it);
    for (Control *control : order) {
        QWidget *parent = this;
        if (control->container() && m_hosted.value(control->container()))
            parent = m_hosted.value(control->container());
        QWidget *w = nullptr;
        switch (control->kind()) {
        case Control::Kind::CommandButton: {
            auto *button = static_cast<CommandButton *>(control);
            auto *b = new QPushButton(button->Caption(), parent);
            const auto &look = button->look();
            if (look.graphical) {
                b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black; border: 2px outset %1; }"
                                                "QPushButton:pressed { border-style: inset; }"
                                                "QPushButton:focus { border: 2px dotted black; }")
                                     .arg(colourCss(look.backColor)));
            }
            if (!look.picture.isNull()) {
                b->setIcon(QIcon(QPixmap::fromImage(look.picture.image())));
                b->setIconSize(look.picture.image().size());
            }
            b->setFont(toFont(look.font, b->font()));
            if (!look.accessibleName.isEmpty())
                b->setAccessibleName(look.accessibleName);
            b->setFocusPolicy(Qt::StrongFocus);
            QObject::connect(b, &QPushButton::clicked, this, [this, button] {
                if (m_form)
                    m_form->program().click(*button);
            });
            w = b;
            break;
        }
        case Control::Kind::TextBox: {
            auto *box = static_cast<TextBox *>(control);
            auto *e = new QLineEdit(box->Text(), parent);
            QObject::connect(e, &QLineEdit::textEdited, this, [this, box](const QString &text) {
                if (m_form)
                    m_form->program().editText(*box, text);
            });
            w = e;
            break;
        }
        case Control::Kind::Frame: {
            auto *frame = static_cast<Frame *>(control);
            auto *g = new QGroupBox(frame->Caption(), parent);
            g->setStyleSheet(QStringLiteral("QGroupBox { color: %1; background: transparent; border: 1px solid gray;"
                                            " margin-top: 6px; } QGroupBox::title { subcontrol-origin: margin; left: 6px; }")
                                 .arg(colourCss(frame->foreColor())));
            w = g;
            break;
        }
        case Control::Kind::OptionButton: {
            auto *option = static_cast<OptionButton *>(control);
            auto *r = new QRadioButton(option->Caption(), parent);
            r->setStyleSheet(QStringLiteral("QRadioButton { color: %1; }").arg(colourCss(option->foreColor())));
            QObject::connect(r, &QRadioButton::clicked, this, [this, option] {
                if (m_form)
                    m_form->program().selectOption(*option);
            });
            w = r;
            break;
        }
        default:
            break;
        }
        (void)program;
        if (!w)
            continue;
        w->setGeometry(toPixels(control->rect()).toRect());
        w->setVisible(control->Visible());
        m_hosted.insert(control, w);
    }
    // The tab order follows TabIndex.
    std::vector<Control *> ordered(widgets.begin(), widgets.end());
    std::sort(ordered.begin(), ordered.end(), [](Control *a, Control *b) { return a->tabIndex() < b->tabIndex(); });
    QWidget *previous = nullptr;
    for (Control *control : ordered) {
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
        // A hidden window draws nothing; its backdrop is composed again when it next paints.
        m_backdrop = QImage();
        return;
    }
    if (!m_placed) {
        m_placed = true;
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        if (m_form) {
            if (Control *first = m_form->firstFocus(); first && m_hosted.value(first))
                m_hosted.value(first)->setFocus(Qt::OtherFocusReason);
        }
    }
    show();
    raise();
    activateWindow();
}

void FormWidget::repaintTwips(const RectTwips &before, const RectTwips &after)
{
    if (!isVisible())
        return;
    update(toPixels(before).toAlignedRect().adjusted(-1, -1, 1, 1));
    update(toPixels(after).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void FormWidget::syncWidget(Control &control)
{
    QWidget *w = m_hosted.value(&control);
    if (!w)
        return;
    switch (control.kind()) {
    case Control::Kind::TextBox: {
        auto *e = static_cast<QLineEdit *>(w);
        const QString &text = static_cast<TextBox &>(control).Text();
        if (e->text() != text)
            e->setText(text);
        break;
    }
    case Control::Kind::OptionButton: {
        auto *r = static_cast<QRadioButton *>(w);
        const bool value = static_cast<OptionButton &>(control).Value();
        if (r->isChecked() != value) {
            r->setAutoExclusive(false);
            r->setChecked(value);
            r->setAutoExclusive(true);
        }
        break;
    }
    default:
        break;
    }
}

void FormWidget::recompose()
{
    m_backdrop = QImage();
}

void FormWidget::composeBackdrop()
{
    const auto &stacking = m_form->stacking();
    m_backdropCount = 0;
    while (m_backdropCount < stacking.size() && stacking[stacking.size() - 1 - m_backdropCount]->isFixed())
        ++m_backdropCount;
    const qreal ratio = devicePixelRatioF();
    if (m_backdropCount == 0) {
        // Nothing fixed: the background colour alone, without a picture the size of the window.
        m_backdrop = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        m_backdrop.setDevicePixelRatio(ratio);
        m_backdrop.fill(palette().color(QPalette::Window));
        return;
    }
    m_backdrop = QImage((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_backdrop.setDevicePixelRatio(ratio);
    m_backdrop.fill(palette().color(QPalette::Window));
    QPainter p(&m_backdrop);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (std::size_t i = 0; i < m_backdropCount; ++i) {
        const Control &control = *stacking[stacking.size() - 1 - i];
        if (control.Visible() && !control.rect().isEmpty())
            paintControl(p, control, font());
    }
}

void FormWidget::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!m_form) {
        p.fillRect(event->rect(), palette().color(QPalette::Window));
        return;
    }
    if (m_backdrop.isNull() || m_backdrop.devicePixelRatio() != devicePixelRatioF()
        || (m_backdropCount > 0 && m_backdrop.size() != (QSizeF(size()) * devicePixelRatioF()).toSize()))
        composeBackdrop();
    const QRect dirty = event->rect();
    const qreal ratio = m_backdrop.devicePixelRatio();
    if (m_backdropCount == 0)
        p.fillRect(dirty, palette().color(QPalette::Window));
    else
        p.drawImage(QRectF(dirty), m_backdrop,
                    QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio, dirty.height() * ratio));
    const auto &stacking = m_form->stacking();
    for (auto it = stacking.rbegin() + qsizetype(m_backdropCount); it != stacking.rend(); ++it) {
        const Control &control = **it;
        if (!control.Visible() || control.rect().isEmpty())
            continue;
        if (!toPixels(control.rect()).intersects(QRectF(dirty)))
            continue;
        paintControl(p, control, font());
    }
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
    if (!event->isAutoRepeat()) {
        m_keys.release(event->key(), event->timestamp(), gameKeyCode(event->key()), gameShift(event->modifiers()));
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

QtFormView::QtFormView(Form &form, const QIcon &icon) : m_widget(new FormWidget(form, icon)) {}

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

void QtFormView::repaint(const RectTwips &before, const RectTwips &after)
{
    if (m_widget)
        m_widget->repaintTwips(before, after);
}

void QtFormView::recompose()
{
    if (m_widget)
        m_widget->recompose();
}

void QtFormView::syncWidget(Control &control)
{
    if (m_widget)
        m_widget->syncWidget(control);
}

} // namespace ui
