#include "plotview.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace labwindows {

namespace {

// A press and release farther apart than this is a drag, not a click.
constexpr double clickSlack = 4.0;

} // namespace

PlotView::PlotView(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlotView::setContent(PlotContent content)
{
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

void PlotView::setView(const ViewRect& view)
{
    if (view == content_.view)
        return;
    content_.view = view;
    invalidate();
    emit viewChanged(view);
}

PlotLayout PlotView::layoutAt(double pixelRatio) const
{
    return layoutPlot(QRectF(rect()), pixelRatio, font(), this, content_, style_);
}

QRectF PlotView::plotArea() const { return mapping().logicalArea(); }

ViewMapping PlotView::mapping() const { return layoutAt(devicePixelRatioF()).mapping; }

std::optional<QPointF> PlotView::worldAt(QPointF position) const
{
    const ViewMapping m = mapping();
    if (!content_.view.isValid() || !m.logicalArea().contains(position))
        return std::nullopt;
    return m.toWorld(position);
}

QPointF PlotView::positionOf(double x, double y) const { return mapping().toLogical(x, y); }

QImage PlotView::picture(double pixelRatio) const
{
    return renderPlot(size(), pixelRatio, content_, style_, font());
}

void PlotView::invalidate()
{
    cache_ = QImage();
    update();
}

void PlotView::paintEvent(QPaintEvent*)
{
    const double ratio = devicePixelRatioF();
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
    if (const auto world = worldAt(event->position())) {
        pointerInside_ = true;
        emit pointerMoved(world->x(), world->y());
    } else if (pointerInside_) {
        pointerInside_ = false;
        emit pointerLeft();
    }
}

void PlotView::mousePressEvent(QMouseEvent* event) { pressedAt_ = event->position(); }

void PlotView::mouseReleaseEvent(QMouseEvent* event)
{
    const auto pressed = pressedAt_;
    pressedAt_.reset();
    if (!pressed)
        return;
    const QPointF d = event->position() - *pressed;
    if (std::abs(d.x()) > clickSlack || std::abs(d.y()) > clickSlack)
        return;
    if (const auto world = worldAt(event->position()))
        emit clicked(world->x(), world->y(), event->button());
}

void PlotView::leaveEvent(QEvent* event)
{
    if (pointerInside_) {
        pointerInside_ = false;
        emit pointerLeft();
    }
    QWidget::leaveEvent(event);
}

} // namespace labwindows
