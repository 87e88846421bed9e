// How soon a zoom shows its first picture in the exploring windows: a notch of the
// wheel over the plot, as the desktop sends it, then the time until the plot shows a
// picture of the new view (the coarse pass, a quarter of the resolution on each axis),
// and the time until the full picture; the full picture is waited for before the next
// notch. The target: the coarse picture within 50 ms. The windows at 1000 × 700, with
// their default settings and with the heaviest each allows over a view where every
// orbit stays.
// Run headless: build/bin/bench_zoom [zooms]

#include "measure.h"

#include "pairex/pairex.h"
#include "parvola/parvola.h"

#include "analisi/analisi.h"
#include "analisi/esplora.h"
#include "display/runtime.h"
#include "display/script.h"
#include "display/widgetwindows.h"
#include "labwindows/finestraesplora.h"
#include "labwindows/plotview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using bench::loadAverage;

namespace {

struct Driven {
    display::Runtime& runtime;
    display::ScriptDriver driver;
    QString errors;

    explicit Driven(display::Runtime& r)
        : runtime(r), driver(
                          r, QString(), [](const QString&) {},
                          [this](const QString& line) { errors += line + '\n'; })
    {
        runtime.attachScript(&driver);
    }
    ~Driven() { runtime.attachScript(nullptr); }
    void run(const QString& script)
    {
        driver.append(script);
        driver.runAvailable();
    }
};

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// `zooms` notches over `window`, in and out in turn at points spread over its view.
void measure(const char* what, Driven& d, analisi::Esplorazione& window, const QString& name,
             const QString& setup, int zooms)
{
    d.run(QStringLiteral("click %1\n").arg(name));
    labwindows::FinestraEsplora& w = window.window();
    w.resize(1000, 700);
    d.run(setup + QStringLiteral("\nwait 600"));
    if (!d.errors.isEmpty()) {
        std::printf("%s: %s", what, qPrintable(d.errors));
        return;
    }
    const labwindows::PlotView& plot = *w.grafico();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> within(0.3, 0.7);
    std::vector<double> coarse, full;
    for (int k = 0; k < zooms; ++k) {
        const geometry::View v = w.view();
        const double x = v.xmin + within(random) * (v.xmax - v.xmin);
        const double y = v.ymin + within(random) * (v.ymax - v.ymin);
        QElapsedTimer timer;
        timer.start();
        d.run(QStringLiteral("wheel %1 %2 %3 %4")
                  .arg(name, QString::number(x, 'g', 17), QString::number(y, 'g', 17),
                       k % 2 ? QStringLiteral("-1") : QStringLiteral("1")));
        const geometry::View zoomed = w.view();
        const auto shown = [&] {
            const labwindows::PlotContent& c = plot.content();
            return !c.images.empty() && c.images.front().where == zoomed;
        };
        while (!shown() && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (!shown())
                QThread::usleep(200);
        }
        coarse.push_back(double(timer.nsecsElapsed()) * 1e-6);
        while (d.runtime.widgetWindows().busy() && timer.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        full.push_back(double(timer.nsecsElapsed()) * 1e-6);
    }
    const QSize size = w.pictureSize();
    std::printf("%-44s %4d x %-4d first picture: median %6.1f ms, 90%% %6.1f ms, worst %6.1f ms;"
                " full %7.1f ms median\n",
                what, size.width(), size.height(), percentile(coarse, 0.5), percentile(coarse, 0.9),
                *std::max_element(coarse.begin(), coarse.end()), percentile(full, 0.5));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int zooms = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
    std::printf("%d zooms each, %d threads; load average before: %s\n", zooms,
                QThread::idealThreadCount(), loadAverage().c_str());
    {
        display::Runtime runtime(parvola::title);
        parvola::Parvola program(runtime);
        runtime.start();
        Driven d(runtime);
        analisi::Esplorazione& bif = *program.menuAnalisi->esplorabif();
        measure("bifurcations, default settings", d, bif, QStringLiteral("esplorabif"), {}, zooms);
        measure("bifurcations, 100000 + 10000 steps a column", d, bif, QStringLiteral("esplorabif"),
                QStringLiteral("set esplorabif.transitorio 100000\nset esplorabif.punti 10000"),
                zooms);
        runtime.widgetWindows().stopAll();
    }
    {
        display::Runtime runtime(pairex::title);
        pairex::Pairex program(runtime);
        runtime.start();
        Driven d(runtime);
        analisi::Esplorazione& basin = *program.menuAnalisi->esplorabacino();
        measure("basin, default settings", d, basin, QStringLiteral("esplorabacino"), {}, zooms);
        measure("basin, 1000 steps where every orbit stays", d, basin,
                QStringLiteral("esplorabacino"),
                QStringLiteral("set esplorabacino.passimassimi 1000\n"
                               "set esplorabacino.vistaxmin 0.3\nset esplorabacino.vistaxmax 0.7\n"
                               "set esplorabacino.vistaymin 0.3\nset esplorabacino.vistaymax 0.7"),
                zooms);
        runtime.widgetWindows().stopAll();
    }
    std::printf("load average after: %s\n", loadAverage().c_str());
    return 0;
}
