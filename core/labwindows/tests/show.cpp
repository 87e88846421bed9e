// The lab windows filled with sample rows, series and pictures, to look at on a desktop.
//   labwindows_show [cicli|piano|linea|esplora] [milliseconds before it quits] [profonda]
// The exploring window shows the logistic map's orbit diagram, computed here for each
// view it asks for at its picture's device size, with the exponent under it, the fixed
// point as the overlay and a staircase in the linked panel.

#include "labwindows/finestracicli.h"
#include "labwindows/finestraesplora.h"
#include "labwindows/finestralyapunov.h"
#include "labwindows/plotview.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>

#include <cmath>
#include <limits>

using namespace labwindows;
using geometry::View;

namespace {

// The diagram of x' = a x (1 - x) over the view, one parameter value a pixel column,
// and the exponent of each column; plain loops, for the look only.
void drawLogistic(FinestraEsplora& window)
{
    // The view and the picture's device size are read once, so every column and row below maps
    // onto the same rectangle the window will show.
    const View v = window.view();
    const QSize size = window.pictureSize();
    // Before the window is laid out the picture has no size; there is nothing to draw, and the
    // pictureSizeChanged connection below calls this again.
    if (size.isEmpty())
        return;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Transparent, so only the orbit's dots cover whatever lies under the picture.
    image.fill(Qt::transparent);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    LineLayer negative{{}, QColor(0, 90, 190), 1.5, false, {}};
    LineLayer positive{{}, QColor(200, 40, 20), 1.5, false, {}};
    for (int i = 0; i < size.width(); ++i) {
        // The parameter at the centre of column i; with 1000 columns over [2.75, 4], column 0 gets
        // 2.75 + 0.5 × 1.25 / 1000 = 2.750625.
        const double a = v.xmin + (i + 0.5) * v.width() / size.width();
        double x = 0.5, sum = 0.0;
        // These first 500 steps from x = 0.5 are dropped, so that the dots show where the orbit
        // settles rather than its start.
        for (int n = 0; n < 500; ++n)
            x = a * x * (1 - x);
        for (int n = 0; n < 1000; ++n) {
            // The exponent is the mean of log|f'(x)|, with f'(x) = a(1 − 2x); the added 1e-300
            // keeps the logarithm finite when x is exactly 0.5.
            sum += std::log(std::abs(a * (1 - 2 * x)) + 1e-300);
            x = a * x * (1 - x);
            // Rows count down from ymax; in the view [0, 1] with 400 rows, x = 0.25 falls on row
            // 300. Values outside the view give rows that the next test drops.
            const double row = (v.ymax - x) / v.height() * size.height();
            if (row >= 0 && row < size.height())
                image.setPixel(i, int(row), qRgb(0, 0, 0));
        }
        // Each column adds one point to both layers: its exponent, floored at −2 to fit the
        // strip's range set below, to the layer of its sign, and NaN to the other, so the two
        // layers stay column for column alike.
        const double lambda = sum / 1000;
        (lambda < 0 ? negative : positive).points.push_back({a, std::max(lambda, -2.0)});
        (lambda < 0 ? positive : negative).points.push_back({a, nan});
    }
    // The image spans exactly the view at the device size, so each of its pixels falls on one
    // device pixel.
    window.setPicture({ImageLayer{image, v}});
    window.setStrip({negative, positive}, {}, -2.0, 1.0);
    LineLayer stable{{}, QColor(0, 150, 0), 2.0, false, QStringLiteral("attrattivo")};
    LineLayer unstable{{}, QColor(0, 150, 0), 2.0, true, QStringLiteral("repulsivo")};
    // The fixed point 1 − 1/a over 201 samples; a is kept at least 1 so the point is never
    // negative, and it attracts for a < 3, where |f'| = |2 − a| < 1.
    for (int i = 0; i <= 200; ++i) {
        const double a = std::max(1.0, v.xmin + i * v.width() / 200);
        (a < 3 ? stable : unstable).points.push_back({a, 1 - 1 / a});
    }
    window.setOverlay({stable, unstable});
    window.setStatus(
        QStringLiteral("Calcolato: %1 × %2 pixel").arg(size.width()).arg(size.height()));
}

// The staircase of the logistic map at a.
PlotContent staircase(double a)
{
    PlotContent c;
    // The map sends [0, 1] into itself for a up to 4, so the unit square holds the whole
    // staircase.
    c.view = {0, 1, 0, 1};
    c.xTitle = QStringLiteral("x");
    c.yTitle = QStringLiteral("f(x)");
    LineLayer graph{{}, QColor(0, 0, 0), 1.5, false, {}};
    for (int i = 0; i <= 200; ++i)
        graph.points.push_back({i / 200.0, a * i / 200.0 * (1 - i / 200.0)});
    LineLayer diagonal{{{0, 0}, {1, 1}}, QColor(128, 128, 128), 1.0, true, {}};
    LineLayer stairs{{}, QColor(0, 90, 190), 1.0, false, {}};
    double x = 0.2;
    // A cobweb of 60 steps from 0.2: each step goes from the diagonal at (x, x) up or down to the
    // graph at (x, f(x)), and the next step's first point joins it across to the diagonal.
    for (int n = 0; n < 60; ++n) {
        const double y = a * x * (1 - x);
        stairs.points.push_back({x, x});
        stairs.points.push_back({x, y});
        x = y;
    }
    c.lines = {diagonal, graph, stairs};
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The first argument names one window; with none, or with "tutte", every window but the
    // exploring one is shown.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto wanted = [&only](const char* name) {
        return only.isEmpty() || only == QLatin1String("tutte") || only == QLatin1String(name);
    };
    // Italian numbers: a decimal comma, no grouping, up to 15 significant digits.
    const auto text = [](double v) {
        QLocale l(QLocale::Italian);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l.toString(v, 'g', 15);
    };

    FinestraCicli cicli;
    QVector<CycleRow> rows{
        {"1", "0", "4", "repulsivo"},
        {"1", "0,75", "-2", "repulsivo"},
        {"2", "0,345491502812526; 0,904508497187474", "-4", "repulsivo"},
        {"3", "0,116977778440511; 0,413175911166535; 0,969846310392954", "8", "repulsivo"},
        {"2", "(0,4, 1,2); (1,2, 0,4)", "0,5 ± 1,25 i", "attrattivo"},
        {"1", "(-0,618033988749895, 0,381966011250105)", "2,1; 0,3", "sella"},
        {"4", "(1, 0); (0, 1); (-1, 0); (0, -1)", "1", "neutro"},
    };
    cicli.setRows(rows);
    cicli.setStatus("Trovati 7 cicli; l'elenco può essere incompleto");
    cicli.move(10, 10);
    if (wanted("cicli"))
        cicli.show();

    FinestraLyapunov lyapunov(true);
    lyapunov.setNumberFormatter(text);
    std::vector<QPointF> first, second;
    double s1 = 0, s2 = 0;
    // Running means of noisy series: the sine and cosine sums stay bounded, so the means settle
    // near 0.42 and −1.62. Each point is placed at i × 50 to read as one of 100000 steps.
    for (int i = 1; i <= 2000; ++i) {
        s1 += 0.42 + 2.0 * std::sin(i * 1.7);
        s2 += -1.62 + 1.5 * std::cos(i * 0.9);
        first.push_back({i * 50.0, s1 / i});
        second.push_back({i * 50.0, s2 / i});
    }
    lyapunov.setSeries(first, second);
    lyapunov.setLambda1(text(s1 / 2000));
    lyapunov.setLambda2(text(s2 / 2000));
    lyapunov.setStatus("100000 passi");
    // When every window shows, this one sits beside the cycles window rather than over it.
    lyapunov.move(only.isEmpty() || only == QLatin1String("tutte") ? 740 : 10, 10);
    if (only.isEmpty() || only == QLatin1String("tutte"))
        lyapunov.resize(530, 470);
    if (wanted("piano"))
        lyapunov.show();

    FinestraLyapunov line(false);
    line.setNumberFormatter(text);
    std::vector<QPointF> l1;
    double x = 0.1, sum = 0;
    // The logistic map at 4, with f'(x) = 4 − 8x, keeping one running mean every 50 steps, 2000
    // points in all.
    for (int i = 1; i <= 100000; ++i) {
        sum += std::log(std::abs(4.0 - 8.0 * x));
        x = 4.0 * x * (1.0 - x);
        if (i % 50 == 0)
            l1.push_back({double(i), sum / i});
    }
    line.setSeries(l1);
    line.setLambda1(text(sum / 100000));
    line.setStatus("100000 passi");
    line.move(10, only.isEmpty() || only == QLatin1String("tutte") ? 480 : 10);
    if (wanted("linea"))
        line.show();

    FinestraEsplora::Parts parts;
    parts.strip = true;
    parts.linkedPanel = true;
    parts.overlay = QStringLiteral("Orbite periodiche");
    parts.xTitle = QStringLiteral("a");
    parts.yTitle = QStringLiteral("x");
    parts.stripTitle = QStringLiteral("λ");
    FinestraEsplora esplora(QStringLiteral("esplorabif"), QStringLiteral("Esplora biforcazioni"),
                            parts);
    esplora.setNumberFormatter(text);
    auto* transitorio = new QLineEdit(QStringLiteral("500"));
    esplora.settings()->addRow(QStringLiteral("Transitorio:"), transitorio);
    // The picture is remade for each new view and for each new device size, since drawLogistic
    // reads both.
    QObject::connect(&esplora, &FinestraEsplora::viewChanged,
                     [&esplora] { drawLogistic(esplora); });
    QObject::connect(&esplora, &FinestraEsplora::pictureSizeChanged,
                     [&esplora] { drawLogistic(esplora); });
    // The pointer's a picks the staircase in the linked panel; its x is not used.
    QObject::connect(&esplora, &FinestraEsplora::hovered,
                     [&esplora](double a, double) { esplora.setLinked(staircase(a)); });
    esplora.setInitialView({2.75, 4.0, 0.0, 1.0});
    esplora.setLinked(staircase(3.7));
    esplora.move(10, 10);
    // The exploring window shows only when it is named: "tutte" leaves it out.
    if (only == QLatin1String("esplora")) {
        esplora.overlayBox()->setChecked(true);
        esplora.show();
        // "profonda": a view a millionth of a millionth wide, past single precision.
        if (argc > 3 && QLatin1String(argv[3]) == QLatin1String("profonda"))
            esplora.goTo({3.56994567, 3.56994567 + 1e-12, 0.3, 0.4});
    }

    // The second argument is the milliseconds before quitting; text that is not a number reads as
    // 0.
    if (argc > 2)
        QTimer::singleShot(std::atoi(argv[2]), &app, &QApplication::quit);
    return app.exec();
}
