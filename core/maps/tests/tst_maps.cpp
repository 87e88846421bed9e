// The maps in double and in dual numbers against closed forms worked out by hand: the
// first steps the programs' documentation gives, the derivatives and Jacobians of each
// map, and the derivative of the k-th iterate of the logistic map at a = 4, which the
// substitution x = sin^2(t) turns into 2^k sin(2^(k+1) t) / sin(2t).

#include "maps/dual.h"
#include "maps/maps.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using maps::Point;

namespace {

// A vector of two doubles, lane by lane, with the arithmetic the maps use.
struct Two {
    double lane[2] = {0, 0};
    Two() = default;
    Two(double a, double b) : lane{a, b} {}
    explicit Two(double c) : lane{c, c} {}
    friend Two operator+(Two a, Two b) { return {a.lane[0] + b.lane[0], a.lane[1] + b.lane[1]}; }
    friend Two operator-(Two a, Two b) { return {a.lane[0] - b.lane[0], a.lane[1] - b.lane[1]}; }
    friend Two operator*(Two a, Two b) { return {a.lane[0] * b.lane[0], a.lane[1] * b.lane[1]}; }
    friend Two operator-(Two a) { return {-a.lane[0], -a.lane[1]}; }
    friend Two operator+(Two a, double c) { return a + Two(c); }
    friend Two operator+(double c, Two a) { return Two(c) + a; }
    friend Two operator-(Two a, double c) { return a - Two(c); }
    friend Two operator-(double c, Two a) { return Two(c) - a; }
    friend Two operator*(Two a, double c) { return a * Two(c); }
    friend Two operator*(double c, Two a) { return Two(c) * a; }
};

// The same bits, or both NaN.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Map M on two lanes, each lane's parameters followed by its start point (x, or x and
// y), for three steps, the plain and the tangent-carrying one, against M in double.
template <template <class> class M>
bool sameInEachLane(const QList<double>& l0, const QList<double>& l1)
{
    using Lanes = M<Two>;
    using Plain = M<double>;
    Lanes lanes;
    Plain plain[2];
    int n = 0;
    Lanes::parameters(lanes, [&](const char*, Two& v) {
        v = {l0[n], l1[n]};
        ++n;
    });
    for (int k = 0; k < 2; ++k) {
        int i = 0;
        const QList<double>& l = k == 0 ? l0 : l1;
        Plain::parameters(plain[k], [&](const char*, double& v) { v = l[i++]; });
    }
    if constexpr (Plain::dimension == 1) {
        Two x(l0[n], l1[n]), m(1.0), stepped = x;
        double px[2] = {l0[n], l1[n]}, pm[2] = {1, 1}, ps[2] = {l0[n], l1[n]};
        for (int s = 0; s < 3; ++s) {
            maps::stepWithTangent(lanes, x, m);
            stepped = maps::step(lanes, stepped);
            for (int k = 0; k < 2; ++k) {
                maps::stepWithTangent(plain[k], px[k], pm[k]);
                ps[k] = maps::step(plain[k], ps[k]);
                if (!same(x.lane[k], px[k]) || !same(m.lane[k], pm[k]) ||
                    !same(stepped.lane[k], ps[k]))
                    return false;
            }
        }
    } else {
        Point<Two> q{{l0[n], l1[n]}, {l0[n + 1], l1[n + 1]}}, v{Two(1.0), Two(0.5)}, stepped = q;
        Point<double> pq[2] = {{l0[n], l0[n + 1]}, {l1[n], l1[n + 1]}},
                      pv[2] = {{1, 0.5}, {1, 0.5}};
        Point<double> ps[2] = {pq[0], pq[1]};
        for (int s = 0; s < 3; ++s) {
            maps::stepWithTangent(lanes, q, v);
            stepped = maps::step(lanes, stepped);
            for (int k = 0; k < 2; ++k) {
                maps::stepWithTangent(plain[k], pq[k], pv[k]);
                ps[k] = maps::step(plain[k], ps[k]);
                if (!same(q.x.lane[k], pq[k].x) || !same(q.y.lane[k], pq[k].y) ||
                    !same(v.x.lane[k], pv[k].x) || !same(v.y.lane[k], pv[k].y) ||
                    !same(stepped.x.lane[k], ps[k].x) || !same(stepped.y.lane[k], ps[k].y))
                    return false;
            }
        }
    }
    return true;
}

} // namespace

class TestMaps : public QObject {
    Q_OBJECT

private slots:
    // Three steps from each program's defaults, as the programs show them.
    void firstSteps_data()
    {
        QTest::addColumn<int>("map");
        QTest::addColumn<QList<double>>("expected"); // x1, y1, x2, y2, x3, y3
        QTest::newRow("planix") << 0 << QList<double>{-2.5, 9.4, -5.95, 3.14, -4.545, -4.066};
        QTest::newRow("varek") << 1 << QList<double>{0, -1.7, -1.7, -1.7, -1.53, 1.19};
        QTest::newRow("varek2") << 2 << QList<double>{0, -1.475, -1.475, -1.475, 0.295, 0.700625};
        QTest::newRow("pairex") << 3 << QList<double>{0.57574,         0.62515, 0.6687351015975,
                                                      0.7330870220796, qQNaN(), qQNaN()};
    }
    void firstSteps()
    {
        QFETCH(int, map);
        QFETCH(QList<double>, expected);
        Point<double> p;
        const auto next = [&](Point<double> q) {
            switch (map) {
            case 0:
                return maps::step(maps::Affine{0.5, -0.5, 0, 1, 0.6, 0}, q);
            case 1:
                return maps::step(maps::Quadratic{.a = -0.1, .b = -1.7}, q);
            case 2:
                return maps::step(maps::Quadratic{.a = -1.2, .b = -1.475}, q);
            default:
                return maps::step(maps::CoupledLogistic{2.929, 2.929, 0.357, 0.357}, q);
            }
        };
        p = map == 0 ? Point<double>{4, 9} : map == 3 ? Point<double>{0.5, 0.2} : Point<double>{};
        for (int i = 0; i < 3; ++i) {
            p = next(p);
            if (std::isnan(expected[2 * i]))
                break;
            // The boxes show 15 significant digits.
            QCOMPARE(QString::number(p.x, 'g', 13), QString::number(expected[2 * i], 'g', 13));
            QCOMPARE(QString::number(p.y, 'g', 13), QString::number(expected[2 * i + 1], 'g', 13));
        }
    }

    // The derivative of the logistic map is a (1 - 2x); of the linear map, a.
    void lineDerivatives_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("x");
        for (double a : {4.0, 3.678574, -1.5})
            for (double x : {0.0, 0.1, 0.5, 0.75, -2.0})
                QTest::addRow("a %g, x %g", a, x) << a << x;
    }
    void lineDerivatives()
    {
        QFETCH(double, a);
        QFETCH(double, x);
        const maps::LineStep l = maps::stepWithDerivative(maps::Logistic{a}, x);
        QCOMPARE(l.x, a * x * (1 - x));
        QCOMPARE(l.derivative + 1.0, a * (1 - 2 * x) + 1.0);
        const maps::LineStep s = maps::stepWithDerivative(maps::Linear{a}, x);
        QCOMPARE(s.x, a * x);
        QCOMPARE(s.derivative, a);
    }

    // The Jacobian of each plane map by hand, at several points.
    void planeJacobians_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        for (const auto& p : {Point<double>{0.5, 0.2}, {-1.7, 3}, {0, 0}, {0.25, -0.125}})
            QTest::addRow("(%g, %g)", p.x, p.y) << p.x << p.y;
    }
    void planeJacobians()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        const auto close = [](const maps::Matrix2& m, const maps::Matrix2& expected) {
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    if (std::fabs(m[i][j] - expected[i][j]) > 1e-14)
                        return false;
            return true;
        };
        const maps::Affine affine{0.5, -0.5, 3, 1, 0.6, -2};
        QVERIFY(close(maps::stepWithJacobian(affine, {x, y}).jacobian, {{{0.5, -0.5}, {1, 0.6}}}));
        const maps::CoupledLogistic c{2.929, 3.1, 0.357, -0.2};
        QVERIFY(close(maps::stepWithJacobian(c, {x, y}).jacobian,
                      {{{0.357, 2.929 * (1 - 2 * y) - 0.357}, {3.1 * (1 - 2 * x) + 0.2, -0.2}}}));
        const maps::Quadratic q{.a = -0.1, .b = -1.7};
        QVERIFY(close(maps::stepWithJacobian(q, {x, y}).jacobian, {{{-0.1, 1}, {2 * x, 0}}}));
        const double t = 0.78539;
        QVERIFY(close(maps::stepWithJacobian(maps::Rotation{t}, {x, y}).jacobian,
                      {{{std::cos(t), -std::sin(t)}, {std::sin(t), std::cos(t)}}}));
    }

    // The entries of a Jacobian that do not depend on the point are the map's own numbers
    // at every point, also where a coordinate has left the numbers: the derivative of
    // x x + b by y is 0, that of the coupled maps' x' by x is eps1 and of y' by y eps2,
    // wherever x and y are (0 times an infinity, a NaN, is never formed).
    void jacobianEntriesAtInfinity_data()
    {
        QTest::addColumn<int>("map"); // 0 quadratic, 1 coupled logistic
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        const double inf = std::numeric_limits<double>::infinity();
        for (int map : {0, 1})
            for (const auto& p : {Point<double>{inf, 0.5}, {-inf, 0.5}, {0.5, inf}, {1e308, 0.5}})
                QTest::addRow("%s (%g, %g)", map == 0 ? "varek" : "pairex", p.x, p.y)
                    << map << p.x << p.y;
    }
    void jacobianEntriesAtInfinity()
    {
        QFETCH(int, map);
        QFETCH(double, x);
        QFETCH(double, y);
        if (map == 0) {
            const maps::Matrix2 j =
                maps::stepWithJacobian(maps::Quadratic{-0.1, -1.7}, {x, y}).jacobian;
            QCOMPARE(j[0][0], -0.1);
            QCOMPARE(j[0][1], 1.0);
            QCOMPARE(j[1][0], x + x); // 2x, an infinity beyond the largest double
            QCOMPARE(j[1][1], 0.0);
        } else {
            const maps::Matrix2 j =
                maps::stepWithJacobian(maps::CoupledLogistic{2.929, 3.1, 0.357, -0.2}, {x, y})
                    .jacobian;
            QCOMPARE(j[0][0], 0.357);
            QCOMPARE(j[1][1], -0.2);
        }
    }

    // The maps and the dual numbers run on any number type with their arithmetic: on a
    // vector of two lanes, each lane with its own parameter, every lane's new point and
    // carried tangent are those of the same map in double, to the last bit.
    void twoLanes_data()
    {
        QTest::addColumn<QList<double>>("first");  // parameters, x, y of lane 0
        QTest::addColumn<QList<double>>("second"); // of lane 1
        QTest::addColumn<int>("map"); // 0 logistic, 1 linear, 2 quadratic, 3 pairex, 4 planix
        QTest::newRow("parvola") << QList<double>{3.7, 0.3, 0} << QList<double>{3.99, 0.8, 0} << 0;
        QTest::newRow("slopex") << QList<double>{-1.3, 0.7, 0} << QList<double>{0.5, -2, 0} << 1;
        QTest::newRow("varek") << QList<double>{-0.1, -1.7, 0.3, 1.1}
                               << QList<double>{1, -0.59, -1e10, 3e-7} << 2;
        QTest::newRow("pairex") << QList<double>{2.929, 3.1, 0.357, -0.2, 0.5, 0.2}
                                << QList<double>{3.3, 3.3, 0.1, 0.1, -1.25, 2.5} << 3;
        QTest::newRow("planix") << QList<double>{0.5, -0.5, 0, 1, 0.6, 0, 4, 9}
                                << QList<double>{1e300, 3, -2, 0.25, 0, 7, 1e-300, -5} << 4;
    }
    void twoLanes()
    {
        QFETCH(QList<double>, first);
        QFETCH(QList<double>, second);
        QFETCH(int, map);
        switch (map) {
        case 0:
            QVERIFY(sameInEachLane<maps::BasicLogistic>(first, second));
            break;
        case 1:
            QVERIFY(sameInEachLane<maps::BasicLinear>(first, second));
            break;
        case 2:
            QVERIFY(sameInEachLane<maps::BasicQuadratic>(first, second));
            break;
        case 3:
            QVERIFY(sameInEachLane<maps::BasicCoupledLogistic>(first, second));
            break;
        default:
            QVERIFY(sameInEachLane<maps::BasicAffine>(first, second));
        }
    }

    // f^k of the logistic map at a = 4, with its derivative, through x = sin^2(t).
    void logisticIterate_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<double>("t");
        for (int k : {1, 2, 5, 9})
            for (double t : {0.3, 0.61, 1.1})
                QTest::addRow("k %d, t %g", k, t) << k << t;
    }
    void logisticIterate()
    {
        QFETCH(int, k);
        QFETCH(double, t);
        const double x = std::pow(std::sin(t), 2);
        const maps::LineStep r = maps::iterateWithDerivative(maps::Logistic{4}, x, k);
        const double twoK = std::ldexp(1.0, k);
        // An error in x grows by about 4 a step.
        const double tolerance = 1e-15 * std::pow(4.0, k);
        QVERIFY(std::fabs(r.x - std::pow(std::sin(twoK * t), 2)) < tolerance);
        const double derivative = twoK * std::sin(2 * twoK * t) / std::sin(2 * t);
        QVERIFY2(std::fabs(r.derivative - derivative) <
                     tolerance * std::fabs(derivative) + tolerance,
                 qPrintable(QString("%1 against %2").arg(r.derivative).arg(derivative)));
    }

    // The Jacobian of the k-th iterate of a linear map is the k-th power of its matrix:
    // the rotation by t turned k times is the rotation by k t.
    void rotationIterate()
    {
        const double t = 0.78539;
        const maps::PlaneStep r = maps::iterateWithJacobian(maps::Rotation{t}, {0.4, 1}, 7);
        const double c = std::cos(7 * t), s = std::sin(7 * t);
        QVERIFY(std::fabs(r.jacobian[0][0] - c) < 1e-14 && std::fabs(r.jacobian[0][1] + s) < 1e-14);
        QVERIFY(std::fabs(r.jacobian[1][0] - s) < 1e-14 && std::fabs(r.jacobian[1][1] - c) < 1e-14);
        QVERIFY(std::fabs(r.point.x - (0.4 * c - s)) < 1e-14);
        QVERIFY(std::fabs(r.point.y - (0.4 * s + c)) < 1e-14);
        const maps::PlaneStep none = maps::iterateWithJacobian(maps::Rotation{t}, {0.4, 1}, 0);
        QCOMPARE(none.point.x, 0.4);
        QCOMPARE(none.jacobian, (maps::Matrix2{{{1, 0}, {0, 1}}}));
    }

    // Every parameter reached by its classic name.
    void parameterNames()
    {
        maps::Affine a;
        QStringList names;
        maps::Affine::parameters(a, [&](const char* name, double& v) {
            names << name;
            v = names.size();
        });
        QCOMPARE(names, QStringList({"a11", "a12", "a21", "a22", "b1", "b2"}));
        QCOMPARE(a.a21, 3.0);
        QCOMPARE(a.b2, 6.0);
    }
};

QTEST_APPLESS_MAIN(TestMaps)
#include "tst_maps.moc"
