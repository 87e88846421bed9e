// How fast the display layer draws, each figure beside its baseline in the same run:
//  - a one-pixel PSet against a bare write into the image and against a painter call;
//  - a loop that hands over after every step, against the same loop with no hand-over,
//    with the plot window shown, to see that painting does not follow every step.
// Run headless: QT_QPA_PLATFORM=offscreen build/bin/bench_display

#include "display/palette.h"
#include "display/runtime.h"
#include "display/surface.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <cstdio>

using namespace display;
using Clock = std::chrono::steady_clock;

namespace {

template <typename F> double nanosecondsEach(int count, F&& f)
{
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        f(i);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / count;
}

// A point that wanders over the whole window, as an orbit does.
double wander(int i) { return double((std::int64_t(i) * 7919) % 1000) / 100.0 - 5.0; }

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    constexpr int points = 2'000'000;

    Surface surface(QSize(508, 480));
    surface.scale(-5, 5, 5, -5);
    surface.setForeColor(qbColor(4));
    const double pset =
        nanosecondsEach(points, [&](int i) { surface.pset(wander(i), wander(i + 1)); });

    QImage image(508, 480, QImage::Format_RGB32);
    const double bare = nanosecondsEach(points, [&](int i) {
        const int x = int((wander(i) + 5) * 50.8), y = int((5 - wander(i + 1)) * 48);
        reinterpret_cast<QRgb*>(image.scanLine(y))[x] = 0xFF800000;
    });
    const double painted = nanosecondsEach(points / 20, [&](int i) {
        QPainter painter(&image);
        painter.setPen(QColor(0x80, 0, 0));
        painter.drawPoint(QPointF((wander(i) + 5) * 50.8, (5 - wander(i + 1)) * 48));
    });

    std::printf("one-pixel PSet                 %8.1f ns\n", pset);
    std::printf("  baseline: bare image write   %8.1f ns\n", bare);
    std::printf("  baseline: QPainter drawPoint %8.1f ns\n", painted);

    Runtime runtime("bench");
    Form& plot = runtime.declareForm(plotWindowAt("plot", "plot", 0, 0, 7620, 7200));
    plot.show();
    plot.scale(-5, 5, 5, -5);
    constexpr int steps = 200'000;
    const double withHandOver = nanosecondsEach(steps, [&](int i) {
        plot.line(wander(i), wander(i + 1), wander(i + 2), wander(i + 3));
        plot.setDrawWidth(4);
        plot.pset(wander(i + 2), wander(i + 3));
        plot.setDrawWidth(1);
        runtime.doEvents();
    });
    const double without = nanosecondsEach(steps, [&](int i) {
        plot.line(wander(i), wander(i + 1), wander(i + 2), wander(i + 3));
        plot.setDrawWidth(4);
        plot.pset(wander(i + 2), wander(i + 3));
        plot.setDrawWidth(1);
    });
    const double handOverAlone = nanosecondsEach(steps, [&](int) { runtime.doEvents(); });
    const double plainEvents = nanosecondsEach(steps / 10, [&](int i) {
        plot.line(wander(i), wander(i + 1), wander(i + 2), wander(i + 3));
        plot.setDrawWidth(4);
        plot.pset(wander(i + 2), wander(i + 3));
        plot.setDrawWidth(1);
        QCoreApplication::processEvents();
    });
    const double paintEachStep = nanosecondsEach(steps / 10, [&](int i) {
        plot.line(wander(i), wander(i + 1), wander(i + 2), wander(i + 3));
        plot.setDrawWidth(4);
        plot.pset(wander(i + 2), wander(i + 3));
        plot.setDrawWidth(1);
        plot.window()->update();
        QCoreApplication::processEvents();
    });
    std::printf("step (segment + dot) with a hand-over after each  %8.1f ns\n", withHandOver);
    std::printf("  baseline: the same steps with no hand-over      %8.1f ns\n", without);
    std::printf("  the hand-over alone                             %8.1f ns\n", handOverAlone);
    std::printf("  baseline: a plain processEvents() after each    %8.1f ns\n", plainEvents);
    std::printf("  baseline: a window repaint after each           %8.1f ns\n", paintEachStep);
    return 0;
}
