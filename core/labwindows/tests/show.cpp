// Both lab windows filled with sample rows and series, to look at on a desktop.
//   labwindows_show [cicli|piano|linea] [milliseconds before it quits]

#include "labwindows/finestracicli.h"
#include "labwindows/finestralyapunov.h"
#include "labwindows/plotview.h"

#include <QApplication>
#include <QLocale>
#include <QTimer>

#include <cmath>

using namespace labwindows;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto wanted = [&only](const char* name) {
        return only.isEmpty() || only == QLatin1String("tutte") || only == QLatin1String(name);
    };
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
    lyapunov.move(only.isEmpty() || only == QLatin1String("tutte") ? 740 : 10, 10);
    if (only.isEmpty() || only == QLatin1String("tutte"))
        lyapunov.resize(530, 470);
    if (wanted("piano"))
        lyapunov.show();

    FinestraLyapunov line(false);
    line.setNumberFormatter(text);
    std::vector<QPointF> l1;
    double x = 0.1, sum = 0;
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

    if (argc > 2)
        QTimer::singleShot(std::atoi(argv[2]), &app, &QApplication::quit);
    return app.exec();
}
