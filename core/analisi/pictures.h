#pragma once

// What the exploring windows show, made from what the lab computed: the pictures as
// images of one pixel per computed point (drawn pixel for pixel when computed at the
// plotting area's size), the strip of the exponents, the colours of the escape steps,
// and the numbers a pointer stands for. Pure functions: no window, no program.

#include "lab/explore.h"
#include "labwindows/plot.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace analisi {

// The decimal with the fewest significant digits in [low, high], the value itself when
// none has fewer than 17: what a pointer over a pixel that spans [low, high] stands for.
double shortestWithin(double value, double low, double high);

// The bifurcation diagram: a plain white background and, where a column's points fell,
// a dot in grey that darkens with the number of points the pixel holds (black from 64),
// so that the attracting cycles stand out of a chaotic band.
QRgb bifurcationShade(std::uint32_t hits);
QImage bifurcationImage(const lab::BifurcationPicture& picture);

// The strip of the largest exponent of each column: a bar from zero to the exponent, in
// one colour where it is negative (the orbit settles) and in another where it is
// positive (chaos), one image column per diagram column over `rows` rows; the range
// shown always holds zero, keeps the bars readable (at most ±2) and ends on round values
// (-2 to 1, -0.5 to 0.5).
struct ExponentStrip {
    QImage image;
    double ymin = -1.0, ymax = 1.0;
};
inline constexpr QRgb negativeExponent = 0xff005ab4; // blue
inline constexpr QRgb positiveExponent = 0xffc83c14; // red
ExponentStrip exponentStrip(const std::vector<double>& exponents, int rows);

// The escape-time picture: the escape step, on a logarithmic scale up to the most steps,
// through a smooth palette from dark blue (escaped at once) through cyan and yellow to
// dark red (escaped late), and black for the points that stayed within every step.
inline constexpr QRgb stayedColour = 0xff000000;
QRgb escapeColour(int step, int maxSteps);
QImage escapeImage(const lab::EscapePicture& picture, int maxSteps);
// The escape-time picture's key: the steps from 1 at the bottom to `maxSteps` at the top
// on the picture's scale, labelled at 1, 2, 5, 10, 20, ... and the most steps, and black
// for "non fugge".
labwindows::ColourKey escapeKey(int maxSteps);

// The phase portrait: black dots on white.
QImage portraitImage(const lab::PortraitPicture& picture);

// A picture of dots on white (the bifurcation diagram, the phase portrait) spread over
// `where`, as dots: one at the centre of each pixel that is not white, in layers of one
// colour each, so that a vector drawing carries every dot as a shape of its own.
std::vector<labwindows::DotLayer> dotsOf(const QImage& picture, const geometry::View& where);

} // namespace analisi
