#pragma once

// The widget that shows a plot: it keeps a plot's content and style, draws them with the
// one painter of plot.h at the screen's pixel ratio, and turns the pointer over its
// plotting area into world coordinates. Windows that explore a view (zooming with the
// wheel, a rectangle dragged, a history of views) build on its view, its mapping of
// positions to world points and its pointer signals.

#include "plot.h"

#include <QImage>
#include <QWidget>

#include <optional>

class QRubberBand;

namespace labwindows {

class PlotView : public QWidget {
    Q_OBJECT
public:
    explicit PlotView(QWidget* parent = nullptr);

    const PlotContent& content() const { return content_; }
    void setContent(PlotContent content);
    const PlotStyle& style() const { return style_; }
    void setStyle(PlotStyle style);
    void setNumberFormatter(NumberFormatter format);

    geometry::View view() const { return content_.view; }
    // A new view for the same layers; viewChanged follows when it differs.
    void setView(const geometry::View& view);

    // The plotting area in the widget's logical pixels, and the mapping of the view
    // over it at the widget's pixel ratio.
    QRectF plotArea() const;
    ViewMapping mapping() const;
    // Where the plot's parts lie as the widget draws it now: the area, the ticks, the key.
    PlotLayout plotLayout() const;
    // The world point under a widget position, or none outside the plotting area.
    std::optional<QPointF> worldAt(QPointF position) const;
    // The widget position of a world point (it may lie outside the widget).
    QPointF positionOf(double x, double y) const;
    // Where a pointer standing for the student's (a script's) goes for a world point:
    // its widget position, brought within a million pixels of the widget when it lies
    // farther (still outside, where the pointer meets nothing), or none when the view
    // maps the point nowhere (no number).
    std::optional<QPointF> pointerPosition(double x, double y) const;

    // Zooming by the pointer: the wheel over the plotting area and a left drag across
    // it ask for a new view (wheelTurned, rectangleDragged), a rubber band showing the
    // rectangle while it is dragged. Off at first: the view is then its owner's alone.
    void setZoomable(bool on);

    // The plot as this widget shows it, drawn into an image of the widget's size at
    // this pixel ratio (a saved picture, or a test's look at the pixels).
    QImage picture(double pixelRatio) const;

    QSize sizeHint() const override { return {480, 320}; }
    QSize minimumSizeHint() const override { return {160, 120}; }

signals:
    void viewChanged(geometry::View view);
    // The pointer over the plotting area, in world coordinates.
    void pointerMoved(double x, double y);
    void pointerLeft();
    // A button pressed and released at about one place over the plotting area.
    void clicked(double x, double y, Qt::MouseButton button);
    // The wheel turned by `notches` (positive away from the student) with the pointer
    // over the world point x, y. `continued`: a later turn of the same touchpad gesture,
    // which goes on the one before rather than starting a new one.
    void wheelTurned(double x, double y, double notches, bool continued);
    // A left drag across the plotting area: the world rectangle between where the button
    // went down and where it came up, cut to the view.
    void rectangleDragged(geometry::View rectangle);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    PlotLayout layoutAt(double pixelRatio) const;
    void invalidate();
    // The rubber band between the drag's start and `to`, cut to the plotting area.
    QRectF dragRectangle(QPointF to) const;

    PlotContent content_;
    PlotStyle style_;
    // The last picture painted, reused until the content, the style, the size or the
    // pixel ratio changes: a repaint costs one copy, however many dots there are.
    QImage cache_;
    double cacheRatio_ = 0.0;
    QSize cacheSize_;
    std::optional<QPointF> pressedAt_;
    bool pointerInside_ = false;
    bool zoomable_ = false;
    // A left drag under way: where it started, and whether it has gone past a click.
    std::optional<QPointF> dragFrom_;
    bool dragging_ = false;
    QRubberBand* band_ = nullptr;
    // Within a touchpad gesture (its begin seen), and whether a turn of it took a step.
    bool inGesture_ = false;
    bool gestureTurned_ = false;
};

} // namespace labwindows
