#pragma once

// How a plot surface's user coordinates map to its pixels and back.

#include <QPointF>
#include <QSize>

#include <cmath>

namespace display {

// The user coordinates of a plot surface: (left, top) is the top-left corner and
// (left + width, top + height) the bottom-right one, so a negative height makes y grow
// upward. Points are transformed, never the painter, so pens stay in pixels.
class ScaleMapping {
public:
    ScaleMapping() = default;
    ScaleMapping(double left, double top, double width, double height, QSize pixels)
        : left_(left), top_(top), width_(width), height_(height), pixels_(pixels)
    {}

    QPointF toPixel(double x, double y) const
    {
        return {(x - left_) * pixels_.width() / width_, (y - top_) * pixels_.height() / height_};
    }
    QPointF toUser(QPointF pixel) const
    {
        return {left_ + pixel.x() * width_ / pixels_.width(),
                top_ + pixel.y() * height_ / pixels_.height()};
    }
    // Pixels per user unit along x, as circle radii are measured.
    double pixelsPerUnitX() const { return pixels_.width() / std::abs(width_); }

    // The user coordinates of the window's left and top edges and its extent (negative
    // when the axis runs the other way).
    double left() const { return left_; }
    double top() const { return top_; }
    double width() const { return width_; }
    double height() const { return height_; }

    QSize pixels() const { return pixels_; }
    // The same user coordinates spread over a window of another size.
    ScaleMapping withPixels(QSize pixels) const
    {
        ScaleMapping m = *this;
        m.pixels_ = pixels;
        return m;
    }

private:
    double left_ = 0.0, top_ = 0.0, width_ = 1.0, height_ = 1.0;
    QSize pixels_{1, 1};
};

} // namespace display
