// The periodic orbits of the maps of the plane against known mathematics: the affine
// map's fixed point by Cramer's rule and its eigenvalues from the trace and the
// determinant, its singular cases; the rotation by an angle that is no rational
// multiple of pi, which has the origin alone; the quadratic map's fixed points from the
// quadratic formula; the coupled logistic map's fixed points on the diagonal.

#include "lab/cycles.h"

#include "maps/dual.h"

#include <QtTest>

#include <cmath>
#include <complex>

using lab::Cycle;
using lab::CycleReport;
using lab::Kind;
using Pt = maps::Point<double>;
using Complex = std::complex<double>;

Q_DECLARE_METATYPE(lab::Kind)

namespace {

QList<Cycle> ofPeriod(const CycleReport& r, int period)
{
    QList<Cycle> out;
    for (const Cycle& c : r.cycles)
        if (c.period == period)
            out.append(c);
    return out;
}

bool near(double a, double b, double tolerance = 1e-12) { return std::fabs(a - b) <= tolerance; }
bool near(Complex a, Complex b, double tolerance = 1e-12) { return std::abs(a - b) <= tolerance; }

QString text(Complex z)
{
    return QString("%1%2%3i").arg(z.real()).arg(z.imag() >= 0 ? "+" : "").arg(z.imag());
}

// The eigenvalues of [[p, q], [r, s]] from its trace and determinant.
std::array<Complex, 2> byHand(double p, double q, double r, double s)
{
    const double t = p + s, d = p * s - q * r;
    const Complex root = std::sqrt(Complex(t * t / 4 - d, 0));
    return {t / 2 + root, t / 2 - root};
}

// Both eigenvalues, in either order.
bool sameEigenvalues(const std::array<Complex, 2>& got, const std::array<Complex, 2>& expected)
{
    return (near(got[0], expected[0], 1e-10) && near(got[1], expected[1], 1e-10)) ||
           (near(got[0], expected[1], 1e-10) && near(got[1], expected[0], 1e-10));
}

} // namespace

class TestCyclesPlane : public QObject {
    Q_OBJECT

private slots:
    // (I - A) x = b by Cramer's rule; eigenvalues of A from its trace and determinant.
    void affineFixedPoint_data()
    {
        QTest::addColumn<QList<double>>("m"); // a11 a12 b1 a21 a22 b2
        QTest::addColumn<Kind>("kind");
        QTest::newRow("planix") << QList<double>{0.5, -0.5, 0, 1, 0.6, 0} << Kind::Attrattivo;
        QTest::newRow("spiral, shifted")
            << QList<double>{0.5, -0.5, 1, 1, 0.6, 2} << Kind::Attrattivo;
        QTest::newRow("saddle") << QList<double>{2, 0, 1, 0, 0.5, 1} << Kind::Sella;
        QTest::newRow("source") << QList<double>{1.5, 1, -3, 0.25, 2, 4} << Kind::Repulsivo;
        QTest::newRow("shear") << QList<double>{0.3, 2, 0, 0, 0.3, 5} << Kind::Attrattivo;
    }
    void affineFixedPoint()
    {
        QFETCH(QList<double>, m);
        QFETCH(Kind, kind);
        const maps::Affine map{m[0], m[1], m[2], m[3], m[4], m[5]};
        const double p = 1 - m[0], q = -m[1], r = -m[3], s = 1 - m[4];
        const double det = p * s - q * r;
        const Pt x{(m[2] * s - q * m[5]) / det, (p * m[5] - r * m[2]) / det};
        const CycleReport report = lab::findCycles(map, {x.x - 1, x.x + 1, x.y - 1, x.y + 1}, 8);
        QVERIFY(report.complete);
        QVERIFY(report.degenerate.isEmpty());
        QCOMPARE(report.cycles.size(), 1);
        const Cycle& c = report.cycles[0];
        QCOMPARE(c.period, 1);
        QVERIFY(near(c.points[0].x, x.x) && near(c.points[0].y, x.y));
        QVERIFY2(sameEigenvalues(c.eigenvalues, byHand(m[0], m[1], m[3], m[4])),
                 qPrintable(text(c.eigenvalues[0]) + " " + text(c.eigenvalues[1])));
        QCOMPARE(c.kind, kind);
        // A view without the fixed point shows nothing.
        QVERIFY(lab::findCycles(map, {x.x + 1, x.x + 2, x.y, x.y + 1}, 8).cycles.isEmpty());
    }

    // Where I - A^k is singular the report names the continuum, or its absence.
    void affineDegenerate_data()
    {
        QTest::addColumn<QList<double>>("m");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<QString>("notes");
        QTest::newRow("identity") << QList<double>{1, 0, 0, 0, 1, 0} << 0 << "ogni punto è fisso";
        QTest::newRow("translation")
            << QList<double>{1, 0, 1, 0, 1, 0} << 0 << "I − A singolare: nessun punto fisso";
        QTest::newRow("line of fixed points") << QList<double>{1, 0, 0, 0, 0.5, 1} << 0
                                              << "I − A singolare: una retta di punti fissi";
        QTest::newRow("no fixed point")
            << QList<double>{1, 0, 1, 0, 0.5, 1} << 0 << "I − A singolare: nessun punto fisso";
        QTest::newRow("half turn")
            << QList<double>{-1, 0, 0, 0, -1, 0} << 1 << "ogni punto è periodico: f^2 è l'identità";
        QTest::newRow("reflection") << QList<double>{1, 0, 0, 0, -1, 0} << 0
                                    << "I − A singolare: una retta di punti fissi; "
                                       "ogni punto è periodico: f^2 è l'identità";
        const double c = -0.5, s = std::sqrt(3.0) / 2; // a third of a turn
        QTest::newRow("third of a turn")
            << QList<double>{c, -s, 0, s, c, 0} << 1 << "ogni punto è periodico: f^3 è l'identità";
    }
    void affineDegenerate()
    {
        QFETCH(QList<double>, m);
        QFETCH(int, fixed);
        QFETCH(QString, notes);
        const maps::Affine map{m[0], m[1], m[2], m[3], m[4], m[5]};
        const CycleReport r = lab::findCycles(map, {-10, 10, -10, 10}, 8);
        QCOMPARE(r.cycles.size(), fixed);
        QStringList got;
        for (const lab::Degenerate& d : r.degenerate)
            got << lab::degenerateText(d);
        QCOMPARE(got.join("; "), notes);
    }

    // The rotation by 0.78539, not a rational multiple of pi: the origin alone, with
    // eigenvalues cos t +- i sin t of modulus 1, and no near-return taken for a cycle
    // (eight turns come back within 7e-5 of a whole turn).
    void rotation()
    {
        const double t = 0.78539;
        const CycleReport r = lab::findCycles(maps::Rotation{t}, {-2, 2, -2, 2}, 16);
        QVERIFY(r.complete);
        QVERIFY(r.degenerate.isEmpty());
        QCOMPARE(r.cycles.size(), 1);
        const Cycle& c = r.cycles[0];
        QCOMPARE(c.period, 1);
        QCOMPARE(c.points[0].x, 0.0);
        QCOMPARE(c.points[0].y, 0.0);
        QVERIFY(near(c.eigenvalues[0], Complex(std::cos(t), std::sin(t))));
        QVERIFY(near(c.eigenvalues[1], Complex(std::cos(t), -std::sin(t))));
        QCOMPARE(c.kind, Kind::Neutro);
    }

    // x' = a x + y, y' = x^2 + b: a fixed point has y = (1 - a) x and
    // x^2 - (1 - a) x + b = 0; the Jacobian [[a, 1], [2x, 0]].
    void quadraticFixedPoints_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QList<double>>("view");
        QTest::newRow("varek") << -0.1 << -1.7 << QList<double>{-2, 2, -2.2, 2};
        QTest::newRow("varek1") << -0.3 << -1.5 << QList<double>{-2, 2, -2.5, 2.6};
        QTest::newRow("varek2") << -1.2 << -1.475 << QList<double>{-2.1, 1.8, -2.3, 2.6};
        QTest::newRow("varek3") << 1.0 << -0.59 << QList<double>{-1.8, 1.2, -1, 1.6};
        QTest::newRow("wide") << -0.1 << -1.7 << QList<double>{-5, 5, -5, 5};
        QTest::newRow("none real") << 0.0 << 1.0 << QList<double>{-5, 5, -5, 5};
    }
    void quadraticFixedPoints()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QList<double>, view);
        const geometry::View v{view[0], view[1], view[2], view[3]};
        QList<Pt> expected;
        const double disc = (1 - a) * (1 - a) - 4 * b;
        if (disc >= 0)
            for (double sign : {-1.0, 1.0}) {
                const double x = ((1 - a) + sign * std::sqrt(disc)) / 2;
                const Pt p{x, (1 - a) * x};
                if (p.x >= v.xmin && p.x <= v.xmax && p.y >= v.ymin && p.y <= v.ymax)
                    expected.append(p);
            }
        const CycleReport r = lab::findCycles(maps::Quadratic{.a = a, .b = b}, v, 1);
        QVERIFY(!r.complete);
        const QList<Cycle> fixed = ofPeriod(r, 1);
        QCOMPARE(fixed.size(), expected.size());
        for (int i = 0; i < fixed.size(); ++i) {
            const Pt p = fixed[i].points[0];
            QVERIFY2(near(p.x, expected[i].x) && near(p.y, expected[i].y),
                     qPrintable(QString("(%1, %2)").arg(p.x).arg(p.y)));
            QVERIFY(sameEigenvalues(fixed[i].eigenvalues, byHand(a, 1, 2 * p.x, 0)));
        }
    }

    // Every orbit the search lists is one: f^period brings each point back, no earlier
    // power does, and each is listed once.
    void listedOrbitsAreOrbits_data()
    {
        QTest::addColumn<int>("map");
        QTest::newRow("pairex") << 0;
        QTest::newRow("varek") << 1;
        QTest::newRow("varek2") << 2;
    }
    void listedOrbitsAreOrbits()
    {
        QFETCH(int, map);
        const maps::CoupledLogistic pairex{2.929, 2.929, 0.357, 0.357};
        const maps::Quadratic varek{.a = -0.1, .b = -1.7}, varek2{.a = -1.2, .b = -1.475};
        const geometry::View view = map == 0   ? geometry::View{0, 0.9, 0, 0.9}
                                    : map == 1 ? geometry::View{-2, 2, -2.2, 2}
                                               : geometry::View{-2.1, 1.8, -2.3, 2.6};
        const auto next = [&](Pt p) {
            return map == 0 ? maps::step(pairex, p) : maps::step(map == 1 ? varek : varek2, p);
        };
        const CycleReport r = map == 0 ? lab::findCycles(pairex, view, 6)
                                       : lab::findCycles(map == 1 ? varek : varek2, view, 6);
        QVERIFY(!r.cycles.isEmpty());
        QList<Pt> all;
        for (const Cycle& c : r.cycles) {
            QCOMPARE(c.points.size(), c.period);
            bool inView = false;
            for (int j = 0; j < c.period; ++j) {
                const Pt p = c.points[j], q = next(p), expected = c.points[(j + 1) % c.period];
                QVERIFY(near(q.x, expected.x, 1e-7) && near(q.y, expected.y, 1e-7));
                const double r = 1e-9; // outside by rounding is in
                inView = inView || (p.x >= view.xmin - r && p.x <= view.xmax + r &&
                                    p.y >= view.ymin - r && p.y <= view.ymax + r);
                for (const Pt& o : all) // no point twice
                    QVERIFY(std::hypot(o.x - p.x, o.y - p.y) > 1e-7);
                all.append(p);
            }
            QVERIFY(inView);
            for (int j = 1; j < c.period; ++j) // from the smallest x
                QVERIFY(c.points[0].x <= c.points[j].x);
        }
    }

    // pairex with mu1 = mu2 = mu and eps1 = eps2 = eps has the fixed points (0, 0) and
    // (1 - 1/mu, 1 - 1/mu) on the diagonal; there the Jacobian [[e, m - e], [m - e, e]],
    // m = mu (1 - 2x), has the eigenvalues m and 2 eps - m.
    void coupledDiagonal()
    {
        const double mu = 2.929, eps = 0.357;
        const CycleReport r =
            lab::findCycles(maps::CoupledLogistic{mu, mu, eps, eps}, {0, 0.9, 0, 0.9}, 1);
        QList<Pt> diagonal{{0, 0}, {1 - 1 / mu, 1 - 1 / mu}};
        int found = 0;
        for (const Cycle& c : r.cycles)
            for (const Pt& d : diagonal)
                if (near(c.points[0].x, d.x) && near(c.points[0].y, d.y)) {
                    ++found;
                    const double m = mu * (1 - 2 * d.x);
                    QVERIFY(sameEigenvalues(c.eigenvalues, {Complex(m), Complex(2 * eps - m)}));
                    QCOMPARE(c.kind, d.x == 0 ? Kind::Repulsivo : Kind::Sella);
                }
        QCOMPARE(found, 2);
    }

    // pairex with equal parameters on both sides commutes with the swap of x and y, so
    // the swap of an orbit is an orbit. At mu 3.9, eps 0.2 over [0, 0.9]^2 the orbits of
    // least period 1 to 6 with a point in the view number 4, 3, 6, 22, 68 and 178 (a
    // total-degree homotopy for f^k(p) = p, every solution tracked and sorted by its least
    // period); the list holds each count, and the swap of every orbit listed.
    void symmetricOrbits()
    {
        const maps::CoupledLogistic map{3.9, 3.9, 0.2, 0.2};
        const geometry::View view{0, 0.9, 0, 0.9};
        const CycleReport r = lab::findCycles(map, view, 6);
        QVERIFY(!r.complete); // found by a search, not by a closed form
        const QList<int> expected{4, 3, 6, 22, 68, 178};
        for (int k = 1; k <= 6; ++k)
            QVERIFY2(ofPeriod(r, k).size() == expected[k - 1],
                     qPrintable(QString("period %1: %2 orbits, expected %3")
                                    .arg(k)
                                    .arg(ofPeriod(r, k).size())
                                    .arg(expected[k - 1])));
        const auto listed = [&](const Pt& p, int period) {
            for (const Cycle& c : ofPeriod(r, period))
                for (const Pt& q : c.points)
                    if (near(p.x, q.x, 1e-9) && near(p.y, q.y, 1e-9))
                        return true;
            return false;
        };
        for (const Cycle& c : r.cycles)
            for (const Pt& p : c.points)
                QVERIFY2(listed({p.y, p.x}, c.period),
                         qPrintable(QString("(%1, %2)").arg(p.y).arg(p.x)));
    }

    // The kinds by the moduli of the eigenvalues.
    void kinds_data()
    {
        QTest::addColumn<Complex>("l1");
        QTest::addColumn<Complex>("l2");
        QTest::addColumn<Kind>("kind");
        QTest::newRow("both inside") << Complex(0.5) << Complex(-0.9) << Kind::Attrattivo;
        QTest::newRow("both outside") << Complex(1.5) << Complex(-1.1) << Kind::Repulsivo;
        QTest::newRow("one each side") << Complex(2) << Complex(0.5) << Kind::Sella;
        QTest::newRow("on the circle") << Complex(0.6, 0.8) << Complex(0.6, -0.8) << Kind::Neutro;
        QTest::newRow("one on the circle") << Complex(-1) << Complex(3) << Kind::Neutro;
        QTest::newRow("by rounding") << Complex(1 + 1e-13) << Complex(0.2) << Kind::Neutro;
        QTest::newRow("complex inside")
            << Complex(0.55, 0.7) << Complex(0.55, -0.7) << Kind::Attrattivo;
    }
    void kinds()
    {
        QFETCH(Complex, l1);
        QFETCH(Complex, l2);
        QFETCH(Kind, kind);
        QCOMPARE(lab::kindOfEigenvalues(l1, l2), kind);
        QCOMPARE(lab::kindText(kind),
                 QStringList({"attrattivo", "repulsivo", "sella", "neutro"})[int(kind)]);
    }
};

QTEST_APPLESS_MAIN(TestCyclesPlane)
#include "tst_cycles_plane.moc"
