#include "surface.h"

#include "conversions.h"
#include "design.h"
#include "errors.h"
#include "savefile.h"

#include "geometry/clip.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace display {

namespace {

constexpr double farAway = 1e7; // pixel coordinates beyond this are simply off the image

// s + e is exactly a + b.
void twoSum(double a, double b, double& s, double& e)
{
    s = a + b;
    const double bb = s - a;
    e = (a - (s - bb)) + (b - bb);
}

// The sum of four doubles to about the last bit of the result, however much of it
// cancels: the terms become an exact expansion of non-overlapping parts first.
double accurateSum(const double (&terms)[4])
{
    double parts[4];
    int n = 0;
    for (const double term : terms) {
        double q = term;
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            double h;
            twoSum(q, parts[i], q, h);
            if (h != 0.0)
                parts[kept++] = h;
        }
        parts[kept++] = q;
        n = kept;
    }
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += parts[i];
    return sum;
}

// On the line through a and b, the second coordinate of the point whose first one is c.
// Ends and c are singles, so every product is exact in double precision and only the
// sum needs care: the result is as exact as one division, however far the ends lie.
double crossing(double a1, double a2, double b1, double b2, double c)
{
    return accurateSum({a2 * b1, -(a1 * b2), c * b2, -(c * a2)}) / (b1 - a1);
}

// The nearest single at or beyond v in the direction given, within the single range.
double singleBeyond(double v, double direction)
{
    constexpr double most = std::numeric_limits<float>::max();
    if (v <= -most || v >= most)
        return std::copysign(most, v);
    float f = float(v);
    if ((direction < 0.0 && double(f) > v) || (direction > 0.0 && double(f) < v))
        f = std::nextafter(f,
                           std::copysign(std::numeric_limits<float>::infinity(), float(direction)));
    return double(f);
}

// A rectangle of user coordinates whose sides are singles, well beyond the window: a
// segment is cut to it in user coordinates first, so that what reaches the pixel
// arithmetic lies within a few windows of the picture and keeps its precision.
struct WorldBox {
    double xlo, xhi, ylo, yhi;

    WorldBox(const ScaleMapping& m, double marginPixels)
    {
        const QSize px = m.pixels();
        const double reach = marginPixels + px.width() + px.height();
        const double ux = reach * std::fabs(m.width()) / px.width();
        const double uy = reach * std::fabs(m.height()) / px.height();
        const double right = m.left() + m.width(), bottom = m.top() + m.height();
        xlo = singleBeyond(std::min(m.left(), right) - ux, -1.0);
        xhi = singleBeyond(std::max(m.left(), right) + ux, 1.0);
        ylo = singleBeyond(std::min(m.top(), bottom) - uy, -1.0);
        yhi = singleBeyond(std::max(m.top(), bottom) + uy, 1.0);
    }

    enum { Left = 1, Right = 2, Below = 4, Above = 8 };
    int outside(QPointF p) const
    {
        return (p.x() < xlo ? Left : 0) | (p.x() > xhi ? Right : 0) | (p.y() < ylo ? Below : 0) |
               (p.y() > yhi ? Above : 0);
    }

    // Moves `end`, outside on the sides in `code`, to where the segment a-b crosses the
    // box's edge; false when the segment passes by the box.
    bool moveIn(QPointF& end, int code, QPointF a, QPointF b) const
    {
        if (code & (Left | Right)) {
            const double x = code & Left ? xlo : xhi;
            const double y = crossing(a.x(), a.y(), b.x(), b.y(), x);
            if (y >= ylo && y <= yhi) {
                end = {x, y};
                return true;
            }
        }
        if (code & (Below | Above)) {
            const double y = code & Below ? ylo : yhi;
            const double x = crossing(a.y(), a.x(), b.y(), b.x(), y);
            if (x >= xlo && x <= xhi) {
                end = {x, y};
                return true;
            }
        }
        return false;
    }

    // Cohen-Sutherland, each crossing taken from the segment's own ends.
    bool clip(QPointF& a, QPointF& b) const
    {
        const int ca = outside(a), cb = outside(b);
        if ((ca | cb) == 0)
            return true;
        if (ca & cb)
            return false;
        const QPointF a0 = a, b0 = b;
        return (ca == 0 || moveIn(a, ca, a0, b0)) && (cb == 0 || moveIn(b, cb, a0, b0));
    }
};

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
    resized.fill(paper_);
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

void Surface::setBackColor(Color c)
{
    paper_ = toQRgb(c);
    cls();
}

void Surface::cls()
{
    image_.fill(paper_);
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
    QPointF a(toSingle(x1), toSingle(y1)), b(toSingle(x2), toSingle(y2));
    penX_ = x2;
    penY_ = y2;
    if (!WorldBox(mapping_, drawWidth_ + 2.0).clip(a, b))
        return;
    a = mapping_.toPixel(a.x(), a.y());
    b = mapping_.toPixel(b.x(), b.y());
    if (drawWidth_ == 1)
        drawThinLine(a, b);
    else
        drawWideLine(a, b);
}

void Surface::lineTo(double x2, double y2) { line(penX_, penY_, x2, y2); }

void Surface::drawThinLine(QPointF a, QPointF b)
{
    if (!geometry::clipSegment(a, b,
                               QRectF(-1.0, -1.0, image_.width() + 1.0, image_.height() + 1.0)))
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
    if (!geometry::clipSegment(
            a, b,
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
    // Nothing shows unless the outline passes near the picture.
    const double m = drawWidth_ + 2.0, w = image_.width(), h = image_.height();
    const double awayX = std::max({-m - c.x(), c.x() - (w + m), 0.0});
    const double awayY = std::max({-m - c.y(), c.y() - (h + m), 0.0});
    const double nearest = std::hypot(awayX, awayY);
    const double farthest = std::hypot(std::max(std::fabs(c.x() + m), std::fabs(c.x() - w - m)),
                                       std::max(std::fabs(c.y() + m), std::fabs(c.y() - h - m)));
    if (r < nearest - m || r > farthest + m)
        return;
    if (r > 10000.0) {
        drawLargeCircle(c, r);
        return;
    }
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
    const int mi = drawWidth_ + 1;
    notify(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r)
               .toAlignedRect()
               .adjusted(-mi, -mi, mi, mi)
               .intersected(image_.rect()));
}

// A circle too large for the painter: the part of its outline facing the picture, as
// chords that stay within a quarter pixel of the arc.
void Surface::drawLargeCircle(QPointF c, double r)
{
    const QPointF middle(image_.width() / 2.0, image_.height() / 2.0);
    const double towards = std::atan2(middle.y() - c.y(), middle.x() - c.x());
    const double m = drawWidth_ + 2.0;
    double spread = 0.0; // the angle, either side of `towards`, that the picture takes
    if (std::hypot(middle.x() - c.x(), middle.y() - c.y()) <
        std::hypot(image_.width() + 2 * m, image_.height() + 2 * m)) {
        spread = std::numbers::pi;
    } else {
        for (const QPointF corner :
             {QPointF(-m, -m), QPointF(image_.width() + m, -m), QPointF(-m, image_.height() + m),
              QPointF(image_.width() + m, image_.height() + m)}) {
            const double a = std::atan2(corner.y() - c.y(), corner.x() - c.x()) - towards;
            spread = std::max(spread, std::fabs(std::remainder(a, 2 * std::numbers::pi)));
        }
    }
    const double step = 2.0 * std::acos(std::max(-1.0, 1.0 - 0.25 / r));
    const int chords = int(std::clamp(std::ceil(2.0 * spread / step), 1.0, 100000.0));
    const auto at = [&](int i) {
        const double angle = towards - spread + 2.0 * spread * i / chords;
        return QPointF(c.x() + r * std::cos(angle), c.y() + r * std::sin(angle));
    };
    QPointF from = at(0);
    for (int i = 1; i <= chords; ++i) {
        const QPointF to = at(i);
        if (drawWidth_ == 1)
            drawThinLine(from, to);
        else
            drawWideLine(from, to);
        from = to;
    }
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
    // Encoded whole in memory first, so that the file on the disk is replaced only by a
    // whole picture.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image_))
        raiseUnwritten(path, {QStringLiteral("l'immagine non si compone")});
    buffer.close();
    saveWhole(path, bytes);
}

} // namespace display
