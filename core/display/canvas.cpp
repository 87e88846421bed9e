/*
 * Shows a surface's image and turns pointer events into the form's mouse calls in user
 * coordinates. The surface reports each changed rectangle; these collect into one dirty region,
 * which is painted when a single 16 ms timer fires. The destructor unhooks that report.
 */
#include "canvas.h"

#include "form.h"
#include "surface.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace display {

Canvas::Canvas(Form& form, Surface& surface, QWidget* parent)
    : QWidget(parent), form_(form), surface_(surface)
{
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    repaintTimer_.setSingleShot(true);
    repaintTimer_.setInterval(16);
    QObject::connect(&repaintTimer_, &QTimer::timeout, this, [this] {
        update(dirty_);
        dirty_ = QRect();
    });
    // Changes that arrive before the timer fires merge into one rectangle without restarting it,
    // so a burst of draws yields one update.
    surface_.changed = [this](const QRect& r) {
        dirty_ |= r;
        if (!repaintTimer_.isActive())
            repaintTimer_.start();
    };
}

Canvas::~Canvas() { surface_.changed = nullptr; }

int Canvas::buttonsOf(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

void Canvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), surface_.image(), event->rect());
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = user(event);
    form_.mouseMove(buttonsOf(event->buttons()), p.x(), p.y());
}

void Canvas::mousePressEvent(QMouseEvent* event)
{
    const QPointF p = user(event);
    // A press passes only the button that changed, from button(), rather than every button held,
    // as the move does.
    form_.mouseDown(buttonsOf(event->button()), p.x(), p.y());
}

// A click is a left button let go where it was pressed: over the picture.
void Canvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        form_.mouseClick();
}

QPointF Canvas::user(const QMouseEvent* event) const
{
    return surface_.mapping().toUser(QPointF(event->position().toPoint()));
}

} // namespace display
