#pragma once

// A plot as a value, and the one painter that draws it onto any paint device: a widget
// on the screen, an image for a PNG, a vector generator. The plotting area holds only
// the data on a plain background; the frame, the ticks, their labels, the axis titles
// and the legend lie outside it. Data come in layers: pictures in world coordinates,
// horizontal reference lines, dots (a million of them drawn through an image of device
// pixels), polylines and circle markers. Everything is measured in device pixels where
// it must be crisp (the frame, the ticks, dots, reference lines) and in logical pixels
// where it must keep its size (text, line widths, marker radii).

#include "ticks.h"
#include "viewmapping.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMargins>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QPainter;
class QPaintDevice;

namespace labwindows {

// Number to text for the tick labels: the program hands its own, so that the labels
// read as its boxes do.
using NumberFormatter = std::function<QString(double)>;

// The user's locale, up to 15 significant digits, no group separator: what a plot
// writes when it is given no formatter.
QString plainNumberText(double value);

// Dots of one colour (drawn opaque), each a square of `size` device pixels on the pixel
// that holds its point; 1 is the finest the device shows.
struct DotLayer {
    std::vector<QPointF> points;
    QColor color = Qt::black;
    int size = 1;
};

// A polyline through its points in order; a point that is no number breaks it. Width in
// logical pixels. A name puts it in the legend.
struct LineLayer {
    std::vector<QPointF> points;
    QColor color = Qt::black;
    double width = 1.5;
    bool dashed = false;
    QString name;
};

// Circles centred on the points, radius in logical pixels, filled with their colour or
// hollow (outlined in it). A name puts them in the legend.
struct MarkerLayer {
    std::vector<QPointF> points;
    QColor color = Qt::black;
    double radius = 4.0;
    bool filled = true;
    QString name;
};

// A horizontal line across the plotting area at y (zero, a level of interest), one
// logical pixel wide.
struct ReferenceLine {
    double y = 0.0;
    QColor color = QColor(128, 128, 128);
    bool dashed = true;
};

// A picture spread over a rectangle of world coordinates (an escape-time picture, say),
// drawn pixel for pixel when it was made at the plotting area's device resolution.
struct ImageLayer {
    QImage image;
    geometry::View where = geometry::unitView;
};

// A colour key beside the plotting area, in its right margin: a bar of colours from the
// bottom up, labelled at some heights, under a title, and below it a swatch of the
// colour that stands apart from the scale (the points that never escape, say) with its
// name.
struct ColourKey {
    QString title;
    std::vector<QColor> colours; // bottom to top, each an equal share of the bar
    struct Label {
        double at = 0.0; // 0 the bar's bottom, 1 its top
        QString text;
    };
    std::vector<Label> labels; // bottom to top; one too near the one before is left out
    QColor apart;
    QString apartName; // empty: no swatch
};

// What a plot shows. Layers are drawn in this order: images, reference lines, dots,
// polylines, markers.
struct PlotContent {
    geometry::View view = geometry::unitView;
    std::vector<ImageLayer> images;
    std::vector<ReferenceLine> references;
    std::vector<DotLayer> dots;
    std::vector<LineLayer> lines;
    std::vector<MarkerLayer> markers;
    QString xTitle; // under the x labels
    QString yTitle; // above the plotting area, at its left
    std::optional<ColourKey> key;
};

// How a plot is drawn.
struct PlotStyle {
    QColor background = Qt::white;
    QColor foreground = Qt::black; // frame, ticks, labels, titles
    NumberFormatter numberText;    // none: plainNumberText
    // Fixed margins around the plotting area in logical pixels; none: as the labels and
    // titles need. Fixed margins line up the plotting areas of plots shown together.
    std::optional<QMargins> margins;
    // More dots than this in all: drawn through an image of device pixels rather than
    // one rectangle each (the same pixels either way).
    int imageDotThreshold = 100000;
    double tickLength = 5.0;    // logical pixels, outside the frame
    double xTickSpacing = 80.0; // least logical pixels between two x ticks
    double yTickSpacing = 40.0; // and between two y ticks
    // The least room between two y ticks in lines of the font: their labels apart.
    double yTickLines = 1.5;
};

// Where a plot's parts go on a device: the plotting area (in the mapping) and the ticks.
struct PlotLayout {
    QRectF bounds;       // logical pixels, the whole plot
    ViewMapping mapping; // the view over the plotting area
    TickStep xStep, yStep;
    std::vector<double> xTicks, yTicks; // none when the view is not valid
    QMargins margins;                   // logical pixels, as used
    // The colour key's bar and swatch, logical pixels; empty without a key.
    QRectF keyBar, keySwatch;
};

// The layout of a plot within `bounds` on a device of this pixel ratio, text measured
// in `font` as `metricsDevice` (may be null) draws it.
PlotLayout layoutPlot(const QRectF& bounds, double pixelRatio, const QFont& font,
                      const QPaintDevice* metricsDevice, const PlotContent& content,
                      const PlotStyle& style);

// Draws the plot within `bounds` (logical pixels) with the painter's font; the pixel
// ratio is the painter's device's.
void paintPlot(QPainter& painter, const QRectF& bounds, const PlotContent& content,
               const PlotStyle& style);

// The plot drawn into a new image of `logicalSize` at `pixelRatio` (a PNG's picture).
QImage renderPlot(QSize logicalSize, double pixelRatio, const PlotContent& content,
                  const PlotStyle& style, const QFont& font = QFont());

} // namespace labwindows
