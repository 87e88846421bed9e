// Each map's one definition, run in the classic checked number, against the classic
// expression of each map written out here in the order of operations the classic
// programs use: the same doubles bit for bit on a table of points, the same Overflow
// where the classic expression raises one. The programs' own maps (which call the one
// definition) give the same, and the double and dual instantiations give the same
// values too.

#include "maps/dual.h"
#include "maps/maps.h"

#include "pairex.h"
#include "parvola.h"
#include "planix.h"
#include "session.h"
#include "slopex.h"
#include "varek.h"
#include "mappa.h"

#include "display/checked.h"

#include <QtTest>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

using display::Real;
using testsupport::Locale;
using testsupport::ProgramSession;

namespace {

// A result, or the error the checked arithmetic raised.
using Outcome = std::optional<std::uint64_t>; // the bits of the double; empty on Overflow

Outcome outcome(const std::function<double()>& f)
{
    try {
        return std::bit_cast<std::uint64_t>(f());
    } catch (const display::RuntimeError& e) {
        if (e.code() != display::RuntimeError::Overflow)
            throw;
        return std::nullopt;
    }
}

QString show(const Outcome& o)
{
    return o ? QString::number(std::bit_cast<double>(*o), 'g', 17) : QStringLiteral("Overflow");
}

// The same double, bit for bit, or both Overflow.
#define COMPARE_OUTCOMES(actual, expected)                                                         \
    QVERIFY2((actual) == (expected),                                                               \
             qPrintable(QStringLiteral("got %1, classic %2").arg(show(actual), show(expected))))

// Double and dual steps give the checked step's value wherever it has one.
template <class M> void compareOtherNumbers(const M& m, double x, double y, Outcome cx, Outcome cy)
{
    const maps::Point<double> d = maps::step(m, maps::Point<double>{x, y});
    const maps::PlaneStep j = maps::stepWithJacobian(m, {x, y});
    if (cx) {
        QCOMPARE(std::bit_cast<std::uint64_t>(d.x), *cx);
        QCOMPARE(std::bit_cast<std::uint64_t>(j.point.x), *cx);
    }
    if (cy) {
        QCOMPARE(std::bit_cast<std::uint64_t>(d.y), *cy);
        QCOMPARE(std::bit_cast<std::uint64_t>(j.point.y), *cy);
    }
}

// The plane points of every map's table: ordinary ones, the defaults' neighbourhood,
// signed zeros, tiny and huge magnitudes. Each map adds the points where it overflows.
void planePoints()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    const double points[][2] = {{0.5, 0.2},      {4, 9},          {-2.5, 9.4},    {0, 0},
                                {-0.0, 0.0},     {0.1, -0.7},     {1.0 / 3, 2.0 / 7}, {-1.7, -1.7},
                                {1e-300, -3e-310}, {123456.789, -0.001}, {1e150, 1e150},
                                {-7.25e-5, 0.999999999}};
    for (const auto& p : points)
        QTest::addRow("(%g, %g)", p[0], p[1]) << p[0] << p[1];
    constexpr double big = std::numeric_limits<double>::max();
    QTest::newRow("large") << 1e200 << -1e200;
    QTest::newRow("overflow max") << big << big;
    QTest::newRow("overflow max, -max") << big << -big;
}

void linePoints()
{
    QTest::addColumn<double>("x");
    const double points[] = {0.1, 0.5, 0.9196435, 0, -0.0, 1, 1.0 / 3, -2.5, 1e-300, 12500,
                             1e150, -1e150};
    for (double x : points)
        QTest::addRow("%g", x) << x;
    QTest::newRow("overflow") << 1e305;
    QTest::newRow("overflow max") << std::numeric_limits<double>::max();
    QTest::newRow("overflow -max") << -std::numeric_limits<double>::max();
}

// Parameter sets of each map: the programs' defaults and others.
const double pairexParameters[][4] = {{2.929, 2.929, 0.357, 0.357}, {3.1, 2.5, -0.2, 0.7}, {4, 4, 0, 0}};
const double planixParameters[][6] = {
    {0.5, -0.5, 0, 1, 0.6, 0}, {2, 0, 0, 0, 0, 0}, {-1.3, 0.25, 7.5, 1e-3, -0.9, -2}};
const double varekParameters[][2] = {{-0.1, -1.7}, {-0.3, -1.5}, {-1.2, -1.475}, {1, -0.59}};
const double lineParameters[] = {3.678574, 4, 1.2, -0.5, 1, -1, 50000, 0};

} // namespace

class TestMapsClassic : public QObject {
    Q_OBJECT

private slots:
    void init() { raised = false; }
    // Every row named for an overflow raised it in the classic map at least once.
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        if (QByteArray(QTest::currentDataTag()).startsWith("overflow") && !QTest::currentTestFailed())
            QVERIFY2(raised, "no overflow in a row made for one");
    }

    void coupledLogistic_data() { planePoints(); }
    void coupledLogistic()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        ProgramSession<pairex::Pairex> s(pairex::title, Locale::English);
        for (const auto& q : pairexParameters) {
            auto& c = s.program;
            c.mu1 = q[0], c.mu2 = q[1], c.eps1 = q[2], c.eps2 = q[3];
            const maps::CoupledLogistic m{.mu1 = q[0], .mu2 = q[1], .eps1 = q[2], .eps2 = q[3]};
            checkPlane(
                m, x, y,
                [&] { return (((Real(y) * q[0]) * (Real(1) - y)) + ((Real(x) - y) * q[2])).value(); },
                [&] { return (((Real(x) * q[1]) * (Real(1) - x)) + ((Real(y) - x) * q[3])).value(); },
                [&] { return c.mappax(x, y); }, [&] { return c.mappay(x, y); });
        }
    }

    void affine_data() { planePoints(); }
    void affine()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        ProgramSession<planix::Planix> s(planix::title, Locale::English);
        for (const auto& q : planixParameters) {
            auto& c = s.program;
            c.a11 = q[0], c.a12 = q[1], c.b1 = q[2], c.a21 = q[3], c.a22 = q[4], c.b2 = q[5];
            const maps::Affine m{q[0], q[1], q[2], q[3], q[4], q[5]};
            checkPlane(
                m, x, y, [&] { return ((Real(y) * q[1] + Real(x) * q[0]) + q[2]).value(); },
                [&] { return ((Real(y) * q[4] + Real(x) * q[3]) + q[5]).value(); },
                [&] { return c.mappax(x, y); }, [&] { return c.mappay(x, y); });
        }
    }

    void quadratic_data() { planePoints(); }
    void quadratic()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        for (int row = 0; row < 4; ++row) {
            testsupport::Session s(varek::builds[row].title);
            varek::Varek c(s.runtime, varek::builds[row]);
            testsupport::pinLocale(Locale::English);
            s.runtime.start();
            c.a = varekParameters[row][0], c.b = varekParameters[row][1];
            const maps::Quadratic m{.a = c.a, .b = c.b};
            const double a = c.a, b = c.b;
            checkPlane(
                m, x, y, [&] { return (Real(x) * a + y).value(); },
                [&] { return (Real(x) * x + b).value(); }, [&] { return c.mappax(x, y); },
                [&] { return c.mappay(x, y); });
        }
    }

    void rotation_data() { planePoints(); }
    void rotation()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        for (double teta : {voltaro::tetaIniziale, 0.0, -2.5, 3.14159}) {
            voltaro::statolaboratorio lab;
            lab.teta = teta;
            const maps::Rotation m{.teta = teta};
            checkPlane(
                m, x, y,
                [&] { return (Real(x) * std::cos(teta) - Real(y) * std::sin(teta)).value(); },
                [&] { return (Real(x) * std::sin(teta) + Real(y) * std::cos(teta)).value(); },
                [&] { return voltaro::mappax(lab, x, y); },
                [&] { return voltaro::mappay(lab, x, y); });
        }
    }

    // The lab's step moves the current point exactly as its classic step does.
    void rotationOrbit()
    {
        voltaro::statolaboratorio lab;
        lab.teta = voltaro::tetaIniziale;
        lab.xpunto = 0.4, lab.ypunto = 1;
        maps::Point<Real> p{0.4, 1};
        for (int i = 0; i < 4500; ++i) {
            voltaro::applicamappa(lab);
            p = maps::step(maps::Rotation{.teta = lab.teta}, p);
            QCOMPARE(std::bit_cast<std::uint64_t>(p.x.value()), std::bit_cast<std::uint64_t>(lab.xpunto));
            QCOMPARE(std::bit_cast<std::uint64_t>(p.y.value()), std::bit_cast<std::uint64_t>(lab.ypunto));
        }
    }

    void logistic_data() { linePoints(); }
    void logistic()
    {
        QFETCH(double, x);
        for (double a : lineParameters) {
            const maps::Logistic m{.a = a};
            checkLine(m, x, [&] { return ((Real(x) * a) * (Real(1) - x)).value(); },
                      [&] { return parvola::logistic(a, x); });
        }
    }

    void linear_data() { linePoints(); }
    void linear()
    {
        QFETCH(double, x);
        ProgramSession<slopex::Slopex> s(slopex::title, Locale::English);
        for (double a : lineParameters) {
            s.program.explorer.stato.a = a;
            const maps::Linear m{.a = a};
            checkLine(m, x, [&] { return (Real(x) * a).value(); },
                      [&] { return s.program.mappa(x); });
        }
    }

private:
    bool raised = false;

    // The classic expressions of x' and y', and the program's own map of each.
    template <class M>
    void checkPlane(const M& m, double x, double y, const std::function<double()>& mappax,
                    const std::function<double()>& mappay,
                    const std::function<double()>& programx,
                    const std::function<double()>& programy)
    {
        const Outcome cx = outcome(mappax), cy = outcome(mappay);
        raised = raised || !cx || !cy;
        // The step computes x' and then y', as Itera calls mappax and then mappay: it
        // has the classic values when both have one, and raises Overflow otherwise.
        const Outcome sx = outcome([&] { return maps::step(m, maps::Point<Real>{x, y}).x.value(); });
        const Outcome sy = outcome([&] { return maps::step(m, maps::Point<Real>{x, y}).y.value(); });
        // The program's step (x' and then y') behaves alike.
        const Outcome px = outcome(programx), py = outcome(programy);
        if (cx && cy) {
            COMPARE_OUTCOMES(sx, cx);
            COMPARE_OUTCOMES(sy, cy);
            COMPARE_OUTCOMES(px, cx);
            COMPARE_OUTCOMES(py, cy);
        } else {
            QVERIFY(!sx && !sy);
            QVERIFY(!px && !py);
        }
        compareOtherNumbers(m, x, y, cx, cy);
    }

    // The classic expression of x', and the program's own map.
    template <class M>
    void checkLine(const M& m, double x, const std::function<double()>& mappa,
                   const std::function<double()>& program)
    {
        const Outcome c = outcome(mappa);
        raised = raised || !c;
        COMPARE_OUTCOMES(outcome([&] { return maps::step(m, Real(x)).value(); }), c);
        COMPARE_OUTCOMES(outcome(program), c);
        if (c) {
            QCOMPARE(std::bit_cast<std::uint64_t>(maps::step(m, x)), *c);
            QCOMPARE(std::bit_cast<std::uint64_t>(maps::stepWithDerivative(m, x).x), *c);
        }
    }
};

QTEST_MAIN(TestMapsClassic)
#include "tst_maps_classic.moc"
