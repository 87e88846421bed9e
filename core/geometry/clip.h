#pragma once

// The part of a segment inside a rectangle, for whoever draws lines whose ends may lie
// far outside what it draws on: the classic plots' pixels and the lab's plots alike.

#include <QPointF>
#include <QRectF>

#include <algorithm>

namespace geometry {

// Clips the segment a–b to the rectangle (Liang–Barsky); false when none of it is inside.
// An end inside the rectangle is left exactly as it was, so that consecutive segments
// still meet.
inline bool clipSegment(QPointF& a, QPointF& b, const QRectF& r)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    if (t1 < 1.0)
        b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    if (t0 > 0.0)
        a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    return true;
}

} // namespace geometry
