// A program that stands on the display layer alone, as the rotation lab does: its link
// line holds the display library and Qt, no explorer. It builds its own panel and plot
// window, reads a box with the strict conversion, draws, and traps a bad entry.

#include "session.h"

#include "display/conversions.h"
#include "display/palette.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace display;

namespace {

// A quarter of the rotation lab: a panel with the angle and one button, and the plot.
struct Ruota {
    explicit Ruota(Runtime& runtime)
        : gestione(runtime.declareForm(
              {"Gestione",
               "Gestione",
               0,
               0,
               3000,
               1200,
               false,
               {textBoxAt("angolo", 0, 0, 1500, 300), buttonAt("ruota", "Ruota", 0, 400, 900, 300),
                textBoxAt("xnew", 1600, 0, 1300, 300)}})),
          grafico(runtime.declareForm(plotWindowAt("Grafico", "Grafico", 0, 1200, 3000, 3000)))
    {
        gestione.onLoad = [this] {
            gestione.textBox("angolo").setText("0");
            grafico.scale(-2, 2, 2, -2);
            grafico.show();
        };
        gestione.wire<TextBox>("angolo").onChange = [this] {
            angolo = toDouble(gestione.textBox("angolo").text());
        };
        gestione.wire<Button>("ruota").onClick = [this] {
            const double a = angolo * std::numbers::pi / 180;
            const double xn = x * std::cos(a) - y * std::sin(a),
                         yn = x * std::sin(a) + y * std::cos(a);
            x = xn;
            y = yn;
            gestione.textBox("xnew").setText(numberText(std::round(x * 1e6) / 1e6));
            grafico.setForeColor(qbColor(12));
            grafico.setDrawWidth(4);
            grafico.pset(x, y);
        };
    }

    Form& gestione;
    Form& grafico;
    double angolo = 0.0, x = 1.0, y = 0.0;
};

} // namespace

class TestDisplayOnly : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void turnsAndDraws()
    {
        testsupport::Session s("ruota");
        Ruota ruota(s.runtime);
        testsupport::pinLocale(testsupport::Locale::Italian);
        s.runtime.start();
        QCOMPARE(s.run("set angolo 90\nclick ruota\nprint xnew\nclick ruota\nprint xnew"),
                 "xnew: 0\nxnew: -1\n");
        const QRgb red = toQRgb(qbColor(12));
        QCOMPARE(ruota.grafico.picture().pixelAt(0, 1), red);
        QCOMPARE(ruota.grafico.picture().pixelAt(-1, 0), red);
        QCOMPARE(ruota.grafico.picture().pixelAt(1, 0), qRgb(255, 255, 255));
    }

    // The strict conversion refuses a text in the wrong format; the angle stays.
    void badAngleIsTrapped()
    {
        testsupport::Session s("ruota");
        Ruota ruota(s.runtime);
        testsupport::pinLocale(testsupport::Locale::Italian);
        s.runtime.start();
        const QString out = s.run("set angolo 4x\nclick ruota\nprint xnew");
        QVERIFY2(out.startsWith("error: "), qPrintable(out));
        QVERIFY2(out.endsWith("xnew: 1\n"), qPrintable(out));
        QVERIFY(!s.runtime.ended());
    }
};

QTEST_MAIN(TestDisplayOnly)
#include "tst_display_only.moc"
