/*
 * Lays out and paints a plot from a PlotContent. layoutPlot chooses the margins, the tick steps
 * and the plotting area on whole device pixels. paintPlot uses that layout to fill the background
 * and draw the frame, ticks, titles, legend and colour key. It then clips to the area and draws
 * images, reference lines, dots, lines and markers in that order, so each later kind covers the
 * earlier ones. renderPlot does the same into a new image at a given pixel ratio. ViewMapping
 * supplies positions both as logical points and as device pixels. Frames, ticks, dots and
 * reference lines are placed on device pixels.
 */
#include "plot.h"

#include "geometry/clip.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace labwindows {

// Uses the default locale's decimal separator with no group separator, and up to 15 significant
// digits in 'g' form. For example, 1234.5 becomes "1234.5" or "1234,5", never "1,234.5".
QString plainNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

namespace {

constexpr double padding = 4.0; // logical pixels between the plot's edge and its text
// Logical pixels between a tick's end and its label, and beside the key's labels and swatch.
constexpr double labelGap = 3.0;

// A formatter in the style replaces the plain locale text everywhere ticks are labelled or
// measured.
QString numberTextOf(const PlotStyle& style, double value)
{
    return style.numberText ? style.numberText(value) : plainNumberText(value);
}

// Width of the frame's lines and of the ticks: one logical pixel, in whole device pixels.
int lineWidthOf(double ratio) { return std::max(1, int(std::lround(ratio))); }

// One entry for each named line or marker layer. width is used only for line samples, and radius
// only for marker samples.
struct LegendEntry {
    QString name;
    QColor color;
    bool dashed = false;
    bool marker = false;
    bool filled = false;
    double width = 1.5;
    double radius = 4.0;
};

// Line layers come first, then marker layers, each in their own order. Layers with an empty name
// get no entry.
std::vector<LegendEntry> legendOf(const PlotContent& content)
{
    std::vector<LegendEntry> entries;
    for (const LineLayer& l : content.lines)
        if (!l.name.isEmpty())
            entries.push_back({l.name, l.color, l.dashed, false, false, l.width, 0.0});
    for (const MarkerLayer& m : content.markers)
        if (!m.name.isEmpty())
            entries.push_back({m.name, m.color, false, true, m.filled, 1.0, m.radius});
    return entries;
}

bool hasTopLine(const PlotContent& content)
{
    // The top margin needs a full text line for a y title, any legend entry, or a key title.
    // Without one it keeps only half a line.
    return !content.yTitle.isEmpty() || !legendOf(content).empty() ||
           (content.key && !content.key->title.isEmpty());
}

// The colour key's measures, logical pixels: away from the frame, the bar's width, its
// ticks.
constexpr double keyGap = 14.0;
constexpr double keyBarWidth = 14.0;
constexpr double keyTick = 4.0;

// The width the colour key takes beside the frame, its gap included.
double keyWidth(const ColourKey& key, const QFontMetricsF& metrics)
{
    // The widest of three rows: the bar with its tick and widest label, the swatch row (about a
    // line square, then the gap, 2 and the apart name), and the title. keyGap is added on top.
    double labels = 0.0;
    for (const ColourKey::Label& l : key.labels)
        labels = std::max(labels, metrics.horizontalAdvance(l.text));
    double width = keyBarWidth + keyTick + labelGap + labels;
    if (!key.apartName.isEmpty())
        width = std::max(width, metrics.height() + labelGap + 2.0 +
                                    metrics.horizontalAdvance(key.apartName));
    width = std::max(width, metrics.horizontalAdvance(key.title));
    return keyGap + width;
}

// Where the key's bar and swatch lie beside the plotting area: the bar from the area's
// top down to a line above the swatch, which sits at the area's bottom. None where the
// area is too low for them.
void placeKey(PlotLayout& layout, const ColourKey& key, const QFontMetricsF& metrics)
{
    const QRectF area = layout.mapping.logicalArea();
    // The frame is a whole number of device pixels, expressed in logical pixels. At ratio 1.5,
    // lround gives 2 device pixels, which is 1.333 logical.
    const double frame = lineWidthOf(layout.mapping.pixelRatio()) / layout.mapping.pixelRatio();
    const double left = area.right() + frame + keyGap;
    const double line = metrics.height();
    double barBottom = area.bottom();
    if (!key.apartName.isEmpty()) {
        // The swatch is a square of side line − 2, rounded, in the area's bottom corner. The bar
        // stops one line above it.
        const double side = std::round(line - 2.0);
        layout.keySwatch = QRectF(left, area.bottom() - side, side, side);
        barBottom = layout.keySwatch.top() - line;
    }
    // The bar needs at least two lines of height. Below that the swatch is dropped as well, and
    // keyBar stays empty, which paintKey takes as "no bar".
    if (barBottom - area.top() >= 2 * line)
        layout.keyBar = QRectF(left, area.top(), keyBarWidth, barBottom - area.top());
    else
        layout.keySwatch = QRectF();
}

// The plotting area on whole device pixels, inside the logical rectangle.
QRect deviceAreaOf(const QRectF& logical, double ratio)
{
    // Left and top are rounded up, and right and bottom rounded down, so the device area lies
    // inside the logical rectangle. The 1e-9 keeps a value a hair over a whole number from losing
    // a pixel. For example, logical 10.2 to 100.3 at ratio 2 gives 20.4 → 21 and 200.6 → 200, so
    // pixels 21 to 199.
    const int left = int(std::ceil(logical.left() * ratio - 1e-9));
    const int top = int(std::ceil(logical.top() * ratio - 1e-9));
    const int right = int(std::floor(logical.right() * ratio + 1e-9));
    const int bottom = int(std::floor(logical.bottom() * ratio + 1e-9));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

double widestLabel(const QFontMetricsF& metrics, const PlotStyle& style,
                   const std::vector<double>& ticks)
{
    double widest = 0.0;
    for (double t : ticks)
        widest = std::max(widest, metrics.horizontalAdvance(numberTextOf(style, t)));
    return widest;
}

// The finest step whose ticks keep the least spacing and, along x, room for the labels.
TickStep stepFor(double from, double to, double pixels, double spacing, bool labelsSideBySide,
                 const QFontMetricsF& metrics, const PlotStyle& style)
{
    // niceStep is asked for a step giving at most pixels/spacing ticks, and at least one. A y axis
    // takes that step as is. Along x, the step is enlarged until the widest tick label plus two
    // digits' width fits between neighbouring ticks. The 30 tries bound the loop.
    TickStep step = niceStep(to - from, std::max(1, int(pixels / spacing)));
    if (!labelsSideBySide)
        return step;
    const double room = metrics.horizontalAdvance(QStringLiteral("00"));
    for (int tries = 0; tries < 30; ++tries) {
        const double apart = step.value() / (to - from) * pixels;
        if (widestLabel(metrics, style, ticksIn(from, to, step)) + room <= apart)
            break;
        step = step.larger();
    }
    return step;
}

// A device rectangle in the painter's logical pixels.
QRectF logicalOf(double x, double y, double w, double h, double ratio)
{
    return QRectF(x / ratio, y / ratio, w / ratio, h / ratio);
}

// layer.where is the image's world rectangle. Image row 0 is at w.ymax, so source y is measured
// down from there. For example, a 200×100 image over x 0..2 with the view at x 1..3 gives seen x
// 1..2, source x 100 and width 100.
void paintImages(QPainter& painter, const ViewMapping& m, const PlotContent& content)
{
    const QRectF area = m.logicalArea();
    for (const ImageLayer& layer : content.images) {
        if (layer.image.isNull() || !layer.where.isValid())
            continue;
        // Only the piece of the picture over the plotting area, so that a picture far
        // larger than the view never meets the painter at huge coordinates.
        const geometry::View& w = layer.where;
        const geometry::View& v = m.view();
        const geometry::View seen{std::max(w.xmin, v.xmin), std::min(w.xmax, v.xmax),
                                  std::max(w.ymin, v.ymin), std::min(w.ymax, v.ymax)};
        if (!seen.isValid())
            continue;
        const QSizeF size = layer.image.size();
        const QRectF source((seen.xmin - w.xmin) / w.width() * size.width(),
                            (w.ymax - seen.ymax) / w.height() * size.height(),
                            seen.width() / w.width() * size.width(),
                            seen.height() / w.height() * size.height());
        const QRectF target =
            QRectF(m.toLogical(seen.xmin, seen.ymax), m.toLogical(seen.xmax, seen.ymin))
                .intersected(area);
        painter.drawImage(target, layer.image, source);
    }
}

void paintReferences(QPainter& painter, const ViewMapping& m, const PlotContent& content)
{
    // Each line is one device row of height w across the whole area width. A FlatCap pen keeps it
    // from overhanging the ends. A line is skipped when devicePixel gives no pixel for it.
    const double r = m.pixelRatio();
    const int w = lineWidthOf(r);
    const QRect& a = m.deviceArea();
    for (const ReferenceLine& line : content.references) {
        const auto pixel = m.devicePixel(m.view().xmin, line.y);
        if (!pixel)
            continue;
        QPen pen(line.color, w / r, line.dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap);
        painter.setPen(pen);
        // The line's rows start at the pixel that holds y; a pen w device pixels wide
        // centred half of that below the row's top covers exactly those rows.
        const double y = (pixel->y() + w / 2.0) / r;
        painter.drawLine(QPointF(a.left() / r, y), QPointF((a.right() + 1) / r, y));
    }
}

void paintDots(QPainter& painter, const ViewMapping& m, const PlotContent& content,
               const PlotStyle& style)
{
    // All layers are counted first, so the choice between the two drawing paths below applies to
    // every layer at once.
    std::size_t count = 0;
    for (const DotLayer& layer : content.dots)
        count += layer.points.size();
    if (count == 0)
        return;
    const double r = m.pixelRatio();
    const QRect& a = m.deviceArea();
    // A dot's square: `size` pixels from the one that holds its point, centred on it
    // (the extra pixel of an even size to the right and below), cut to the area.
    const auto square = [&a](QPoint p, int size) {
        const int from = (size - 1) / 2;
        // The cut to the area also keeps the scan-line indexes below inside the image, which has
        // exactly the area's size.
        return QRect(p.x() - from, p.y() - from, size, size).intersected(a);
    };
    // Above the threshold, dots are written directly into an area-sized image and drawn once.
    // Otherwise each layer is drawn as a batch of rectangles. A negative threshold counts as 0, so
    // any dots then take the image path.
    if (count > std::size_t(std::max(0, style.imageDotThreshold))) {
        QImage image(a.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (const DotLayer& layer : content.dots) {
            // Alpha is forced to full, so in the premultiplied format the pixel equals the colour.
            // A later layer's dot overwrites an earlier one's.
            const QRgb rgb = layer.color.rgb() | 0xff000000u;
            const int size = std::max(1, layer.size);
            for (const QPointF& p : layer.points) {
                const auto pixel = m.devicePixel(p.x(), p.y());
                if (!pixel)
                    continue;
                const QRect s = square(*pixel, size);
                for (int y = s.top(); y <= s.bottom(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y - a.top()));
                    for (int x = s.left(); x <= s.right(); ++x)
                        line[x - a.left()] = rgb;
                }
            }
        }
        // Setting the ratio makes each image pixel land on one device pixel when the image is
        // drawn at the area's logical corner.
        image.setDevicePixelRatio(r);
        painter.drawImage(QPointF(a.left() / r, a.top() / r), image);
        return;
    }
    painter.setPen(Qt::NoPen);
    std::vector<QRectF> rects;
    for (const DotLayer& layer : content.dots) {
        rects.clear();
        const int size = std::max(1, layer.size);
        for (const QPointF& p : layer.points) {
            const auto pixel = m.devicePixel(p.x(), p.y());
            if (!pixel)
                continue;
            const QRect s = square(*pixel, size);
            rects.push_back(logicalOf(s.x(), s.y(), s.width(), s.height(), r));
        }
        QColor opaque = layer.color;
        opaque.setAlpha(255);
        painter.setBrush(opaque);
        painter.drawRects(rects.data(), int(rects.size()));
    }
    painter.setBrush(Qt::NoBrush);
}

void paintLines(QPainter& painter, const ViewMapping& m, const PlotContent& content)
{
    // Segments are cut a little outside the area (the clip does the rest), so that the
    // painter never meets the huge coordinates of points far outside a zoomed view.
    const double r = m.pixelRatio();
    // The keep rectangle is the area grown by 10 logical pixels on each side. run gathers one
    // connected polyline at a time, and flush draws it if it has at least two points.
    const QRectF keep = m.logicalArea().adjusted(-10, -10, 10, 10);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const LineLayer& layer : content.lines) {
        QPen pen(layer.color, layer.width, layer.dashed ? Qt::DashLine : Qt::SolidLine,
                 Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        QPolygonF run;
        const auto flush = [&] {
            if (run.size() >= 2)
                painter.drawPolyline(run);
            run.clear();
        };
        bool havePrevious = false;
        QPointF previous;
        for (const QPointF& p : layer.points) {
            const QPointF at = m.toLogical(p.x(), p.y());
            // A point that maps to NaN or infinity breaks the line. The next finite point starts a
            // new piece.
            if (!std::isfinite(at.x()) || !std::isfinite(at.y())) {
                flush();
                havePrevious = false;
                continue;
            }
            if (!havePrevious) {
                previous = at;
                havePrevious = true;
                continue;
            }
            // Points within one device pixel of the last one drawn add nothing visible.
            if (!run.isEmpty() && std::abs(at.x() - previous.x()) * r < 0.5 &&
                std::abs(at.y() - previous.y()) * r < 0.5)
                continue;
            QPointF a = previous, b = at;
            const bool inside = keep.contains(a) && keep.contains(b);
            // When clipSegment leaves a piece inside keep, a and b become its ends. A new run
            // starts unless that piece begins where the run ended.
            if (geometry::clipSegment(a, b, keep)) {
                if (run.isEmpty() || run.back() != a) {
                    flush();
                    run << a;
                }
                run << b;
            }
            // A segment that crossed the edge of keep ends the run, so the next visible piece,
            // after leaving and coming back, is not joined to it.
            if (!inside)
                flush();
            previous = at;
        }
        flush();
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void paintMarker(QPainter& painter, QPointF at, QColor color, double radius, bool filled)
{
    painter.setPen(QPen(color, 1.5));
    painter.setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
    painter.drawEllipse(at, radius, radius);
}

void paintMarkers(QPainter& painter, const ViewMapping& m, const PlotContent& content)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF area = m.logicalArea();
    for (const MarkerLayer& layer : content.markers) {
        // Markers are kept whose centre lies within radius + 2 of the area, so a disc only partly
        // inside is still drawn. The clip cuts off the rest.
        const QRectF near =
            area.adjusted(-layer.radius - 2, -layer.radius - 2, layer.radius + 2, layer.radius + 2);
        for (const QPointF& p : layer.points) {
            const QPointF at = m.toLogical(p.x(), p.y());
            if (near.contains(at))
                paintMarker(painter, at, layer.color, layer.radius, layer.filled);
        }
    }
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void paintFrameAndTicks(QPainter& painter, const PlotLayout& layout, const PlotStyle& style)
{
    const ViewMapping& m = layout.mapping;
    const double r = m.pixelRatio();
    const int w = lineWidthOf(r);
    // The tick length is turned into whole device pixels, and is never less than one.
    const int tick = std::max(1, int(std::lround(style.tickLength * r)));
    const QRect& a = m.deviceArea();
    const QColor ink = style.foreground;
    // The frame surrounds the area from outside: none of its pixels is the area's.
    painter.fillRect(logicalOf(a.left() - w, a.top() - w, a.width() + 2 * w, w, r), ink);
    painter.fillRect(logicalOf(a.left() - w, a.bottom() + 1, a.width() + 2 * w, w, r), ink);
    painter.fillRect(logicalOf(a.left() - w, a.top(), w, a.height(), r), ink);
    painter.fillRect(logicalOf(a.right() + 1, a.top(), w, a.height(), r), ink);

    const QFontMetricsF metrics(painter.font(), painter.device());
    const QRectF& bounds = layout.bounds;
    painter.setPen(ink);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double below = (a.bottom() + 1 + w + tick) / r + labelGap;
    for (double t : layout.xTicks) {
        const auto pixel = m.devicePixel(t, m.view().ymin);
        if (!pixel)
            continue;
        // The tick, w pixels wide, is centred on its pixel and kept within the area's columns. For
        // example, with w = 3 at pixel 50 it covers 49 to 51.
        const int x = std::clamp(pixel->x() - (w - 1) / 2, a.left(), a.right() + 1 - w);
        painter.fillRect(logicalOf(x, a.bottom() + 1 + w, w, tick, r), ink);
        const QString text = numberTextOf(style, t);
        const double width = metrics.horizontalAdvance(text);
        const double centre = (x + w / 2.0) / r;
        // The label is centred under its tick but kept within the bounds minus padding. The max
        // keeps clamp's low end no greater than its high end when a label is wider than the
        // bounds.
        const double left =
            std::clamp(centre - width / 2, bounds.left() + padding,
                       std::max(bounds.left() + padding, bounds.right() - padding - width));
        painter.drawText(QRectF(left, below, width + 1, metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop, text);
    }
    const double right = (a.left() - w - tick) / r - labelGap;
    for (double t : layout.yTicks) {
        const auto pixel = m.devicePixel(m.view().xmin, t);
        if (!pixel)
            continue;
        const int y = std::clamp(pixel->y() - (w - 1) / 2, a.top(), a.bottom() + 1 - w);
        painter.fillRect(logicalOf(a.left() - w - tick, y, tick, w, r), ink);
        const QString text = numberTextOf(style, t);
        const double width = metrics.horizontalAdvance(text);
        const double height = metrics.height();
        // The same clamp applies vertically: the y label is centred on its tick row and kept
        // within the bounds' height.
        const double top = std::clamp((y + w / 2.0) / r - height / 2, bounds.top(),
                                      std::max(bounds.top(), bounds.bottom() - height));
        painter.drawText(QRectF(right - width - 1, top, width + 1, height),
                         Qt::AlignRight | Qt::AlignTop, text);
    }
}

void paintTitlesAndLegend(QPainter& painter, const PlotLayout& layout, const PlotContent& content,
                          const PlotStyle& style)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QRectF area = layout.mapping.logicalArea();
    const QRectF& bounds = layout.bounds;
    const double height = metrics.height();
    const int w = lineWidthOf(layout.mapping.pixelRatio());
    const double frame = w / layout.mapping.pixelRatio();
    painter.setPen(style.foreground);
    // Titles and legend only where the margins hold them whole.
    const double topLine = bounds.top() + padding;
    // The top line (the y title and legend) is drawn only if it ends above the frame's top edge.
    const bool topFits = topLine + height <= area.top() - frame;
    if (!content.xTitle.isEmpty()) {
        const double y = bounds.bottom() - padding - height;
        const double tickBottom = area.bottom() + frame + style.tickLength + labelGap + height;
        // The x title is drawn only where it falls below the tick labels, so the two never
        // overlap.
        if (y >= tickBottom)
            painter.drawText(QRectF(area.left(), y, area.width(), height),
                             Qt::AlignHCenter | Qt::AlignTop, content.xTitle);
    }
    if (!topFits)
        return;
    if (!content.yTitle.isEmpty())
        painter.drawText(QRectF(bounds.left() + padding, topLine,
                                metrics.horizontalAdvance(content.yTitle) + 1, height),
                         Qt::AlignLeft | Qt::AlignTop, content.yTitle);
    // The legend, right-aligned over the area: a sample of each layer, then its name.
    const double sample = 18.0, gap = 6.0;
    // The legend is built from the area's right edge leftwards, walking the entries in reverse, so
    // it reads left to right in legendOf's order. A marker sample's radius is capped to fit the
    // line.
    double x = area.right();
    const std::vector<LegendEntry> entries = legendOf(content);
    const double middle = topLine + height / 2;
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        const double textWidth = metrics.horizontalAdvance(e->name);
        x -= textWidth;
        painter.setPen(style.foreground);
        painter.drawText(QRectF(x, topLine, textWidth + 1, height), Qt::AlignLeft | Qt::AlignTop,
                         e->name);
        x -= 4.0 + sample;
        if (e->marker) {
            paintMarker(painter, QPointF(x + sample / 2, middle), e->color,
                        std::min(e->radius, height / 2 - 1), e->filled);
        } else {
            painter.setPen(
                QPen(e->color, e->width, e->dashed ? Qt::DashLine : Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QPointF(x, middle), QPointF(x + sample, middle));
        }
        x -= gap * 2;
    }
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void paintKey(QPainter& painter, const PlotLayout& layout, const ColourKey& key,
              const PlotStyle& style)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height();
    const QRectF area = layout.mapping.logicalArea();
    const double frame = lineWidthOf(layout.mapping.pixelRatio()) / layout.mapping.pixelRatio();
    const double left = area.right() + frame + keyGap;
    painter.setPen(style.foreground);
    const double topLine = layout.bounds.top() + padding;
    // The key title shares the plot's top line and appears only when that line fits above the
    // frame.
    if (!key.title.isEmpty() && topLine + line <= area.top() - frame)
        painter.drawText(QRectF(left, topLine, metrics.horizontalAdvance(key.title) + 1, line),
                         Qt::AlignLeft | Qt::AlignTop, key.title);
    const QRectF bar = layout.keyBar;
    if (bar.isEmpty())
        return;
    // Each colour an equal band, from the bottom up; the bands meet on whole device
    // pixels (no seam between them).
    const double r = layout.mapping.pixelRatio();
    const std::size_t n = key.colours.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Band edges are rounded to device rows. For example, a bar from 100 to 200 with three
        // colours at ratio 1 gives the bands 200–167, 167–133 and 133–100. A band that rounding
        // squeezes to nothing is skipped.
        const double lower = std::round((bar.bottom() - bar.height() * double(k) / n) * r) / r;
        const double upper = std::round((bar.bottom() - bar.height() * double(k + 1) / n) * r) / r;
        if (upper < lower)
            painter.fillRect(QRectF(bar.left(), upper, bar.width(), lower - upper), key.colours[k]);
    }
    // The labels, each by a tick at its height; the top one always, the others only
    // where they keep a line from their neighbours.
    std::vector<const ColourKey::Label*> shown;
    const auto heightOf = [&bar](const ColourKey::Label& l) {
        return bar.bottom() - std::clamp(l.at, 0.0, 1.0) * bar.height();
    };
    // The last label is the top one and is always kept. Any other label is dropped if it lies
    // within one line of the last label shown or of the top one. at is clamped into 0..1 before
    // use.
    const ColourKey::Label* top = key.labels.empty() ? nullptr : &key.labels.back();
    for (const ColourKey::Label& l : key.labels) {
        const double y = heightOf(l);
        if (&l != top && ((!shown.empty() && heightOf(*shown.back()) - y < line) ||
                          (top && y - heightOf(*top) < line)))
            continue;
        shown.push_back(&l);
    }
    const QColor ink = style.foreground;
    for (const ColourKey::Label* l : shown) {
        // The tick sits on a whole device row, one frame thick, centred on the label's height.
        const double y = std::round(heightOf(*l) * r) / r;
        painter.fillRect(QRectF(bar.right(), y - frame / 2, keyTick, frame), ink);
        const double width = metrics.horizontalAdvance(l->text);
        painter.drawText(QRectF(bar.right() + keyTick + labelGap, y - line / 2, width + 1, line),
                         Qt::AlignLeft | Qt::AlignTop, l->text);
    }
    // Outlines around the bar and the swatch, outside them, as the frame is.
    const auto outline = [&](const QRectF& box) {
        painter.fillRect(
            QRectF(box.left() - frame, box.top() - frame, box.width() + 2 * frame, frame), ink);
        painter.fillRect(QRectF(box.left() - frame, box.bottom(), box.width() + 2 * frame, frame),
                         ink);
        painter.fillRect(QRectF(box.left() - frame, box.top(), frame, box.height()), ink);
        painter.fillRect(QRectF(box.right(), box.top(), frame, box.height()), ink);
    };
    outline(bar);
    if (!layout.keySwatch.isEmpty()) {
        const QRectF& swatch = layout.keySwatch;
        painter.fillRect(swatch, key.apart);
        outline(swatch);
        painter.drawText(QRectF(swatch.right() + labelGap + 2.0, swatch.center().y() - line / 2,
                                metrics.horizontalAdvance(key.apartName) + 1, line),
                         Qt::AlignLeft | Qt::AlignTop, key.apartName);
    }
}

} // namespace

PlotLayout layoutPlot(const QRectF& bounds, double pixelRatio, const QFont& font,
                      const QPaintDevice* metricsDevice, const PlotContent& content,
                      const PlotStyle& style)
{
    PlotLayout layout;
    layout.bounds = bounds;
    // A pixel ratio of zero or less counts as 1. Fixed margins from the style replace everything
    // computed in the else branch.
    const double ratio = pixelRatio > 0.0 ? pixelRatio : 1.0;
    const QFontMetricsF metrics(font, metricsDevice);
    const double line = metrics.height();
    const geometry::View& view = content.view;
    const bool valid = view.isValid();
    QMarginsF margins;
    if (style.margins) {
        margins = QMarginsF(*style.margins);
    } else {
        // With computed margins, the left margin depends on the y labels. So the y step is chosen
        // from the height left after the top and bottom margins, before the area exists. The x
        // step waits for the area's final width.
        margins.setTop(padding + (hasTopLine(content) ? line + 4.0 : line / 2));
        margins.setBottom(1.0 + style.tickLength + labelGap + line +
                          (content.xTitle.isEmpty() ? 0.0 : line + 2.0) + padding);
        margins.setRight(padding + metrics.horizontalAdvance(QStringLiteral("00")));
        if (content.key)
            margins.setRight(std::max(margins.right(), keyWidth(*content.key, metrics) + padding));
        const double height = bounds.height() - margins.top() - margins.bottom();
        if (valid)
            layout.yStep = stepFor(view.ymin, view.ymax, height,
                                   std::max(style.yTickSpacing, style.yTickLines * line), false,
                                   metrics, style);
        const double labels =
            valid ? widestLabel(metrics, style, ticksIn(view.ymin, view.ymax, layout.yStep)) : 0.0;
        margins.setLeft(padding + labels + labelGap + style.tickLength + 1.0);
    }
    // layout.margins holds the margins rounded to whole pixels. The area itself is cut with the
    // unrounded ones.
    layout.margins = margins.toMargins();
    const QRectF logical = bounds.marginsRemoved(margins);
    const QRect device = deviceAreaOf(logical, ratio);
    layout.mapping = ViewMapping(view, device, ratio);
    // The key is placed whenever the area has pixels, even for an invalid view. Ticks and steps
    // need a valid view as well.
    if (!device.isEmpty() && content.key)
        placeKey(layout, *content.key, metrics);
    if (!valid || device.isEmpty())
        return layout;
    const QRectF area = layout.mapping.logicalArea();
    // With fixed margins, the y step is chosen from the real area height, which is known only now.
    if (style.margins)
        layout.yStep =
            stepFor(view.ymin, view.ymax, area.height(),
                    std::max(style.yTickSpacing, style.yTickLines * line), false, metrics, style);
    layout.xStep =
        stepFor(view.xmin, view.xmax, area.width(), style.xTickSpacing, true, metrics, style);
    layout.xTicks = ticksIn(view.xmin, view.xmax, layout.xStep);
    layout.yTicks = ticksIn(view.ymin, view.ymax, layout.yStep);
    return layout;
}

void paintPlot(QPainter& painter, const QRectF& bounds, const PlotContent& content,
               const PlotStyle& style)
{
    painter.save();
    QPaintDevice* device = painter.device();
    // The ratio and font metrics come from the painter's device. With no device, the ratio is 1.
    const double ratio = device ? device->devicePixelRatioF() : 1.0;
    const PlotLayout layout = layoutPlot(bounds, ratio, painter.font(), device, content, style);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(bounds, style.background);
    const ViewMapping& m = layout.mapping;
    // An empty area leaves only the background. The data layers also need a valid view, and they
    // are clipped to the area so that they never cover the frame or the labels.
    if (!m.deviceArea().isEmpty()) {
        paintFrameAndTicks(painter, layout, style);
        paintTitlesAndLegend(painter, layout, content, style);
        if (content.key)
            paintKey(painter, layout, *content.key, style);
        if (content.view.isValid()) {
            painter.setClipRect(m.logicalArea());
            paintImages(painter, m, content);
            paintReferences(painter, m, content);
            paintDots(painter, m, content, style);
            paintLines(painter, m, content);
            paintMarkers(painter, m, content);
        }
    }
    painter.restore();
}

QImage renderPlot(QSize logicalSize, double pixelRatio, const PlotContent& content,
                  const PlotStyle& style, const QFont& font)
{
    const double ratio = pixelRatio > 0.0 ? pixelRatio : 1.0;
    // The image has the logical size times the ratio, rounded up. For example, 641×480 at ratio
    // 1.25 gives 802×600. Its device pixel ratio is set so that paintPlot reads it back from the
    // device and paints in logical coordinates.
    QImage image(QSize(int(std::ceil(logicalSize.width() * ratio)),
                       int(std::ceil(logicalSize.height() * ratio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(style.background);
    QPainter painter(&image);
    // The font is set on the painter because paintPlot measures and draws text with the painter's
    // font.
    painter.setFont(font);
    paintPlot(painter, QRectF(QPointF(0, 0), QSizeF(logicalSize)), content, style);
    return image;
}

} // namespace labwindows
