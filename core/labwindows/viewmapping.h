#pragma once

// Where a plot's world coordinates land on a device and back. A view is a rectangle of
// world coordinates in doubles, so that a view zoomed far past single precision still
// maps point by point; the plotting area is a rectangle of whole device pixels, so that
// dots, ticks and reference lines fall on pixels and stay crisp at any pixel ratio.

#include "geometry/view.h"

#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cmath>
#include <optional>

namespace labwindows {

// A view spread over a plotting area of device pixels. Device pixel (i, j) of the area
// holds the world points with xmin + i·w/W <= x < xmin + (i + 1)·w/W, and likewise
// from the top for y; the far edges (x = xmax, y = ymin) belong to the last pixel, so
// that every point of the view, its edges included, has a pixel. Painters work in
// logical pixels, the device's divided by the pixel ratio.
class ViewMapping {
public:
    ViewMapping() = default;
    ViewMapping(const geometry::View& view, const QRect& deviceArea, double pixelRatio)
        : view_(view), area_(deviceArea), ratio_(pixelRatio > 0.0 ? pixelRatio : 1.0)
    {}

    const geometry::View& view() const { return view_; }
    // The plotting area in device pixels, and in the painter's logical pixels.
    const QRect& deviceArea() const { return area_; }
    QRectF logicalArea() const
    {
        return {area_.x() / ratio_, area_.y() / ratio_, area_.width() / ratio_,
                area_.height() / ratio_};
    }
    double pixelRatio() const { return ratio_; }

    // Continuous device coordinates of a world point: the area's left edge is at
    // xmin, its right edge (the last pixel's far side) at xmax.
    double deviceX(double x) const
    {
        return area_.x() + (x - view_.xmin) / view_.width() * area_.width();
    }
    double deviceY(double y) const
    {
        return area_.y() + (view_.ymax - y) / view_.height() * area_.height();
    }
    QPointF toDevice(double x, double y) const { return {deviceX(x), deviceY(y)}; }
    QPointF toLogical(double x, double y) const
    {
        return {deviceX(x) / ratio_, deviceY(y) / ratio_};
    }

    // The device pixel that holds a world point, or none for a point outside the view
    // (or no number at all).
    std::optional<QPoint> devicePixel(double x, double y) const
    {
        if (!view_.contains(x, y))
            return std::nullopt;
        return QPoint(column(deviceX(x)), row(deviceY(y)));
    }

    // The world point under a position in logical pixels (pixel centres are at .5).
    QPointF toWorld(QPointF logical) const
    {
        const double dx = logical.x() * ratio_ - area_.x();
        const double dy = logical.y() * ratio_ - area_.y();
        return {view_.xmin + dx / area_.width() * view_.width(),
                view_.ymax - dy / area_.height() * view_.height()};
    }

private:
    int column(double dx) const
    {
        const int i = int(std::floor(dx));
        return i < area_.x() ? area_.x() : i > area_.right() ? area_.right() : i;
    }
    int row(double dy) const
    {
        const int j = int(std::floor(dy));
        return j < area_.y() ? area_.y() : j > area_.bottom() ? area_.bottom() : j;
    }

    geometry::View view_ = geometry::unitView;
    QRect area_{0, 0, 1, 1};
    double ratio_ = 1.0;
};

} // namespace labwindows
