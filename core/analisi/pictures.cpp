#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace analisi {

double shortestWithin(double value, double low, double high)
{
    if (!std::isfinite(value))
        return value;
    for (int digits = 1; digits < 17; ++digits) {
        const double r = QString::number(value, 'g', digits).toDouble();
        if (r >= low && r <= high)
            return r;
    }
    return value;
}

QRgb bifurcationShade(std::uint32_t hits)
{
    if (hits == 0)
        return 0xffffffff;
    // One point alone is a mid grey, 64 or more black: log2 of the count over 6 steps.
    const double darkness = std::min(1.0, std::log2(double(hits)) / 6.0);
    const int grey = int(std::lround(150.0 * (1.0 - darkness)));
    return qRgb(grey, grey, grey);
}

QImage bifurcationImage(const lab::BifurcationPicture& picture)
{
    if (picture.columns <= 0 || picture.rows <= 0 ||
        picture.hits.size() != std::size_t(picture.columns) * std::size_t(picture.rows))
        return {};
    QImage image(picture.columns, picture.rows, QImage::Format_RGB32);
    for (int j = 0; j < picture.rows; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        const std::uint32_t* hits = picture.hits.data() + std::size_t(j) * picture.columns;
        for (int i = 0; i < picture.columns; ++i)
            line[i] = bifurcationShade(hits[i]);
    }
    return image;
}

ExponentStrip exponentStrip(const std::vector<double>& exponents, int rows)
{
    ExponentStrip strip;
    const int columns = int(exponents.size());
    if (columns == 0 || rows <= 0)
        return strip;
    double low = 0.0, high = 0.0;
    for (double e : exponents)
        if (std::isfinite(e)) {
            low = std::min(low, e);
            high = std::max(high, e);
        }
    // Zero always inside, with room on either side; the deep dips of a superstable
    // orbit (towards minus infinity) are cut, so that the positive side stays readable.
    strip.ymin = std::max(-2.0, std::min(low, -0.1 * std::max(high, 0.5)));
    strip.ymax = std::min(2.0, std::max(high, 0.1 * std::max(-low, 0.5)));
    // The ends on round values (those of a step cutting the range in about three), so
    // that the strip's ticks stand at them: -2 to 1 has its ticks at -2, -1, 0 and 1.
    const labwindows::TickStep round = labwindows::niceStep(strip.ymax - strip.ymin, 3);
    const auto multiple = [&round](double k) {
        // The double nearest k steps' decimal (0.6, not 0.6000000000000001).
        const double s = round.value();
        const std::vector<double> t = labwindows::ticksIn(k * s - s / 2, k * s + s / 2, round);
        return t.empty() ? k * s : t.front();
    };
    strip.ymin = multiple(std::floor(strip.ymin / round.value()));
    strip.ymax = multiple(std::ceil(strip.ymax / round.value()));
    const double span = strip.ymax - strip.ymin;
    strip.image = QImage(columns, rows, QImage::Format_ARGB32);
    strip.image.fill(Qt::transparent);
    // The row of a value: row 0 at ymax, as the picture's.
    const auto rowOf = [&](double y) {
        const double r = (strip.ymax - y) / span * rows;
        return std::clamp(int(std::floor(r)), 0, rows - 1);
    };
    const int zero = rowOf(0.0);
    // An exponent of -inf (the orbit through a point where the derivative vanishes) is
    // a bar to the bottom; none (NaN) leaves its column empty.
    for (int i = 0; i < columns; ++i) {
        const double e = exponents[std::size_t(i)];
        if (std::isnan(e))
            continue;
        const int to = rowOf(std::clamp(e, strip.ymin, strip.ymax));
        const QRgb colour = e < 0.0 ? negativeExponent : positiveExponent;
        for (int j = std::min(zero, to); j <= std::max(zero, to); ++j)
            strip.image.setPixel(i, j, colour);
    }
    return strip;
}

QRgb escapeColour(int step, int maxSteps)
{
    if (step <= 0)
        return stayedColour;
    struct Stop {
        double at;
        int r, g, b;
    };
    static constexpr Stop stops[] = {
        {0.0, 10, 20, 90},    {0.25, 30, 110, 200}, {0.5, 120, 210, 230},
        {0.7, 250, 240, 160}, {0.85, 240, 150, 40}, {1.0, 150, 20, 10},
    };
    // On a logarithmic scale of the step: most points escape within a few steps, and
    // those early steps are where the picture's structure lies.
    const double t = maxSteps > 1
                         ? std::clamp(std::log(double(step)) / std::log(double(maxSteps)), 0.0, 1.0)
                         : 0.0;
    std::size_t k = 1;
    while (k + 1 < std::size(stops) && stops[k].at < t)
        ++k;
    const Stop& a = stops[k - 1];
    const Stop& b = stops[k];
    const double f = (t - a.at) / (b.at - a.at);
    const auto mix = [f](int u, int v) { return int(std::lround(u + (v - u) * f)); };
    return qRgb(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
}

QImage escapeImage(const lab::EscapePicture& picture, int maxSteps)
{
    if (picture.columns <= 0 || picture.rows <= 0 ||
        picture.steps.size() != std::size_t(picture.columns) * std::size_t(picture.rows))
        return {};
    std::vector<QRgb> palette(std::size_t(std::max(maxSteps, 0)) + 1);
    for (int s = 0; s <= maxSteps; ++s)
        palette[std::size_t(s)] = escapeColour(s, maxSteps);
    QImage image(picture.columns, picture.rows, QImage::Format_RGB32);
    for (int j = 0; j < picture.rows; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        const std::uint16_t* steps = picture.steps.data() + std::size_t(j) * picture.columns;
        for (int i = 0; i < picture.columns; ++i)
            line[i] =
                steps[i] < palette.size() ? palette[steps[i]] : escapeColour(steps[i], maxSteps);
    }
    return image;
}

labwindows::ColourKey escapeKey(int maxSteps)
{
    labwindows::ColourKey key;
    key.title = QStringLiteral("esce al passo");
    key.apart = QColor::fromRgb(stayedColour);
    key.apartName = QStringLiteral("non fugge");
    const int most = std::max(1, maxSteps);
    // Heights on the picture's logarithmic scale: step s at ln s / ln most.
    const double scale = most > 1 ? std::log(double(most)) : 1.0;
    const auto at = [&](int s) { return most > 1 ? std::log(double(s)) / scale : 0.5; };
    constexpr int bands = 128;
    // The bottom band step 1's, the top one the most steps'.
    for (int k = 0; k < (most > 1 ? bands : 1); ++k) {
        const double t = double(k) / (bands - 1);
        const int s = std::clamp(int(std::lround(std::exp(t * scale))), 1, most);
        key.colours.push_back(QColor::fromRgb(escapeColour(s, most)));
    }
    // 1, 2, 5, 10, 20, 50, ... below the most steps, and the most steps.
    for (labwindows::TickStep step; step.value() < most; step = step.larger())
        key.labels.push_back({at(int(step.value())), QString::number(int(step.value()))});
    key.labels.push_back({at(most), QString::number(most)});
    return key;
}

QImage portraitImage(const lab::PortraitPicture& picture)
{
    if (picture.columns <= 0 || picture.rows <= 0 ||
        picture.hit.size() != std::size_t(picture.columns) * std::size_t(picture.rows))
        return {};
    QImage image(picture.columns, picture.rows, QImage::Format_RGB32);
    for (int j = 0; j < picture.rows; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        const std::uint8_t* hit = picture.hit.data() + std::size_t(j) * picture.columns;
        for (int i = 0; i < picture.columns; ++i)
            line[i] = hit[i] ? 0xff000000 : 0xffffffff;
    }
    return image;
}

std::vector<labwindows::DotLayer> dotsOf(const QImage& picture, const geometry::View& where)
{
    std::vector<labwindows::DotLayer> layers;
    if (picture.isNull() || !where.isValid())
        return layers;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const double dx = (where.xmax - where.xmin) / rgb.width();
    const double dy = (where.ymax - where.ymin) / rgb.height();
    std::map<QRgb, std::size_t> layerOf; // colour -> its layer, darkest drawn last
    for (int j = 0; j < rgb.height(); ++j) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(j));
        // Row 0 is the top of the picture: the largest y.
        const double y = where.ymax - (j + 0.5) * dy;
        for (int i = 0; i < rgb.width(); ++i) {
            const QRgb c = line[i] | 0xff000000u;
            if (c == 0xffffffffu)
                continue;
            auto [it, added] = layerOf.try_emplace(c, layers.size());
            if (added) {
                labwindows::DotLayer layer;
                layer.color = QColor::fromRgb(c);
                layers.push_back(std::move(layer));
            }
            layers[it->second].points.emplace_back(where.xmin + (i + 0.5) * dx, y);
        }
    }
    std::sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) {
        return qGray(a.color.rgb()) > qGray(b.color.rgb());
    });
    return layers;
}

} // namespace analisi
