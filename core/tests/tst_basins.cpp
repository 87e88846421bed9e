// The escape-time basin scan: its grid of running sums, its margins, the 30-step bound
// and the ranges it must not hang on.

#include "session.h"

#include "display/errors.h"
#include "display/palette.h"
#include "plane/basins.h"

#include <QtTest>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// A bare plane explorer with a map chosen by each test: x' and y' as two functions.
struct Scan : testsupport::Session, plane::Program {
    using Coordinate = std::function<double(double, double)>;

    Scan(double xmin, double xmax, double ymin, double ymax)
        : ranges{xmin, xmax, ymin, ymax}, explorer(runtime, *this,
                                                   {.panelControls = plane::commonPanelControls(),
                                                    .panelMenus = {plane::fileMenu()},
                                                    .sizes = {15120, 2805, 7050}})
    {
        runtime.start();
        runtime.attachScript(nullptr); // hand-overs with no script: the scan runs whole
    }
    double mappax(double x, double y) const override { return fx(x, y); }
    double mappay(double x, double y) const override { return fy(x, y); }
    void valoriiniziali() override
    {
        explorer.writeCommonDefaults(
            {"prova", ranges[0], ranges[1], ranges[2], ranges[3], 10, 0.25, 0.75});
    }
    // Scans with the map (x, y) -> (fx, fy).
    void scan(Coordinate x, Coordinate y, const plane::BasinRules& rules = {})
    {
        fx = std::move(x);
        fy = std::move(y);
        plane::tracciabacini(explorer, *this, rules);
    }
    // Every grid point, in the order visited: the map sends each one out at once.
    std::vector<QPointF> grid()
    {
        std::vector<QPointF> points;
        scan(
            [&](double x, double y) {
                points.emplace_back(x, y);
                return 1000.0;
            },
            [](double, double) { return 0.0; });
        return points;
    }

    Coordinate fx = [](double x, double) { return x; };
    Coordinate fy = [](double, double y) { return y; };
    std::array<double, 4> ranges;
    plane::Explorer explorer;
};

constexpr QRgb grey = 0xFF808080;

} // namespace

class TestBasins : public QObject {
    Q_OBJECT

private slots:
    void gridOfRunningSums()
    {
        Scan s(0, 0.9, 0, 0.9);
        const std::vector<QPointF> points = s.grid();
        QCOMPARE(points.size(), std::size_t(996 * 996));
        QCOMPARE(points.front(), QPointF(0.0018, 0.0018));
        double x = 0.0018;
        for (int k = 0; k < 995; ++k)
            x += 0.0009;
        QCOMPARE(points.back().x(), x); // the running sum, not 0.0018 + 995 * 0.0009
        QVERIFY(std::abs(points.back().x() - 0.8973) < 1e-12);
        QCOMPARE(s.explorer.stato.xvecchia, 0.25); // the current point is back
        QCOMPARE(s.explorer.stato.yvecchia, 0.75);
    }

    void reversedRangesRunDownwards()
    {
        Scan s(1, 0, 0, 0.9);
        const std::vector<QPointF> points = s.grid();
        QCOMPARE(points.size(), std::size_t(996 * 996));
        QCOMPARE(points.front().x(), 1 - 0.002);
        QVERIFY(points.back().x() < points.front().x());
        QVERIFY(points.back().x() >= 0.002 - 1e-12);
    }

    void rangesWithoutAGridEndAtOnce_data()
    {
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::newRow("equal ends") << 0.5 << 0.5;
        QTest::newRow("step lost in the magnitude") << 1e12 << 1e12 + 1e-3;
    }
    void rangesWithoutAGridEndAtOnce()
    {
        QFETCH(double, xmin);
        QFETCH(double, xmax);
        Scan s(xmin, xmax, 0, 1);
        QVERIFY(s.grid().empty());
        QCOMPARE(s.explorer.stato.xvecchia, 0.25);
    }

    // x doubles at each step: a grid point escapes at the step k where 2^k x > 100.
    void thirtyStepBound_data()
    {
        QTest::addColumn<bool>("testBeforeStep");
        QTest::addColumn<double>("lastUnmarked"); // escapes one step too late
        QTest::addColumn<double>("firstMarked");
        // 100 / 2^30 = 9.31e-8: the 30th iterate of 9.4e-8 is out, that of 9.2e-8 is not.
        QTest::newRow("new point tested") << false << 9.2e-8 << 9.4e-8;
        // Only the start point and its first 29 iterates are looked at.
        QTest::newRow("old point tested") << true << 1.84e-7 << 1.88e-7;
    }
    void thirtyStepBound()
    {
        QFETCH(bool, testBeforeStep);
        QFETCH(double, lastUnmarked);
        QFETCH(double, firstMarked);
        Scan s(0, 2.5e-7, -1, 1);
        plane::BasinRules rules;
        rules.testBeforeStep = testBeforeStep;
        rules.markColour = 5;
        s.scan([](double x, double) { return 2 * x; }, [](double, double y) { return y; }, rules);
        const display::Surface& picture = s.explorer.pianoxy.picture();
        QCOMPARE(picture.pixelAt(firstMarked, 0.5), display::toQRgb(display::qbColor(5)));
        QVERIFY(picture.pixelAt(lastUnmarked, 0.5) != display::toQRgb(display::qbColor(5)));
    }

    // The scan runs as an event; input that fails at its hand-overs ends only itself.
    void scanGoesOnPastAFailedEvent()
    {
        Scan s(0, 0.9, 0, 0.9);
        s.runtime.attachScript(&s.driver);
        s.driver.append("set xmi 1e400\nidle 2000");
        std::size_t points = 0;
        s.runtime.raise([&] {
            s.scan(
                [&](double, double) {
                    ++points;
                    return 1000.0; // out at once: one call a grid point
                },
                [](double, double) { return 0.0; });
        });
        QCOMPARE(s.output, QString("error: Overflow\n"));
        QCOMPARE(points, std::size_t(996 * 996));
        QCOMPARE(s.explorer.stato.xmin, 0.0);
        QVERIFY(!s.runtime.ended());
    }

    // A scan whose own map fails ends there, its marks so far kept and the point back.
    void scanWhoseMapFailsEnds()
    {
        Scan s(0, 1, 0, 1);
        s.runtime.attachScript(&s.driver);
        s.driver.append("idle 2000");
        s.runtime.raise([&] {
            s.scan(
                [](double x, double) {
                    if (x > 0.5)
                        display::raiseOverflow();
                    return 1000.0;
                },
                [](double, double y) { return y; });
        });
        QCOMPARE(s.output, QString("error: Overflow\n"));
        const display::Surface& picture = s.explorer.pianoxy.picture();
        QCOMPARE(picture.pixelAt(0.25, 0.5), grey);
        QCOMPARE(picture.pixelAt(0.75, 0.5), 0xFFFFFFFF);
        QCOMPARE(s.explorer.stato.xvecchia, 0.25);
        QCOMPARE(s.explorer.stato.yvecchia, 0.75);
    }

    void marksAreOnePixelOverWhatIsDrawn()
    {
        Scan s(-200, 200, -200, 200);
        s.explorer.pianoxy.setDrawWidth(4);
        s.scan([](double x, double) { return x; }, [](double, double y) { return y; });
        const display::Surface& picture = s.explorer.pianoxy.picture();
        QCOMPARE(picture.pixelAt(150, 150), grey); // outside the diamond from the start
        QCOMPARE(picture.pixelAt(20, 20), 0xFFFFFFFF);
        QCOMPARE(picture.pixelAt(20, 0), 0xFF050000); // the axis, not drawn over
        QCOMPARE(s.explorer.pianoxy.drawWidth(), 1);
    }
};

QTEST_MAIN(TestBasins)
#include "tst_basins.moc"
