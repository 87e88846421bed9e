#include "surface.h"

#include "conversions.h"
#include "design.h"
#include "errors.h"

#include <QPainter>

#include <cmath>

namespace display {

namespace {

constexpr double farAway = 1e7; // pixel coordinates beyond this are simply off the image

// Liang-Barsky: clips the segment a-b to the rectangle; false when nothing is left.
bool clip(QPointF& a, QPointF& b, const QRectF& r)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0.0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    if (t0 > t1)
        return false;
    const QPointF start = a;
    a = start + t0 * QPointF(dx, dy);
    b = start + t1 * QPointF(dx, dy);
    return true;
}

bool onPattern(int style, int step)
{
    switch (style) {
    case Surface::Dashed:
        return step % 9 < 6;
    case Surface::Dotted:
        return step % 3 == 0;
    default:
        return true;
    }
}

} // namespace

Surface::Surface(QSize pixels) : image_(pixels.expandedTo({1, 1}), QImage::Format_RGB32)
{
    image_.fill(Qt::white);
    scaleTwips();
}

void Surface::scale(double x1, double y1, double x2, double y2)
{
    const float left = toSingle(x1), top = toSingle(y1), right = toSingle(x2),
                bottom = toSingle(y2);
    const double width = double(right) - double(left), height = double(bottom) - double(top);
    if (width == 0.0 || height == 0.0 || !std::isfinite(width) || !std::isfinite(height))
        raiseInvalidArgument();
    mapping_ = ScaleMapping(left, top, width, height, image_.size());
    twipsScale_ = false;
}

void Surface::resize(QSize pixels)
{
    pixels = pixels.expandedTo({1, 1});
    if (pixels == image_.size())
        return;
    QImage resized(pixels, QImage::Format_RGB32);
    resized.fill(Qt::white);
    QPainter(&resized).drawImage(0, 0, image_);
    image_ = resized;
    if (twipsScale_)
        scaleTwips();
    else
        mapping_ = mapping_.withPixels(pixels);
    notify(image_.rect());
}

void Surface::scaleTwips()
{
    mapping_ = ScaleMapping(0.0, 0.0, double(image_.width() * twipsPerPixel),
                            double(image_.height() * twipsPerPixel), image_.size());
    twipsScale_ = true;
}

void Surface::cls()
{
    image_.fill(Qt::white);
    penX_ = penY_ = 0.0;
    notify(image_.rect());
}

void Surface::setDrawWidth(int w)
{
    if (w < 1 || w > 32767)
        raiseInvalidArgument();
    drawWidth_ = w;
}

void Surface::setDrawStyle(int s)
{
    if (s < 0 || s > 6)
        raiseInvalidArgument();
    drawStyle_ = s;
}

void Surface::pset(double x, double y)
{
    const QPointF p = toPixel(x, y);
    penX_ = x;
    penY_ = y;
    stamp(p);
}

void Surface::stamp(QPointF centre)
{
    if (!(std::fabs(centre.x()) < farAway && std::fabs(centre.y()) < farAway))
        return;
    const int x0 = int(std::floor(centre.x())) - drawWidth_ / 2;
    const int y0 = int(std::floor(centre.y())) - drawWidth_ / 2;
    const QRect square = QRect(x0, y0, drawWidth_, drawWidth_).intersected(image_.rect());
    if (square.isEmpty())
        return;
    const QRgb rgb = toQRgb(foreColor_);
    for (int y = square.top(); y <= square.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = square.left(); x <= square.right(); ++x)
            row[x] = rgb;
    }
    notify(square);
}

void Surface::line(double x1, double y1, double x2, double y2)
{
    const QPointF a = toPixel(x1, y1), b = toPixel(x2, y2);
    penX_ = x2;
    penY_ = y2;
    if (drawWidth_ == 1)
        drawThinLine(a, b);
    else
        drawWideLine(a, b);
}

void Surface::lineTo(double x2, double y2) { line(penX_, penY_, x2, y2); }

void Surface::drawThinLine(QPointF a, QPointF b)
{
    if (!clip(a, b, QRectF(-1.0, -1.0, image_.width() + 1.0, image_.height() + 1.0)))
        return;
    int x = int(std::floor(a.x())), y = int(std::floor(a.y()));
    const int xEnd = int(std::floor(b.x())), yEnd = int(std::floor(b.y()));
    const QRect touched = QRect(QPoint(std::min(x, xEnd), std::min(y, yEnd)),
                                QPoint(std::max(x, xEnd), std::max(y, yEnd)));
    const int dx = std::abs(xEnd - x), dy = -std::abs(yEnd - y);
    const int sx = x < xEnd ? 1 : -1, sy = y < yEnd ? 1 : -1;
    const QRgb rgb = toQRgb(foreColor_);
    const QRect bounds = image_.rect();
    int err = dx + dy;
    for (int step = 0;; ++step) {
        if (bounds.contains(x, y) && onPattern(drawStyle_, step))
            reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = rgb;
        if (x == xEnd && y == yEnd)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    notify(touched.intersected(bounds));
}

void Surface::drawWideLine(QPointF a, QPointF b)
{
    const double margin = drawWidth_ + 2.0;
    if (!clip(a, b,
              QRectF(-margin, -margin, image_.width() + 2 * margin, image_.height() + 2 * margin)))
        return;
    const QPointF pa(std::floor(a.x()) + 0.5, std::floor(a.y()) + 0.5);
    const QPointF pb(std::floor(b.x()) + 0.5, std::floor(b.y()) + 0.5);
    QPainter painter(&image_);
    QPen pen(QColor(toQRgb(foreColor_)), drawWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawLine(pa, pb);
    const int m = drawWidth_ + 1;
    notify(QRectF(pa, pb)
               .normalized()
               .toAlignedRect()
               .adjusted(-m, -m, m, m)
               .intersected(image_.rect()));
}

void Surface::circle(double x, double y, double radius)
{
    const QPointF c = toPixel(x, y);
    const double r = std::fabs(double(toSingle(radius))) * mapping_.pixelsPerUnitX();
    penX_ = x;
    penY_ = y;
    if (!(std::fabs(c.x()) < farAway && std::fabs(c.y()) < farAway && r < farAway))
        return;
    QPainter painter(&image_);
    QPen pen(QColor(toQRgb(foreColor_)), drawWidth_);
    pen.setCosmetic(true);
    if (drawWidth_ == 1 && drawStyle_ == Dashed)
        pen.setStyle(Qt::DashLine);
    else if (drawWidth_ == 1 && drawStyle_ == Dotted)
        pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    const QPointF centre(std::floor(c.x()) + 0.5, std::floor(c.y()) + 0.5);
    painter.drawEllipse(centre, r, r);
    const int m = drawWidth_ + 1;
    notify(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r)
               .toAlignedRect()
               .adjusted(-m, -m, m, m)
               .intersected(image_.rect()));
}

Surface::Marker::Marker(Surface& surface, Color color)
    : surface_(surface), rgb_(toQRgb(color)), width_(surface.image_.width()),
      height_(surface.image_.height()), bits_(surface.image_.bits()),
      bytesPerLine_(surface.image_.bytesPerLine())
{}

Surface::Marker::~Marker()
{
    if (left_ <= right_)
        surface_.notify(QRect(QPoint(left_, top_), QPoint(right_, bottom_)));
}

QRgb Surface::pixelAt(double x, double y) const
{
    const QPointF p = toPixel(x, y);
    if (!(std::fabs(p.x()) < farAway && std::fabs(p.y()) < farAway))
        return qRgb(255, 255, 255);
    const QPoint at(int(std::floor(p.x())), int(std::floor(p.y())));
    return image_.rect().contains(at) ? image_.pixel(at) : qRgb(255, 255, 255);
}

void Surface::savePicture(const QString& path) const
{
    if (path.isEmpty() || !image_.save(path, "BMP"))
        throw RuntimeError(RuntimeError::FileAccess, path);
}

} // namespace display
