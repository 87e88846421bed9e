// The plot: nice ticks, world points on the pixels they belong to at pixel ratios 1 and
// 2, a plotting area that holds nothing but the data on its background, and the widget
// that turns the pointer into world coordinates.

#include "labwindows/plot.h"
#include "labwindows/plotview.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace labwindows;
using geometry::View;

// Tests the plot code: step and tick choice by niceStep and ticksIn, renderPlot placing world
// points, reference lines, pictures and frame on device pixels at several pixel ratios, the
// layout's plotting area, and PlotView's mapping of the pointer to world coordinates. Most tests
// pair handView with fixedStyle so the area is known by hand. They render to a QImage and then
// count or probe pixels of one colour. The metatype declarations let TickStep, std::vector<double>
// and View travel as QTest data columns.
Q_DECLARE_METATYPE(TickStep)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(View)

namespace {

// ink is the expected colour of frame and ticks, and paper that of the background. dotColour is
// given only to dot layers, so counting its pixels counts dots.
const QColor ink(0, 0, 0);
const QColor paper(255, 255, 255);
const QColor dotColour(220, 0, 0);

// Margins fixed so that the plotting area is known by hand: 400 × 200 logical pixels
// from (60, 20) in a plot of 470 × 260, over x from 0 to 10 and y from -5 to 5.
const QSize plotSize(470, 260);
const QMargins fixedMargins(60, 20, 10, 40);
// Over the 400 × 200 area this is 40 logical pixels per unit along x and 20 per unit along y, with
// y growing upwards.
const View handView{0.0, 10.0, -5.0, 5.0};

// A default style with only the margins replaced, so that label sizes cannot move the area.
PlotStyle fixedStyle()
{
    PlotStyle style;
    style.margins = fixedMargins;
    return style;
}

// Every pixel of the colour, in device pixels.
QList<QPoint> pixelsOf(const QImage& image, QColor colour)
{
    // Scans rows top to bottom and columns left to right, so the list comes out ordered by row and
    // then by column. referenceLineOnItsRows relies on that order for its first and last column.
    QList<QPoint> found;
    // An exact RGB match: antialiased edges of other colours do not count.
    const QRgb wanted = colour.rgb();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == wanted)
                found << QPoint(x, y);
    return found;
}

// Dots, polylines, markers and a reference line that press against every edge of the
// view and run far past it, with points that are no numbers among them.
PlotContent busyContent(const View& view)
{
    PlotContent c;
    c.view = view;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    DotLayer dots;
    dots.color = dotColour;
    dots.size = 3;
    // Each of the first four pushes puts 201 points along one edge of the view, with t running
    // from 0 to 1. The fifth runs diagonally out from the top-left corner, up to one unit past
    // both limits.
    for (int i = 0; i <= 200; ++i) {
        const double t = i / 200.0;
        dots.points.push_back({view.xmin + t * view.width(), view.ymin});
        dots.points.push_back({view.xmin + t * view.width(), view.ymax});
        dots.points.push_back({view.xmin, view.ymin + t * view.height()});
        dots.points.push_back({view.xmax, view.ymin + t * view.height()});
        dots.points.push_back({view.xmin - t, view.ymax + t});
    }
    // A point whose x is NaN must be skipped, not drawn.
    dots.points.push_back({nan, 0.0});
    c.dots.push_back(dots);
    LineLayer line;
    line.color = QColor(0, 0, 230);
    line.width = 3.0;
    line.name = QStringLiteral("λ1");
    // Segments from 1e300 beyond the view, a NaN pair, an infinite x and points just past the
    // corners force clipping of extreme and non-finite coordinates.
    line.points = {{view.xmin - 1e300, view.ymin},
                   {view.xmax, view.ymax + 1e300},
                   {nan, nan},
                   {view.xmin, view.ymax},
                   {view.xmax + 1.0, view.ymin - 1.0},
                   {inf, 0.0},
                   {view.xmin, 0.5 * (view.ymin + view.ymax)},
                   {view.xmax, 0.5 * (view.ymin + view.ymax)}};
    c.lines.push_back(line);
    LineLayer dashed = line;
    dashed.dashed = true;
    dashed.color = QColor(0, 150, 0);
    dashed.name = QStringLiteral("λ2");
    // The same points in the opposite order, so each segment is also drawn from its other end.
    std::reverse(dashed.points.begin(), dashed.points.end());
    c.lines.push_back(dashed);
    MarkerLayer filled;
    filled.color = QColor(150, 0, 150);
    filled.radius = 8.0;
    filled.name = QStringLiteral("attrattivo");
    filled.points = {{view.xmin, view.ymin}, {view.xmax, view.ymax}, {view.xmin, view.ymax}};
    c.markers.push_back(filled);
    MarkerLayer hollow = filled;
    hollow.filled = false;
    hollow.name = QStringLiteral("repulsivo");
    hollow.points = {{view.xmax, view.ymin}, {0.5 * (view.xmin + view.xmax), view.ymin}};
    c.markers.push_back(hollow);
    c.references.push_back({0.5 * (view.ymin + view.ymax), QColor(128, 128, 128), true});
    c.references.push_back({view.ymin, QColor(90, 90, 90), false});
    c.xTitle = QStringLiteral("passo");
    c.yTitle = QStringLiteral("stima");
    return c;
}

// Keeps the view and axis titles, so rendering it shows only what the plot draws around the data.
PlotContent withoutData(PlotContent c)
{
    c.dots.clear();
    c.lines.clear();
    c.markers.clear();
    c.references.clear();
    c.images.clear();
    // The legend stays: it belongs outside the area too.
    return c;
}

// Keeps the line and marker layers with their names and colours but no points, so that everything
// but data is drawn. Images are left as they are; busyContent has none.
PlotContent legendOnly(PlotContent c)
{
    for (LineLayer& l : c.lines)
        l.points.clear();
    for (MarkerLayer& m : c.markers)
        m.points.clear();
    c.dots.clear();
    c.references.clear();
    return c;
}

} // namespace

// Qt Test cases. Each slot ending in _data fills the rows for the slot of the same name, which
// QTest runs once per row.
class TestPlot : public QObject {
    Q_OBJECT
private slots:
    void ticks_data();
    void ticks();
    void stepsGrowByOneTwoFive();
    void dotLandsOnItsPixel_data();
    void dotLandsOnItsPixel();
    void bothWaysOfDrawingDotsAgree_data();
    void bothWaysOfDrawingDotsAgree();
    void referenceLineOnItsRows_data();
    void referenceLineOnItsRows();
    void ticksOutsideTheFrame_data();
    void ticksOutsideTheFrame();
    void areaHoldsOnlyDataAndBackground_data();
    void areaHoldsOnlyDataAndBackground();
    void pictureOverItsWorldRectangle_data();
    void pictureOverItsWorldRectangle();
    void labelsUseTheGivenFormatter();
    void widgetMapsPointerToWorld();
    void widgetShowsWhatItRenders();
};

// Each row gives a range, an interval count, the TickStep expected from niceStep (digit ×
// 10^exponent) and the exact ticks from ticksIn. In every row the step is the smallest 1-2-5 value
// at or above span/intervals, and the ticks are its multiples within [min, max].
void TestPlot::ticks_data()
{
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("intervals");
    QTest::addColumn<TickStep>("step");
    QTest::addColumn<std::vector<double>>("expected");

    QTest::newRow("unit, ten") << 0.0 << 1.0 << 10 << TickStep{1, -1}
                               << std::vector<double>{0.0, 0.1, 0.2, 0.3, 0.4, 0.5,
                                                      0.6, 0.7, 0.8, 0.9, 1.0};
    QTest::newRow("unit, five") << 0.0 << 1.0 << 5 << TickStep{2, -1}
                                << std::vector<double>{0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
    // 1/4 = 0.25 is above 0.2, so the step moves up to 0.5.
    QTest::newRow("unit, four") << 0.0 << 1.0 << 4 << TickStep{5, -1}
                                << std::vector<double>{0.0, 0.5, 1.0};
    QTest::newRow("steps") << 0.0 << 100000.0 << 5 << TickStep{2, 4}
                           << std::vector<double>{0.0,     20000.0, 40000.0,
                                                  60000.0, 80000.0, 100000.0};
    // 15.9/8 = 1.9875, so the step is 2, and the multiples of 2 inside [-3.7, 12.2] are -2 to 12.
    QTest::newRow("across zero") << -3.7 << 12.2 << 8 << TickStep{2, 0}
                                 << std::vector<double>{-2.0, 0.0, 2.0, 4.0, 6.0, 8.0, 10.0, 12.0};
    QTest::newRow("negative") << -0.034 << -0.011 << 3 << TickStep{1, -2}
                              << std::vector<double>{-0.03, -0.02};
    // 1e8/4 = 2.5e7 gives a step of 5e7. -2.5e7 is no multiple of it, so the ticks start at zero.
    QTest::newRow("zero from below")
        << -2.5e7 << 7.5e7 << 4 << TickStep{5, 7} << std::vector<double>{0.0, 5e7};
    QTest::newRow("logistic range") << 2.75 << 4.0 << 7 << TickStep{2, -1}
                                    << std::vector<double>{2.8, 3.0, 3.2, 3.4, 3.6, 3.8, 4.0};
    // 0.2 - -0.4 is a rounding above 0.6: still three steps of 0.2.
    QTest::newRow("whole steps but for rounding")
        << -0.4 << 0.2 << 3 << TickStep{2, -1} << std::vector<double>{-0.4, -0.2, 0.0, 0.2};
    // 1.1e-12/5 = 2.2e-13 gives a step of 5e-13, so three ticks fit before 0.5000000000011.
    QTest::newRow("deep zoom") << 0.5 << 0.5000000000011 << 5 << TickStep{5, -13}
                               << std::vector<double>{0.5, 0.5000000000005, 0.500000000001};
    QTest::newRow("tiny") << 1e-9 << 4e-9 << 3 << TickStep{1, -9}
                          << std::vector<double>{1e-9, 2e-9, 3e-9, 4e-9};
    // When max is below min the step falls back to {1, 0} and no tick is given.
    QTest::newRow("empty range") << 1.0 << 0.0 << 5 << TickStep{1, 0} << std::vector<double>{};
    // A zero span also falls back to {1, 0}, with the single point as its one tick.
    QTest::newRow("one point") << 3.0 << 3.0 << 5 << TickStep{1, 0} << std::vector<double>{3.0};
    QTest::newRow("infinite") << 0.0 << std::numeric_limits<double>::infinity() << 5
                              << TickStep{1, 0} << std::vector<double>{};
    QTest::newRow("no number") << std::numeric_limits<double>::quiet_NaN() << 1.0 << 5
                               << TickStep{1, 0} << std::vector<double>{};
    // Near 1e20 the doubles lie 16384 apart: no step below that can be told apart.
    QTest::newRow("beyond the doubles")
        << 1e20 << 1e20 + 65536.0 << 5 << TickStep{2, 4} << std::vector<double>{};
}

void TestPlot::ticks()
{
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, intervals);
    QFETCH(TickStep, step);
    QFETCH(std::vector<double>, expected);
    // niceStep sees only the span and the count. ticksIn then places that step's multiples between
    // min and max.
    const TickStep found = niceStep(max - min, intervals);
    QCOMPARE(found.digit, step.digit);
    QCOMPARE(found.exponent, step.exponent);
    const std::vector<double> ticks = ticksIn(min, max, found);
    QCOMPARE(ticks.size(), expected.size());
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // Exactly the literal (QCOMPARE would allow a rounding): the double nearest the
        // decimal, and +0 rather than -0.
        QVERIFY2(ticks[i] == expected[i], qPrintable(QString::number(ticks[i], 'g', 17)));
        // signbit tells +0 from -0, which == cannot.
        QCOMPARE(std::signbit(ticks[i]), std::signbit(expected[i]));
    }
}

// larger() walks 1, 2, 5 and then the next decade, so {5, -3} becomes {1, -2}. Each value() must
// equal the decimal literal exactly.
void TestPlot::stepsGrowByOneTwoFive()
{
    TickStep s{1, -3};
    const double expected[] = {0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1.0, 2.0};
    for (double e : expected) {
        QVERIFY2(s.value() == e, qPrintable(QString::number(s.value(), 'g', 17)));
        s = s.larger();
    }
}

// Worked from the formula below. For x = 2.51 at ratio 1, 60 + 2.51·40 = 160.4 gives column 160,
// and 20 + 3.75·20 = 95 gives row 95. At ratio 2, 120 + 200.8 = 320.8 gives column 320. For x =
// 10, 60 + 400 = 460 lies just past the area, so the dot goes into the last column, 459.
void TestPlot::dotLandsOnItsPixel_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QList<QPoint>>("expected");

    // Device column 60·r + (x − 0)/10 · 400·r, row 20·r + (5 − y)/10 · 200·r, the far
    // edges in the last pixel.
    for (int threshold : {100000, 0}) {
        // Rows are named "rectangles" for a threshold far above the single dot and "image" for
        // zero. Both ways must give the same pixel.
        const char* way = threshold ? "rectangles" : "image";
        QTest::addRow("inside, ratio 1, %s", way)
            << 1.0 << 2.51 << 1.25 << threshold << QList<QPoint>{{160, 95}};
        QTest::addRow("inside, ratio 2, %s", way)
            << 2.0 << 2.51 << 1.25 << threshold << QList<QPoint>{{320, 190}};
        QTest::addRow("elsewhere, ratio 1, %s", way)
            << 1.0 << 7.777 << -3.333 << threshold << QList<QPoint>{{371, 186}};
        QTest::addRow("elsewhere, ratio 2, %s", way)
            << 2.0 << 7.777 << -3.333 << threshold << QList<QPoint>{{742, 373}};
        QTest::addRow("top left corner, ratio 1, %s", way)
            << 1.0 << 0.0 << 5.0 << threshold << QList<QPoint>{{60, 20}};
        QTest::addRow("top left corner, ratio 2, %s", way)
            << 2.0 << 0.0 << 5.0 << threshold << QList<QPoint>{{120, 40}};
        QTest::addRow("bottom right corner, ratio 1, %s", way)
            << 1.0 << 10.0 << -5.0 << threshold << QList<QPoint>{{459, 219}};
        QTest::addRow("bottom right corner, ratio 2, %s", way)
            << 2.0 << 10.0 << -5.0 << threshold << QList<QPoint>{{919, 439}};
        // At ratio 2 this is column 920.00008, just past the last device column 919, so nothing is
        // drawn.
        QTest::addRow("just outside, %s", way)
            << 2.0 << 10.000001 << 0.0 << threshold << QList<QPoint>{};
        QTest::addRow("no number, %s", way) << 1.0 << std::numeric_limits<double>::quiet_NaN()
                                            << 0.0 << threshold << QList<QPoint>{};
    }
}

void TestPlot::dotLandsOnItsPixel()
{
    QFETCH(double, ratio);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, threshold);
    QFETCH(QList<QPoint>, expected);
    PlotContent content;
    content.view = handView;
    // One point, in dotColour, one logical pixel in size.
    content.dots.push_back(DotLayer{{{x, y}}, dotColour, 1});
    PlotStyle style = fixedStyle();
    style.imageDotThreshold = threshold;
    const QImage image = renderPlot(plotSize, ratio, content, style);
    // The image is in device pixels, e.g. 940 × 520 at ratio 2.
    QCOMPARE(image.size(), plotSize * ratio);
    QCOMPARE(pixelsOf(image, dotColour), expected);
}

void TestPlot::bothWaysOfDrawingDotsAgree_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("size");
    QTest::newRow("ratio 1, one pixel") << 1.0 << 1;
    QTest::newRow("ratio 2, one pixel") << 2.0 << 1;
    QTest::newRow("ratio 2, two pixels") << 2.0 << 2;
    QTest::newRow("ratio 1.5, three pixels") << 1.5 << 3;
}

void TestPlot::bothWaysOfDrawingDotsAgree()
{
    QFETCH(double, ratio);
    QFETCH(int, size);
    PlotContent content;
    content.view = handView;
    DotLayer dots{{}, dotColour, size};
    // A fixed seed and a linear congruential step make the 3000 points the same on every run.
    quint32 state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits of the state over 2^24 give a value in [0, 1).
        return (state >> 8) / double(1 << 24);
    };
    for (int i = 0; i < 3000; ++i)
        dots.points.push_back({-0.5 + 11.0 * next(), -5.5 + 11.0 * next()});
    content.dots.push_back(dots);
    PlotStyle style = fixedStyle();
    style.imageDotThreshold = 0;
    const QImage throughImage = renderPlot(plotSize, ratio, content, style);
    style.imageDotThreshold = 1000000;
    const QImage asRectangles = renderPlot(plotSize, ratio, content, style);
    // Enough dots must show for the comparison to mean something.
    QVERIFY(pixelsOf(throughImage, dotColour).size() > 1000);
    // The same pixels, whichever way the dots are drawn.
    QCOMPARE(throughImage, asRectangles);
}

void TestPlot::referenceLineOnItsRows_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("y");
    QTest::addColumn<QList<int>>("rows");
    // Zero is 5/10 of the way down from 20·r over 200·r.
    QTest::newRow("zero, ratio 1") << 1.0 << 0.0 << QList<int>{120};
    // At ratio 2 the one-logical-pixel line covers device rows 240 and 241.
    QTest::newRow("zero, ratio 2") << 2.0 << 0.0 << QList<int>{240, 241};
    // 20 + (5 − 2.49)·20 = 70.2 gives row 70. At ratio 2, 40 + 100.4 = 140.4 gives rows 140 and
    // 141.
    QTest::newRow("2.49, ratio 1") << 1.0 << 2.49 << QList<int>{70};
    QTest::newRow("2.49, ratio 2") << 2.0 << 2.49 << QList<int>{140, 141};
    QTest::newRow("out of view") << 2.0 << 5.5 << QList<int>{};
}

void TestPlot::referenceLineOnItsRows()
{
    QFETCH(double, ratio);
    QFETCH(double, y);
    QFETCH(QList<int>, rows);
    // A colour that the labels' grey edges cannot have.
    const QColor grey(100, 100, 140);
    PlotContent content;
    content.view = handView;
    content.references.push_back({y, grey, false});
    const QImage image = renderPlot(plotSize, ratio, content, fixedStyle());
    // Distinct rows, in the top-to-bottom order that pixelsOf gives.
    QList<int> found;
    const QList<QPoint> pixels = pixelsOf(image, grey);
    for (const QPoint& p : pixels)
        if (!found.contains(p.y()))
            found << p.y();
    QCOMPARE(found, rows);
    // Across the whole area, from its first device column to its last.
    if (!rows.isEmpty()) {
        // Each row is filled for all 400·r columns, from 60·r to 460·r − 1.
        QCOMPARE(pixels.size(), rows.size() * int(400 * ratio));
        QCOMPARE(pixels.front().x(), int(60 * ratio));
        QCOMPARE(pixels.back().x(), int(460 * ratio) - 1);
    }
}

void TestPlot::ticksOutsideTheFrame_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 2") << 2.0;
}

void TestPlot::ticksOutsideTheFrame()
{
    QFETCH(double, ratio);
    PlotContent content;
    content.view = handView;
    const PlotStyle style = fixedStyle();
    const QImage image = renderPlot(plotSize, ratio, content, style);
    // Exact here, because the rows use only ratios 1 and 2.
    const int r = int(ratio);
    // 400 pixels at 80 apart at least: five intervals of 2 along x; 200 at 40 apart: five
    // of 2 along y, from -4 to 4.
    const PlotLayout layout =
        layoutPlot(QRectF(QPointF(), QSizeF(plotSize)), ratio, QFont(), nullptr, content, style);
    QCOMPARE(layout.xTicks, (std::vector<double>{0.0, 2.0, 4.0, 6.0, 8.0, 10.0}));
    QCOMPARE(layout.yTicks, (std::vector<double>{-4.0, -2.0, 0.0, 2.0, 4.0}));
    // The frame: the device pixels just outside the area, one logical pixel thick.
    const int left = 60 * r, top = 20 * r, right = 460 * r, bottom = 220 * r;
    // The r device pixels just outside each edge are ink, checked at row 100·r and column 200·r.
    for (int i = 1; i <= r; ++i) {
        QCOMPARE(QColor(image.pixel(left - i, 100 * r)), ink);
        QCOMPARE(QColor(image.pixel(right - 1 + i, 100 * r)), ink);
        QCOMPARE(QColor(image.pixel(200 * r, top - i)), ink);
        QCOMPARE(QColor(image.pixel(200 * r, bottom - 1 + i)), ink);
    }
    // The frame must not cover the area's first column.
    QCOMPARE(QColor(image.pixel(left, 100 * r)), paper);
    // An x tick below the frame at x = 2 (device column 140·r), none halfway to the
    // next; a y tick left of the frame at y = 2 (device row 80·r).
    const int below = bottom + r + 2 * r;
    QCOMPARE(QColor(image.pixel(140 * r, below)), ink);
    QCOMPARE(QColor(image.pixel(180 * r, below)), paper);
    const int beside = left - r - 2 * r;
    // Row 80·r is y = 2, a tick. Row 100·r is y = 1, halfway to the next one.
    QCOMPARE(QColor(image.pixel(beside, 80 * r)), ink);
    QCOMPARE(QColor(image.pixel(beside, 100 * r)), paper);
}

void TestPlot::areaHoldsOnlyDataAndBackground_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<View>("view");
    QTest::addColumn<QSize>("size");
    QTest::newRow("ratio 1") << 1.0 << View{-1.5, 2.5, -2.0, 0.25} << QSize(500, 360);
    QTest::newRow("ratio 2") << 2.0 << View{-1.5, 2.5, -2.0, 0.25} << QSize(500, 360);
    // A wide x range, a non-integer ratio, a zoom to a few 1e-12 and a small plot stress the
    // labels' room and the step choice.
    QTest::newRow("ratio 1.5") << 1.5 << View{0.0, 1e8, -0.3, 0.7} << QSize(420, 300);
    QTest::newRow("deep zoom") << 2.0 << View{0.5, 0.5 + 3e-12, -1e-13, 1e-13} << QSize(500, 360);
    QTest::newRow("small") << 2.0 << View{2.75, 4.0, 0.0, 1.0} << QSize(180, 130);
}

void TestPlot::areaHoldsOnlyDataAndBackground()
{
    QFETCH(double, ratio);
    QFETCH(View, view);
    QFETCH(QSize, size);
    const PlotStyle style; // margins as the labels need
    const PlotContent busy = busyContent(view);
    // Three renders of the same layout: everything, no data layers, and data layers without
    // points.
    const QImage full = renderPlot(size, ratio, busy, style);
    const QImage bare = renderPlot(size, ratio, withoutData(busy), style);
    const QImage legend = renderPlot(size, ratio, legendOnly(busy), style);
    const PlotLayout layout =
        layoutPlot(QRectF(QPointF(), QSizeF(size)), ratio, QFont(), nullptr, busy, style);
    // In device pixels, like the images.
    const QRect area = layout.mapping.deviceArea();
    QVERIFY(area.width() > 50 && area.height() > 50);
    QVERIFY(QRect(QPoint(), full.size()).contains(area));
    QVERIFY(!layout.xTicks.empty() && !layout.yTicks.empty());
    int inkOutside = 0, dataInside = 0;
    QString fault;
    const QRgb blank = paper.rgb();
    // The loops stop at the first fault so that its position is reported.
    for (int y = 0; y < full.height() && fault.isEmpty(); ++y)
        for (int x = 0; x < full.width() && fault.isEmpty(); ++x) {
            const QString at = QStringLiteral(" at (%1, %2)").arg(x).arg(y);
            if (area.contains(x, y)) {
                // Without data, the frame, ticks, labels, titles and legend leave the
                // area blank.
                if (bare.pixel(x, y) != blank || legend.pixel(x, y) != blank)
                    fault = QStringLiteral("axes inside the area") + at;
                // dataInside and inkOutside keep the check from passing on images that are blank
                // everywhere.
                dataInside += full.pixel(x, y) != blank;
            } else {
                // Data never spill out of the area, however far past the view they run.
                if (full.pixel(x, y) != legend.pixel(x, y))
                    fault = QStringLiteral("data outside the area") + at;
                inkOutside += bare.pixel(x, y) != blank;
            }
        }
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY(dataInside > 1000);
    QVERIFY(inkOutside > 500);
}

void TestPlot::pictureOverItsWorldRectangle_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<View>("where");
    QTest::addColumn<QPoint>("corner");  // logical pixel where the picture starts
    // Left half: x 0 to 5 is 200 logical pixels over 4 picture pixels, or 50 each, and y covers
    // all 200 over 2, or 100 each. Running out: x 5 to 15 starts at 260 with 100 per pixel, and y
    // = 10 lies at 20 + (5 − 10)·20 = −80.
    QTest::addColumn<QSize>("cellSize"); // logical pixels a picture's pixel covers
    // A picture of 4 × 2 pixels; the area is 400 × 200 from (60, 20) over x 0 … 10,
    // y -5 … 5, so 40 logical pixels a unit along x and 20 along y.
    QTest::newRow("left half, ratio 1")
        << 1.0 << View{0.0, 5.0, -5.0, 5.0} << QPoint(60, 20) << QSize(50, 100);
    QTest::newRow("left half, ratio 2")
        << 2.0 << View{0.0, 5.0, -5.0, 5.0} << QPoint(60, 20) << QSize(50, 100);
    QTest::newRow("running out of the view")
        << 2.0 << View{5.0, 15.0, 0.0, 10.0} << QPoint(260, -80) << QSize(100, 100);
}

void TestPlot::pictureOverItsWorldRectangle()
{
    QFETCH(double, ratio);
    QFETCH(View, where);
    QFETCH(QPoint, corner);
    QFETCH(QSize, cellSize);
    // RGB32, so the picture is opaque and each colour can be read back exactly.
    QImage picture(4, 2, QImage::Format_RGB32);
    const QColor colours[2][4] = {{Qt::red, Qt::green, Qt::blue, Qt::cyan},
                                  {Qt::magenta, Qt::yellow, Qt::darkRed, Qt::darkGreen}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixelColor(x, y, colours[y][x]);
    PlotContent content;
    content.view = handView;
    content.images.push_back({picture, where});
    const QImage image = renderPlot(plotSize, ratio, content, fixedStyle());
    const QRect area(60, 20, 400, 200);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // The middle of each of the picture's pixels, where it is in the area.
            const QPoint middle(corner.x() + x * cellSize.width() + cellSize.width() / 2,
                                corner.y() + y * cellSize.height() + cellSize.height() / 2);
            // Middles that fall outside the area are not compared, e.g. column 510 or row −30 in
            // the last row.
            if (area.contains(middle))
                QCOMPARE(QColor(image.pixel(middle * ratio)), colours[y][x]);
        }
    // Beside it, the background.
    const QPoint beside = where.xmin > 0.0 ? QPoint(100, 150) : QPoint(400, 150);
    QCOMPARE(QColor(image.pixel(beside * ratio)), paper);
}

void TestPlot::labelsUseTheGivenFormatter()
{
    PlotContent content;
    content.view = handView;
    PlotStyle style = fixedStyle();
    QList<double> asked;
    // Records every value that the style asks it to format.
    style.numberText = [&asked](double v) {
        asked << v;
        return QString::number(v).replace(QLatin1Char('.'), QLatin1Char(','));
    };
    renderPlot(plotSize, 1.0, content, style);
    // With the ticks found in ticksOutsideTheFrame, 0, 2 and 10 are x ticks and −4 and 4 are y
    // ticks.
    for (double t : {0.0, 2.0, 10.0, -4.0, 4.0})
        QVERIFY2(asked.contains(t), qPrintable(QString::number(t)));
    // A step of 2 never reaches 1, so no label is asked for it.
    QVERIFY(!asked.contains(1.0));
}

void TestPlot::widgetMapsPointerToWorld()
{
    PlotView view;
    PlotContent content;
    content.view = handView;
    view.setStyle(fixedStyle());
    view.setContent(content);
    view.resize(plotSize);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // In logical pixels, matching the fixed margins.
    QCOMPARE(view.plotArea(), QRectF(60, 20, 400, 200));

    // Pixel centres: (160.5, 95.5) is x = 100.5/40, y = 5 − 75.5/20.
    const auto world = view.worldAt(QPointF(160.5, 95.5));
    QVERIFY(world);
    QCOMPARE(world->x(), 100.5 / 40.0);
    QCOMPARE(world->y(), 5.0 - 75.5 / 20.0);
    // positionOf gives the pixel corner: 60 + 2.5·40 = 160 and 20 + 3.75·20 = 95.
    QCOMPARE(view.positionOf(2.5, 1.25), QPointF(160.0, 95.0));
    // Just left of the area and just below its last row, so there is no world point.
    QVERIFY(!view.worldAt(QPointF(59.5, 95.5)));
    QVERIFY(!view.worldAt(QPointF(160.5, 220.5)));

    QSignalSpy clicks(&view, &PlotView::clicked);
    QSignalSpy moves(&view, &PlotView::pointerMoved);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(260, 120));
    QCOMPARE(clicks.size(), 1);
    // Qt hands the widget the pixel's corner (260, 120): x = 200/40, y = 5 − 100/20.
    QCOMPARE(clicks[0][0].toDouble(), 5.0);
    QCOMPARE(clicks[0][1].toDouble(), 0.0);
    // The third argument of clicked is the button.
    QCOMPARE(clicks[0][2].value<Qt::MouseButton>(), Qt::LeftButton);
    // Outside the area, or a drag: no click.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(30, 120));
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(200, 150));
    QCOMPARE(clicks.size(), 1);
    // (100, 30) is x = 40/40 = 1 and y = 5 − 10/20 = 4.5.
    QTest::mouseMove(&view, QPoint(100, 30));
    // QTRY_VERIFY keeps the event loop running until the move is delivered or it times out.
    QTRY_VERIFY(!moves.isEmpty());
    QCOMPARE(moves.last()[0].toDouble(), 1.0);
    QCOMPARE(moves.last()[1].toDouble(), 4.5);

    QSignalSpy viewChanges(&view, &PlotView::viewChanged);
    view.setView({0.0, 20.0, -5.0, 5.0});
    // Setting an equal view again emits no second viewChanged.
    view.setView({0.0, 20.0, -5.0, 5.0});
    QCOMPARE(viewChanges.size(), 1);
    // Over x 0 to 20 there are 20 logical pixels per unit, so 60 + 5·20 = 160, and y = 0 stays at
    // row 120.
    QCOMPARE(view.positionOf(5.0, 0.0), QPointF(160.0, 120.0));
}

void TestPlot::widgetShowsWhatItRenders()
{
    PlotView view;
    view.setContent(busyContent(handView));
    view.resize(plotSize);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The screen's ratio, which may be fractional, so that renderPlot draws at the same device
    // size as the widget.
    const double ratio = view.devicePixelRatioF();
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage rendered =
        renderPlot(plotSize, ratio, busyContent(handView), PlotStyle(), view.font())
            .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), rendered.size());
    QCOMPARE(shown, rendered);
}

QTEST_MAIN(TestPlot)
#include "tst_plot.moc"
