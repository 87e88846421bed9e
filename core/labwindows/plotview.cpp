/*
 * Shows a plot as a widget, painting one cached picture of its content and style that is made
 * again only after the content, style, size, pixel ratio, font or widget style change. Pointer
 * positions become world coordinates through a layout computed afresh on each call, and reach the
 * program as signals: pointer moves and leaves, clicks, dragged rectangles and wheel turns. With
 * zooming on, a left press inside the plotting area starts a possible drag; a move past the slack
 * shows a rubber band held to the area, and the release emits either that rectangle or a click.
 */
#include "plotview.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace labwindows {

namespace {

// A press and release farther apart than this is a drag, not a click.
constexpr double clickSlack = 4.0;

// A wheel's notch, in the eighths of a degree that Qt counts its turns in.
constexpr double notchAngle = 120.0;

// How far beyond the widget a scripted pointer may stand: far enough to be outside any
// widget, near enough for every position Qt takes (some of it in whole pixels of int).
constexpr double farthest = 1e6;

} // namespace

PlotView::PlotView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    // The cached picture covers the whole widget, so Qt need not clear the background before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlotView::setContent(PlotContent content)
{
    // Compared before the move, while the new view is still readable; viewChanged goes out only
    // when the view differs.
    const bool moved = !(content.view == content_.view);
    content_ = std::move(content);
    invalidate();
    if (moved)
        emit viewChanged(content_.view);
}

void PlotView::setStyle(PlotStyle style)
{
    style_ = std::move(style);
    invalidate();
}

void PlotView::setNumberFormatter(NumberFormatter format)
{
    style_.numberText = std::move(format);
    invalidate();
}

void PlotView::setView(const geometry::View& view)
{
    if (view == content_.view)
        return;
    content_.view = view;
    invalidate();
    emit viewChanged(view);
}

PlotLayout PlotView::layoutAt(double pixelRatio) const
{
    // Nothing is cached here: each mapping, hit test and drag corner works from the current size,
    // font and content.
    return layoutPlot(QRectF(rect()), pixelRatio, font(), this, content_, style_);
}

PlotLayout PlotView::plotLayout() const { return layoutAt(devicePixelRatioF()); }

QRectF PlotView::plotArea() const { return mapping().logicalArea(); }

ViewMapping PlotView::mapping() const { return layoutAt(devicePixelRatioF()).mapping; }

std::optional<QPointF> PlotView::worldAt(QPointF position) const
{
    const ViewMapping m = mapping();
    // An invalid view or a position outside the plotting area (the margins included) gives no
    // world point.
    if (!content_.view.isValid() || !m.logicalArea().contains(position))
        return std::nullopt;
    return m.toWorld(position);
}

QPointF PlotView::positionOf(double x, double y) const { return mapping().toLogical(x, y); }

std::optional<QPointF> PlotView::pointerPosition(double x, double y) const
{
    const QPointF at = positionOf(x, y);
    // A NaN from the mapping gives no position; other values are clamped, so 1e20 becomes 1e6,
    // still outside every widget.
    if (std::isnan(at.x()) || std::isnan(at.y()))
        return std::nullopt;
    return QPointF(std::clamp(at.x(), -farthest, farthest),
                   std::clamp(at.y(), -farthest, farthest));
}

void PlotView::setZoomable(bool on)
{
    zoomable_ = on;
    // Dropping the press point cancels a drag in progress, so its release emits no rectangle.
    if (!on) {
        dragFrom_.reset();
        dragging_ = false;
        if (band_)
            band_->hide();
    }
}

QRectF PlotView::dragRectangle(QPointF to) const
{
    const QRectF area = plotArea();
    const auto inside = [&area](QPointF p) {
        return QPointF(std::clamp(p.x(), area.left(), area.right()),
                       std::clamp(p.y(), area.top(), area.bottom()));
    };
    // Needs dragFrom_ set. Both corners are held inside the area, and normalizing makes a drag up
    // and to the left give a positive size.
    return QRectF(inside(*dragFrom_), inside(to)).normalized();
}

QImage PlotView::picture(double pixelRatio) const
{
    return renderPlot(size(), pixelRatio, content_, style_, font());
}

void PlotView::invalidate()
{
    // A null image makes the next paintEvent render afresh.
    cache_ = QImage();
    update();
}

void PlotView::paintEvent(QPaintEvent*)
{
    const double ratio = devicePixelRatioF();
    // A move to a screen of another pixel ratio also makes a new picture, with no event of its
    // own.
    if (cache_.isNull() || cacheRatio_ != ratio || cacheSize_ != size()) {
        cache_ = picture(ratio);
        cacheRatio_ = ratio;
        cacheSize_ = size();
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), cache_);
}

void PlotView::resizeEvent(QResizeEvent*) { invalidate(); }

void PlotView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        invalidate();
    QWidget::changeEvent(event);
}

void PlotView::mouseMoveEvent(QMouseEvent* event)
{
    if (dragFrom_ && (event->buttons() & Qt::LeftButton)) {
        const QPointF d = event->position() - *dragFrom_;
        // Each axis is checked alone: a move of 5 pixels in x only starts the drag, and it stays a
        // drag until the release even if the pointer comes back.
        if (std::abs(d.x()) > clickSlack || std::abs(d.y()) > clickSlack)
            dragging_ = true;
        if (dragging_) {
            if (!band_)
                band_ = new QRubberBand(QRubberBand::Rectangle, this);
            band_->setGeometry(dragRectangle(event->position()).toAlignedRect());
            band_->show();
        }
    }
    if (const auto world = worldAt(event->position())) {
        pointerInside_ = true;
        emit pointerMoved(world->x(), world->y());
    } else if (pointerInside_) {
        pointerInside_ = false;
        emit pointerLeft();
    }
}

void PlotView::mousePressEvent(QMouseEvent* event)
{
    // Kept for every button and anywhere in the widget, so other buttons can click too.
    pressedAt_ = event->position();
    if (zoomable_ && event->button() == Qt::LeftButton && worldAt(event->position())) {
        dragFrom_ = event->position();
        dragging_ = false;
    }
}

void PlotView::mouseReleaseEvent(QMouseEvent* event)
{
    const auto pressed = pressedAt_;
    // Taken and cleared first: a release with no press seen here emits nothing.
    pressedAt_.reset();
    std::optional<QRectF> band;
    if (event->button() == Qt::LeftButton) {
        if (dragFrom_)
            band = dragRectangle(event->position());
        dragFrom_.reset();
        dragging_ = false;
        if (band_)
            band_->hide();
    }
    if (!pressed)
        return;
    const QPointF d = event->position() - *pressed;
    // A press at (10,10) released at (13,12) is within the slack on both axes, so it clicks rather
    // than zooms.
    if (band && (std::abs(d.x()) > clickSlack || std::abs(d.y()) > clickSlack)) {
        // The corners in world coordinates, kept within the view (the area's far edges
        // may land a rounding past it).
        const ViewMapping m = mapping();
        const geometry::View& v = content_.view;
        const QPointF a = m.toWorld(band->topLeft()), b = m.toWorld(band->bottomRight());
        emit rectangleDragged(geometry::View{
            std::max(v.xmin, std::min(a.x(), b.x())), std::min(v.xmax, std::max(a.x(), b.x())),
            std::max(v.ymin, std::min(a.y(), b.y())), std::min(v.ymax, std::max(a.y(), b.y()))});
        return;
    }
    // A drag with no band (another button, or zooming off) emits nothing.
    if (std::abs(d.x()) > clickSlack || std::abs(d.y()) > clickSlack)
        return;
    if (const auto world = worldAt(event->position()))
        emit clicked(world->x(), world->y(), event->button());
}

void PlotView::wheelEvent(QWheelEvent* event)
{
    if (!zoomable_) {
        event->ignore();
        return;
    }
    // A touchpad's gesture comes as a begin, turns and an end (then, on some systems,
    // turns of momentum); a wheel's clicks come with no phase, each one a turn of its own.
    const Qt::ScrollPhase phase = event->phase();
    if (phase == Qt::ScrollBegin)
        gestureTurned_ = false;
    if (phase == Qt::ScrollBegin || phase == Qt::ScrollUpdate)
        inGesture_ = true;
    else if (phase == Qt::ScrollEnd || phase == Qt::NoScrollPhase)
        inGesture_ = false;
    if (phase == Qt::NoScrollPhase)
        gestureTurned_ = false;
    // 120 eighths make one notch and -240 two notches back; a touchpad's 30 gives 0.25.
    const double notches = event->angleDelta().y() / notchAngle;
    const auto world = worldAt(event->position());
    if (notches == 0.0 || !world) {
        event->ignore();
        return;
    }
    event->accept();
    const bool inTurns = phase == Qt::ScrollUpdate || phase == Qt::ScrollMomentum;
    // The first update after a begin is not continued; later updates and momentum are, while wheel
    // clicks never are.
    const bool continued = inTurns && gestureTurned_;
    if (inTurns)
        gestureTurned_ = true;
    emit wheelTurned(world->x(), world->y(), notches, continued);
}

void PlotView::leaveEvent(QEvent* event)
{
    // Pairs with the move handler, so a fast exit that skips the margins still ends with exactly
    // one pointerLeft.
    if (pointerInside_) {
        pointerInside_ = false;
        emit pointerLeft();
    }
    QWidget::leaveEvent(event);
}

} // namespace labwindows
