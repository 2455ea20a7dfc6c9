// The Qt window of one loaded game window: paints its pictures back to front and hosts its real widgets.
#pragma once

#include "ui/Form.h"
#include "ui/Services.h"

#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

// Turns key releases into key-up events, letting through one release per real press: the X server's auto-repeat
// sends release and press pairs with one timestamp, and Qt cannot flag a release whose press is not queued yet.
class KeyReleaseFilter
{
public:
    // A press: a held release of the same key with the same timestamp was auto-repeat and is dropped.
    void press(int key, quint64 timestamp);
    // A release not flagged as auto-repeat is held until the grace time ends or a press of another timestamp.
    void release(int key, quint64 timestamp, int keyCode, int shift);
    // The grace time is over: every held release is real.
    void expire();
    struct KeyUp
    {
        int keyCode;
        int shift;
    };
    // The key-ups found real so far, in order.
    std::vector<KeyUp> takeConfirmed();
    bool holding() const { return !m_held.isEmpty(); }

private:
    struct Held
    {
        quint64 timestamp;
        KeyUp keyUp;
    };
    QHash<int, Held> m_held;
    std::vector<KeyUp> m_confirmed;
};

class FormWidget : public QWidget
{
public:
    FormWidget(Form &form, const QIcon &icon);
    void detach();
    void repaintTwips(const RectTwips &before, const RectTwips &after);
    void syncWidget(Control &control);
    void applyVisible(bool visible);
    void recompose();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createWidgets();
    // The fixed controls at the back of the stacking, drawn once into one picture.
    void composeBackdrop();
    void paintBackdropBand(QImage &band, int top) const;
    void drawBackdrop(QPainter &p, const QRect &dirty) const;
    void deliverKeys();

    Form *m_form;
    QHash<Control *, QPointer<QWidget>> m_hosted;
    KeyReleaseFilter m_keys;
    QTimer m_keyTimer;
    QImage m_backdrop;
    std::size_t m_backdropCount = 0; // how many controls at the back the picture holds
    bool m_placed = false;
};

class QtFormView : public FormView
{
public:
    QtFormView(Form &form, const QIcon &icon);
    ~QtFormView() override;
    void setVisible(bool visible) override;
    void setEnabled(bool enabled) override;
    void setCaption(const QString &caption) override;
    void repaint(const RectTwips &before, const RectTwips &after) override;
    void syncWidget(Control &control) override;
    void recompose() override;
    FormWidget *widget() const { return m_widget; }

private:
    QPointer<FormWidget> m_widget;
};

// The game's key codes for Qt's keys: letters as their capitals, 37 to 40 for the arrows; 0 for others.
int gameKeyCode(int qtKey);
int gameShift(Qt::KeyboardModifiers modifiers);
// Twips to the widget's pixels.
QRectF toPixels(const RectTwips &rect);
// The whole pixels a control covers: each edge goes to the nearest pixel line, so pictures sit on the pixel grid.
QRect pixelRect(const RectTwips &rect);

} // namespace ui
