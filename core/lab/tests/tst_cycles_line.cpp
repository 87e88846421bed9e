// The periodic orbits of the maps of the line against known mathematics: the logistic
// map's fixed points and 2-cycle with their multipliers, where its period doublings
// fall, the orbits of every period at a = 4 (where x = sin^2(t) turns f^n into
// t -> 2^n t), and the linear map's fixed point and its degenerate cases.

#include "lab/cycles.h"

#include <QtTest>

#include <algorithm>
#include <cmath>

using lab::Cycle;
using lab::CycleReport;
using lab::Kind;

Q_DECLARE_METATYPE(lab::Kind)

namespace {

const geometry::View unit{0, 1, 0, 1};

QList<Cycle> ofPeriod(const CycleReport& r, int period)
{
    QList<Cycle> out;
    for (const Cycle& c : r.cycles)
        if (c.period == period)
            out.append(c);
    return out;
}

// The set of x's of an orbit, sorted.
QList<double> sortedPoints(const Cycle& c)
{
    QList<double> xs;
    for (const auto& p : c.points)
        xs.append(p.x);
    std::sort(xs.begin(), xs.end());
    return xs;
}

bool near(double a, double b, double tolerance = 1e-12) { return std::fabs(a - b) <= tolerance; }

// The Moebius function, by trial division.
int moebius(int n)
{
    int m = 1;
    for (int p = 2; p <= n; ++p)
        if (n % p == 0) {
            n /= p;
            if (n % p == 0)
                return 0;
            m = -m;
        }
    return m;
}

} // namespace

class TestCyclesLine : public QObject {
    Q_OBJECT

private slots:
    // Fixed points 0 (multiplier a) and 1 - 1/a (multiplier 2 - a).
    void logisticFixedPoints_data()
    {
        QTest::addColumn<double>("a");
        for (double a : {0.5, 1.5, 2.5, 2.9, 3.2, 3.5, 3.83, 4.0})
            QTest::addRow("a = %g", a) << a;
    }
    void logisticFixedPoints()
    {
        QFETCH(double, a);
        const CycleReport r = lab::findCycles(maps::Logistic{a}, {-1, 1, 0, 0}, 1);
        QVERIFY(r.complete);
        const QList<Cycle> fixed = ofPeriod(r, 1);
        QCOMPARE(fixed.size(), 2);
        const double other = 1 - 1 / a;
        // Listed by their points, the smaller first.
        const double first = std::min(0.0, other), second = std::max(0.0, other);
        QVERIFY(near(fixed[0].points[0].x, first));
        QVERIFY(near(fixed[1].points[0].x, second));
        for (const Cycle& c : fixed) {
            const double expected = c.points[0].x == 0 ? a : 2 - a;
            QVERIFY2(near(c.multiplier, expected, 1e-12),
                     qPrintable(QString("%1 against %2").arg(c.multiplier).arg(expected)));
            QCOMPARE(c.kind, std::fabs(expected) < 1 ? Kind::Attrattivo : Kind::Repulsivo);
        }
    }

    // The 2-cycle (a + 1 +- sqrt((a - 3)(a + 1))) / 2a, multiplier 4 + 2a - a^2,
    // exists for a > 3 only.
    void logisticTwoCycle_data()
    {
        QTest::addColumn<double>("a");
        for (double a : {2.5, 2.99, 3.1, 3.3, 3.449, 3.5, 3.83, 3.95, 4.0})
            QTest::addRow("a = %g", a) << a;
    }
    void logisticTwoCycle()
    {
        QFETCH(double, a);
        const QList<Cycle> two = ofPeriod(lab::findCycles(maps::Logistic{a}, unit, 2), 2);
        if (a < 3) {
            QVERIFY(two.isEmpty());
            return;
        }
        QCOMPARE(two.size(), 1);
        const double root = std::sqrt((a - 3) * (a + 1));
        const QList<double> xs = sortedPoints(two[0]);
        QCOMPARE(xs.size(), 2);
        QVERIFY(near(xs[0], (a + 1 - root) / (2 * a)));
        QVERIFY(near(xs[1], (a + 1 + root) / (2 * a)));
        QCOMPARE(two[0].points[0].x, xs[0]); // listed from the smaller point
        const double m = 4 + 2 * a - a * a;
        QVERIFY2(near(two[0].multiplier, m, 1e-11),
                 qPrintable(QString("%1 against %2").arg(two[0].multiplier).arg(m)));
        QCOMPARE(two[0].kind, std::fabs(m) < 1 ? Kind::Attrattivo : Kind::Repulsivo);
    }

    // At a = 3 the fixed point's multiplier passes -1 and the 2-cycle is born; at
    // a = 1 + sqrt(6) the 2-cycle's does and the 4-cycle is born.
    void periodDoubling_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<int>("period");   // the orbit that doubles
        QTest::addColumn<Kind>("kind");    // its kind
        QTest::addColumn<bool>("doubled"); // whether the orbit of twice the period exists
        const double second = 1 + std::sqrt(6.0);
        QTest::newRow("below 3") << 3 - 1e-6 << 1 << Kind::Attrattivo << false;
        QTest::newRow("at 3") << 3.0 << 1 << Kind::Neutro << false;
        QTest::newRow("above 3") << 3 + 1e-6 << 1 << Kind::Repulsivo << true;
        QTest::newRow("below 1 + sqrt 6") << second - 1e-6 << 2 << Kind::Attrattivo << false;
        QTest::newRow("at 1 + sqrt 6") << second << 2 << Kind::Neutro << false;
        QTest::newRow("above 1 + sqrt 6") << second + 1e-6 << 2 << Kind::Repulsivo << true;
    }
    void periodDoubling()
    {
        QFETCH(double, a);
        QFETCH(int, period);
        QFETCH(Kind, kind);
        QFETCH(bool, doubled);
        const CycleReport r = lab::findCycles(maps::Logistic{a}, unit, 2 * period);
        // The orbit about to double: the fixed point 1 - 1/a, or the 2-cycle.
        const QList<Cycle> before = ofPeriod(r, period);
        const Cycle& c = before.back();
        if (period == 1)
            QVERIFY(near(c.points[0].x, 1 - 1 / a));
        QCOMPARE(c.kind, kind);
        if (kind == Kind::Neutro)
            QVERIFY(near(c.multiplier, -1, 1e-9));
        const QList<Cycle> after = ofPeriod(r, 2 * period);
        QCOMPARE(after.size(), doubled ? 1 : 0);
        if (doubled) // born attracting, with a multiplier just under 1
            QCOMPARE(after[0].kind, Kind::Attrattivo);
    }

    // At a = 4 the orbits of least period n number (1/n) sum_{d | n} mu(n/d) 2^d, all in
    // [0, 1]; the points fixed by f^n are sin^2(j pi / (2^n - 1)) and
    // sin^2(j pi / (2^n + 1)). Through x = sin^2(t), f^n is t -> 2^n t, so that every
    // multiplier has modulus 2^n, except at 0, where sin^2 is flat: the fixed point 0
    // has the multiplier f'(0) = a = 4. The map at a = -2 is the same map seen through
    // x = 3/2 - 2 t (the logistic maps at a and at 2 - a are conjugate), with
    // its orbits in [-1/2, 3/2], its end point 3/2 the flat one.
    void fullyChaotic_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("offset"); // x = offset + scale sin^2(t)
        QTest::addColumn<double>("scale");
        QTest::newRow("a = 4, period 12") << 4.0 << 0.0 << 1.0 << 12 << 0.0 << 1.0;
        QTest::newRow("a = 4, period 16") << 4.0 << 0.0 << 1.0 << 16 << 0.0 << 1.0;
        QTest::newRow("a = 4, wide view") << 4.0 << -10.0 << 10.0 << 13 << 0.0 << 1.0;
        QTest::newRow("a = -2, period 16") << -2.0 << -10.0 << 10.0 << 16 << 1.5 << -2.0;
    }
    void fullyChaotic()
    {
        QFETCH(double, a);
        QFETCH(double, xmin);
        QFETCH(double, xmax);
        QFETCH(int, n);
        QFETCH(double, offset);
        QFETCH(double, scale);
        const CycleReport r = lab::findCycles(maps::Logistic{a}, {xmin, xmax, 0, 0}, n);
        QVERIFY(r.complete);
        QVERIFY(!r.cancelled);
        const QList<int> known{2, 1, 2, 3, 6, 9, 18, 30, 56, 99, 186, 335};
        for (int p = 1; p <= n; ++p) {
            int sum = 0;
            for (int d = 1; d <= p; ++d)
                if (p % d == 0)
                    sum += moebius(p / d) * (1 << d);
            if (p <= known.size())
                QCOMPARE(sum / p, known[p - 1]);
            const QList<Cycle> cycles = ofPeriod(r, p);
            QCOMPARE(cycles.size(), sum / p);
            for (const Cycle& c : cycles) {
                QCOMPARE(c.points.size(), p);
                QCOMPARE(c.kind, Kind::Repulsivo);
                const double modulus = c.points[0].x == offset ? 4 : std::ldexp(1.0, p);
                // A long orbit may pass within 1e-5 of 1/2, where f' = a (1 - 2x) takes
                // the error of x relatively magnified into the product.
                const double relative = p <= 12 ? 1e-9 : 1e-6;
                QVERIFY2(near(std::fabs(c.multiplier), modulus, relative * modulus),
                         qPrintable(QString("period %1: %2").arg(p).arg(c.multiplier)));
                for (const auto& q : c.points)
                    QVERIFY(q.x >= std::min(offset, offset + scale) &&
                            q.x <= std::max(offset, offset + scale));
                for (int j = 1; j < p; ++j)
                    QVERIFY(c.points[0].x < c.points[j].x); // from the smallest point
            }
        }
        // Every point fixed by f^n, from the orbits whose period divides n.
        QList<double> found;
        for (const Cycle& c : r.cycles)
            if (n % c.period == 0)
                for (const auto& q : c.points)
                    found.append(q.x);
        std::sort(found.begin(), found.end());
        QList<double> expected;
        const double pi = std::acos(-1.0);
        for (int j = 0; j < 1 << (n - 1); ++j)
            expected.append(offset + scale * std::pow(std::sin(j * pi / ((1 << n) - 1)), 2));
        for (int j = 1; j <= 1 << (n - 1); ++j)
            expected.append(offset + scale * std::pow(std::sin(j * pi / ((1 << n) + 1)), 2));
        std::sort(expected.begin(), expected.end());
        QCOMPARE(found.size(), 1 << n);
        QCOMPARE(expected.size(), 1 << n);
        // Near 1/2, where f' vanishes, f^n in double parts from the exact map by some
        // 1e-12 at n = 16.
        const double tolerance = n <= 12 ? 1e-12 : 1e-10;
        for (int i = 0; i < found.size(); ++i)
            QVERIFY2(near(found[i], expected[i], tolerance),
                     qPrintable(QString("%1 against %2")
                                    .arg(found[i], 0, 'g', 17)
                                    .arg(expected[i], 0, 'g', 17)));
    }

    // An orbit is listed when one of its points is in the view, even on the edge, and
    // then with all its points.
    void view_data()
    {
        QTest::addColumn<double>("xmin");
        QTest::addColumn<double>("xmax");
        QTest::addColumn<QList<int>>("periods");
        // a = 3.2: fixed points 0 and 0.6875, the 2-cycle at 0.5130 and 0.7995.
        QTest::newRow("whole") << 0.0 << 1.0 << QList<int>{1, 1, 2};
        QTest::newRow("one point of the 2-cycle") << 0.75 << 0.9 << QList<int>{2};
        QTest::newRow("fixed point on the right edge") << 0.6 << 0.6875 << QList<int>{1};
        QTest::newRow("fixed point on the left edge") << 0.6875 << 0.7 << QList<int>{1};
        QTest::newRow("just past the fixed point") << 0.6875 + 1e-6 << 0.7 << QList<int>{};
        QTest::newRow("reversed ends") << 0.9 << 0.75 << QList<int>{2};
        QTest::newRow("a single point") << 0.0 << 0.0 << QList<int>{1};
        QTest::newRow("beyond") << 2.0 << 3.0 << QList<int>{};
    }
    void view()
    {
        QFETCH(double, xmin);
        QFETCH(double, xmax);
        QFETCH(QList<int>, periods);
        const CycleReport r = lab::findCycles(maps::Logistic{3.2}, {xmin, xmax, 0, 0}, 4);
        QList<int> got;
        for (const Cycle& c : r.cycles) {
            got.append(c.period);
            QCOMPARE(c.points.size(), c.period);
        }
        QCOMPARE(got, periods);
    }

    // The linear map: 0 is its only fixed point, with multiplier a; at a = 1 every point
    // is fixed, at a = -1 every other point has period 2.
    void linear_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("xmin");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("degenerate");
        QTest::newRow("1.2") << 1.2 << -10.0 << 1 << Kind::Repulsivo << "";
        QTest::newRow("-0.5") << -0.5 << -10.0 << 1 << Kind::Attrattivo << "";
        QTest::newRow("0") << 0.0 << -10.0 << 1 << Kind::Attrattivo << "";
        QTest::newRow("1") << 1.0 << -10.0 << 0 << Kind::Neutro << "ogni punto è fisso";
        QTest::newRow("-1") << -1.0 << -10.0 << 1 << Kind::Neutro
                            << "ogni punto è periodico: f^2 è l'identità";
        QTest::newRow("0 not in view") << 1.2 << 1.0 << 0 << Kind::Neutro << "";
    }
    void linear()
    {
        QFETCH(double, a);
        QFETCH(double, xmin);
        QFETCH(int, fixed);
        QFETCH(Kind, kind);
        QFETCH(QString, degenerate);
        const CycleReport r = lab::findCycles(maps::Linear{a}, {xmin, 10, 0, 0}, 8);
        QVERIFY(r.complete);
        QCOMPARE(r.cycles.size(), fixed);
        if (fixed) {
            QCOMPARE(r.cycles[0].period, 1);
            QCOMPARE(r.cycles[0].points[0].x, 0.0);
            QCOMPARE(r.cycles[0].multiplier, a);
            QCOMPARE(r.cycles[0].kind, kind);
        }
        QStringList notes;
        for (const lab::Degenerate& d : r.degenerate)
            notes << lab::degenerateText(d);
        QCOMPARE(notes.join("; "), degenerate);
    }

    // The period searched is clamped to 1 ... 16.
    void periodRange_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("searched");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("-5") << -5 << 1;
        QTest::newRow("16") << 16 << 16;
        QTest::newRow("17") << 17 << 16;
    }
    void periodRange()
    {
        QFETCH(int, asked);
        QFETCH(int, searched);
        const CycleReport r = lab::findCycles(maps::Logistic{3.2}, unit, asked);
        QCOMPARE(r.maxPeriod, searched);
        QVERIFY(ofPeriod(r, searched + 1).isEmpty());
    }

    // A search told to stop stops, and says so.
    void cancelled()
    {
        struct Stop : lab::Control {
            bool cancelled() const override { return true; }
        } stop;
        const CycleReport r = lab::findCycles(maps::Logistic{4}, unit, 12, stop);
        QVERIFY(r.cancelled);
        QVERIFY(r.cycles.isEmpty());
    }

    // Progress climbs to the whole.
    void progress()
    {
        struct Count : lab::Control {
            QList<int> done;
            int total = 0;
            void progress(int d, int t) override { done.append(d), total = t; }
        } count;
        lab::findCycles(maps::Logistic{4}, unit, 5, count);
        QVERIFY(std::is_sorted(count.done.begin(), count.done.end()));
        QCOMPARE(count.done.back(), count.total);
    }
};

QTEST_APPLESS_MAIN(TestCyclesLine)
#include "tst_cycles_line.moc"
