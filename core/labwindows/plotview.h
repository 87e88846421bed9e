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

    ViewRect view() const { return content_.view; }
    // A new view for the same layers; viewChanged follows when it differs.
    void setView(const ViewRect& view);

    // The plotting area in the widget's logical pixels, and the mapping of the view
    // over it at the widget's pixel ratio.
    QRectF plotArea() const;
    ViewMapping mapping() const;
    // The world point under a widget position, or none outside the plotting area.
    std::optional<QPointF> worldAt(QPointF position) const;
    // The widget position of a world point (it may lie outside the widget).
    QPointF positionOf(double x, double y) const;

    // The plot as this widget shows it, drawn into an image of the widget's size at
    // this pixel ratio (a saved picture, or a test's look at the pixels).
    QImage picture(double pixelRatio) const;

    QSize sizeHint() const override { return {480, 320}; }
    QSize minimumSizeHint() const override { return {160, 120}; }

signals:
    void viewChanged(labwindows::ViewRect view);
    // The pointer over the plotting area, in world coordinates.
    void pointerMoved(double x, double y);
    void pointerLeft();
    // A button pressed and released at about one place over the plotting area.
    void clicked(double x, double y, Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    PlotLayout layoutAt(double pixelRatio) const;
    void invalidate();

    PlotContent content_;
    PlotStyle style_;
    // The last picture painted, reused until the content, the style, the size or the
    // pixel ratio changes: a repaint costs one copy, however many dots there are.
    QImage cache_;
    double cacheRatio_ = 0.0;
    QSize cacheSize_;
    std::optional<QPointF> pressedAt_;
    bool pointerInside_ = false;
};

} // namespace labwindows
