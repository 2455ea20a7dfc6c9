// The Qt window of one loaded game window.
#include "FormWidget.h"

#include "Fonts.h"
#include "ui/Program.h"

#include <QAccessible>
#include <QBackingStore>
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

// The backdrop is composed and drawn this many device rows at a time.
constexpr int backdropBandRows = 32;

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
    const QRect r = pixelRect(control.rect());
    switch (control.kind()) {
    case Control::Kind::Image: {
        // Nearest neighbour at whole pixels: the painter never smooths, so pixel art stays sharp at any scale.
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
        // Drawn without antialiasing, as the pixel art around it.
        const auto &look = static_cast<const Shape &>(control).look();
        const int border = std::max(1, look.borderWidth);
        if (look.outline == Shape::Outline::Circle) {
            const int d = std::min(r.width(), r.height());
            const QRect box(r.left() + (r.width() - d) / 2, r.top() + (r.height() - d) / 2, d, d);
            p.setPen(QPen(look.borderColor, border));
            p.setBrush(look.backColor);
            p.drawEllipse(box.adjusted(0, 0, -1, -1));
        } else {
            // The border lies inside the shape's box, as thick as its width.
            p.fillRect(r, look.borderColor);
            p.fillRect(r.adjusted(border, border, -border, -border), look.backColor);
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
        p.drawText(r, flags, label.Caption()); // clipped to the label, as its text never spills over
        return;
    }
    default:
        return;
    }
}

// A frame as the game's windows draw it: a grey groove two pixels wide around its controls, broken at the top
// left by its caption. Painted here rather than through a style sheet, which would bring in Qt's whole style-sheet
// engine for one frame.
class GrooveFrame : public QGroupBox
{
public:
    GrooveFrame(const QString &caption, QColor captionColour, QWidget *parent)
        : QGroupBox(caption, parent), m_captionColour(captionColour)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        constexpr int grooveTop = 6;   // the groove runs through the caption's middle
        constexpr int captionLeft = 6; // where the caption's gap in the groove begins
        constexpr int captionPad = 2;  // blank on either side of the caption within the gap
        const QColor shadow(160, 160, 160);
        const QColor light(240, 240, 240);
        QPainter p(this);
        const QFontMetrics metrics(font());
        const QRect caption(captionLeft, 0, metrics.horizontalAdvance(title()) + 2 * captionPad, metrics.height());
        p.setClipRegion(QRegion(rect()).subtracted(caption));
        const int x1 = 0, y1 = grooveTop, x2 = width() - 1, y2 = height() - 1;
        // Outer line: shadow above and on the left, light below and on the right; the inner line the other way.
        p.setPen(shadow);
        p.drawLine(x1, y1, x2, y1);
        p.drawLine(x1, y1, x1, y2);
        p.drawLine(x2 - 1, y1 + 2, x2 - 1, y2 - 1);
        p.drawLine(x1 + 2, y2 - 1, x2 - 1, y2 - 1);
        p.setPen(light);
        p.drawLine(x1 + 1, y1 + 1, x2 - 1, y1 + 1);
        p.drawLine(x1 + 1, y1 + 1, x1 + 1, y2 - 1);
        p.drawLine(x2, y1 + 1, x2, y2);
        p.drawLine(x1 + 1, y2, x2, y2);
        p.setClipping(false);
        p.setPen(m_captionColour);
        p.drawText(caption.adjusted(captionPad, 0, -captionPad, 0), Qt::AlignLeft | Qt::AlignVCenter, title());
    }

private:
    QColor m_captionColour;
};

// A graphical command button: a face of its own colour with a raised edge (sunken while pressed), its picture
// centred at its own pixel size and never smoothed, its caption centred in black, and a dotted focus rectangle.
class GraphicalButton : public QPushButton
{
public:
    GraphicalButton(const QString &caption, QColor face, QImage picture, QWidget *parent)
        : QPushButton(caption, parent), m_face(face), m_picture(std::move(picture))
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = rect();
        const bool down = isDown();
        const int shift = down ? 1 : 0; // the face's content sinks with the button
        p.fillRect(r, m_face);
        if (!m_picture.isNull())
            p.drawImage(QPoint((r.width() - m_picture.width()) / 2 + shift,
                               (r.height() - m_picture.height()) / 2 + shift),
                        m_picture);
        if (!text().isEmpty()) {
            p.setPen(isEnabled() ? Qt::black : Qt::gray);
            p.drawText(r.translated(shift, shift), Qt::AlignCenter, text());
        }
        drawEdge(p, r, down);
        if (hasFocus()) {
            p.setPen(QPen(Qt::black, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r.adjusted(3, 3, -4, -4));
        }
    }

private:
    // Two lines on each side: light above and left, dark below and right; the other way round when pressed.
    static void drawEdge(QPainter &p, const QRect &r, bool down)
    {
        const QColor highlight(255, 255, 255), light(223, 223, 223), shadow(128, 128, 128), dark(0, 0, 0);
        const auto frame = [&](const QRect &box, const QColor &topLeft, const QColor &bottomRight) {
            p.setPen(topLeft);
            p.drawLine(box.topLeft(), box.topRight());
            p.drawLine(box.topLeft(), box.bottomLeft());
            p.setPen(bottomRight);
            p.drawLine(box.bottomLeft(), box.bottomRight());
            p.drawLine(box.topRight(), box.bottomRight());
        };
        if (down) {
            frame(r, dark, highlight);
            frame(r.adjusted(1, 1, -1, -1), shadow, light);
        } else {
            frame(r, highlight, dark);
            frame(r.adjusted(1, 1, -1, -1), light, shadow);
        }
    }

    QColor m_face;
    QImage m_picture;
};

} // namespace

QRect pixelRect(const RectTwips &rect)
{
    const int left = qRound(rect.left / twipsPerPixel);
    const int top = qRound(rect.top / twipsPerPixel);
    return QRect(left, top, qRound((rect.left + rect.width) / twipsPerPixel) - left,
                 qRound((rect.top + rect.height) / twipsPerPixel) - top);
}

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
    setFont(defaultControlFont()); // the hosted widgets take it too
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
            const auto &look = button->look();
            QPushButton *b = look.graphical
                ? new GraphicalButton(button->Caption(), look.backColor, look.picture.image(), parent)
                : new QPushButton(button->Caption(), parent);
            b->setFont(toFont(look.font, font()));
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
            w = new GrooveFrame(frame->Caption(), frame->foreColor(), parent);
            break;
        }
        case Control::Kind::OptionButton: {
            auto *option = static_cast<OptionButton *>(control);
            auto *r = new QRadioButton(option->Caption(), parent);
            QPalette colours = r->palette();
            colours.setColor(QPalette::WindowText, option->foreColor());
            r->setPalette(colours);
            // Toggled, not clicked: the arrow keys move the choice within the frame without a click.
            QObject::connect(r, &QRadioButton::toggled, this, [this, option](bool checked) {
                if (checked && m_form)
                    m_form->program().selectOption(*option);
            });
            w = r;
            break;
        }
        default:
            break;
        }
        if (!w)
            continue;
        w->setGeometry(pixelRect(control->rect()));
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
        // A hidden window draws nothing, so it keeps no pixels: its backdrop is composed again and its backing store
        // grows back to the window's size when it is next shown.
        m_backdrop = QImage();
        if (QBackingStore *store = backingStore())
            store->resize(QSize(1, 1));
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
    update(pixelRect(before));
    update(pixelRect(after));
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

void FormWidget::paintBackdropBand(QImage &band, int top) const
{
    const auto &stacking = m_form->stacking();
    band.fill(palette().color(QPalette::Window));
    QPainter p(&band);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.translate(0, -top / band.devicePixelRatio());
    for (std::size_t i = 0; i < m_backdropCount; ++i) {
        const Control &control = *stacking[stacking.size() - 1 - i];
        if (control.Visible() && !control.rect().isEmpty())
            paintControl(p, control, font());
    }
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
        m_backdrop = QImage(1, 1, QImage::Format_RGB32);
        m_backdrop.setDevicePixelRatio(ratio);
        m_backdrop.fill(palette().color(QPalette::Window));
        return;
    }
    // Drawn a band of rows at a time, so the window is never held at four bytes a pixel, not even for a moment.
    // Pixel art has few colours: up to 256 of them, the picture keeps one byte a pixel and a colour table.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    QImage band(pixels.width(), backdropBandRows, QImage::Format_RGB32);
    band.setDevicePixelRatio(ratio);
    QImage indexed(pixels, QImage::Format_Indexed8);
    QList<QRgb> table;
    bool fits = true;
    for (int top = 0; fits && top < pixels.height(); top += backdropBandRows) {
        paintBackdropBand(band, top);
        const int rows = std::min(backdropBandRows, pixels.height() - top);
        for (int y = 0; fits && y < rows; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(band.constScanLine(y));
            uchar *out = indexed.scanLine(top + y);
            int last = -1;
            for (int x = 0; x < pixels.width(); ++x) {
                if (last < 0 || table[last] != in[x]) {
                    last = int(table.indexOf(in[x]));
                    if (last < 0) {
                        if (table.size() == 256) {
                            fits = false;
                            break;
                        }
                        last = int(table.size());
                        table.append(in[x]);
                    }
                }
                out[x] = uchar(last);
            }
        }
    }
    if (fits) {
        indexed.setColorTable(table);
        indexed.setDevicePixelRatio(ratio);
        m_backdrop = std::move(indexed);
        return;
    }
    indexed = QImage();
    m_backdrop = QImage(pixels, QImage::Format_RGB32);
    m_backdrop.setDevicePixelRatio(ratio);
    paintBackdropBand(m_backdrop, 0);
}

void FormWidget::drawBackdrop(QPainter &p, const QRect &dirty) const
{
    const qreal ratio = m_backdrop.devicePixelRatio();
    if (m_backdropCount == 0) {
        p.fillRect(dirty, m_backdrop.pixelColor(0, 0));
        return;
    }
    const QRect source = QRectF(dirty.x() * ratio, dirty.y() * ratio, dirty.width() * ratio, dirty.height() * ratio)
                             .toAlignedRect()
                             .intersected(m_backdrop.rect());
    if (source.isEmpty())
        return;
    if (m_backdrop.format() != QImage::Format_Indexed8) {
        p.drawImage(QRectF(QPointF(source.topLeft()) / ratio, QSizeF(source.size()) / ratio), m_backdrop, source);
        return;
    }
    // Turned back into 32-bit pixels a band at a time, only where the window is drawn.
    const QList<QRgb> table = m_backdrop.colorTable();
    QImage band(source.width(), std::min(backdropBandRows, source.height()), QImage::Format_RGB32);
    for (int top = source.top(); top <= source.bottom(); top += band.height()) {
        const int rows = std::min(band.height(), source.bottom() + 1 - top);
        for (int y = 0; y < rows; ++y) {
            const uchar *in = m_backdrop.constScanLine(top + y) + source.left();
            auto *out = reinterpret_cast<QRgb *>(band.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                out[x] = table[in[x]];
        }
        p.drawImage(QRectF(source.left() / ratio, top / ratio, source.width() / ratio, rows / ratio), band,
                    QRectF(0, 0, source.width(), rows));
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
    for (const QRect &part : event->region())
        drawBackdrop(p, part);
    const auto &stacking = m_form->stacking();
    for (auto it = stacking.rbegin() + qsizetype(m_backdropCount); it != stacking.rend(); ++it) {
        const Control &control = **it;
        if (!control.Visible() || control.rect().isEmpty())
            continue;
        if (!pixelRect(control.rect()).intersects(dirty))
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
