// The bifurcation points against known mathematics: the logistic map's doublings and
// saddle-nodes (the counts follow from its orbits at a = 4, the places from closed forms
// and the literature), Feigenbaum's ratios, the quadratic map's fixed points (closed
// forms of x^2 - (1 - a) x + b = 0 and of its Jacobian), planix's affine map (the trace
// and determinant of A), pairex's synchronous fixed point (whose eigenvalues along and
// across the diagonal are 2 - mu and 2 eps - 2 + mu), and every row checked on its own
// by iterating the map there.

#include "lab/bifpoints.h"

#include "lab/cycles.h"
#include "maps/dual.h"

#include <QtTest>

#include <cfloat>
#include <cmath>

using lab::BifurcationKind;
using lab::BifurcationPoint;
using lab::BifurcationPointsReport;
using lab::BifurcationPointsRequest;

Q_DECLARE_METATYPE(lab::BifurcationKind)
Q_DECLARE_METATYPE(lab::AnyMap)

namespace {

// The logistic map over a from 2.75 to 4, periods up to 8, its orbits looked for in [0, 1].
BifurcationPointsRequest logisticRequest()
{
    BifurcationPointsRequest r;
    r.map = maps::Logistic{3.0};
    r.parameter = QStringLiteral("a");
    r.pmin = 2.75;
    r.pmax = 4.0;
    r.maxPeriod = 8;
    r.view = {0, 1, 0, 1};
    return r;
}

BifurcationPointsReport logistic8()
{
    static const BifurcationPointsReport report = lab::bifurcationPoints(logisticRequest());
    return report;
}

int count(const BifurcationPointsReport& r, BifurcationKind kind)
{
    return int(std::count_if(r.points.begin(), r.points.end(),
                             [&](const BifurcationPoint& p) { return p.kind == kind; }));
}

// The row of that kind and period nearest the parameter.
const BifurcationPoint* nearest(const BifurcationPointsReport& r, BifurcationKind kind, int period,
                                double parameter)
{
    const BifurcationPoint* best = nullptr;
    for (const BifurcationPoint& p : r.points)
        if (p.kind == kind && p.period == period &&
            (!best || std::fabs(p.parameter - parameter) < std::fabs(best->parameter - parameter)))
            best = &p;
    return best;
}

class CancelAt : public lab::Control {
public:
    explicit CancelAt(int calls) : left_(calls) {}
    bool cancelled() const override { return --left_ < 0; }

private:
    mutable int left_;
};

} // namespace

class TestBifurcationPoints : public QObject {
    Q_OBJECT

private slots:
    // At a = 4 there are 2, 1, 2, 3, 6, 9, 18, 30 orbits of least period 1 ... 8; each
    // was born in a saddle-node pair or by the doubling of an orbit of half its period,
    // and every attracting branch doubles once before 4: 32 pairs, 38 doublings.
    void logisticCounts()
    {
        const BifurcationPointsReport r = logistic8();
        QVERIFY(r.error.isEmpty());
        QVERIFY(r.complete);
        QVERIFY(!r.cancelled);
        QCOMPARE(count(r, BifurcationKind::Raddoppio), 38);
        QCOMPARE(count(r, BifurcationKind::SellaNodo), 32);
        QCOMPARE(count(r, BifurcationKind::NeimarkSacker), 0);
        QCOMPARE(count(r, BifurcationKind::Diramazione), 0);
        for (qsizetype i = 1; i < r.points.size(); ++i)
            QVERIFY(r.points[i - 1].parameter <= r.points[i].parameter);
    }

    // A view zoomed far out holds the same orbits: the same points, no others.
    void logisticCountsInAWideView()
    {
        BifurcationPointsRequest r = logisticRequest();
        r.view = {-1e6, 1e6, -1, 1};
        const BifurcationPointsReport wide = lab::bifurcationPoints(r);
        QCOMPARE(count(wide, BifurcationKind::Raddoppio), 38);
        QCOMPARE(count(wide, BifurcationKind::SellaNodo), 32);
        QCOMPARE(wide.points.size(), 70);
    }

    void logisticKnown_data()
    {
        QTest::addColumn<BifurcationKind>("kind");
        QTest::addColumn<int>("period");
        QTest::addColumn<double>("parameter");
        QTest::addColumn<double>("tolerance");
        const auto d = BifurcationKind::Raddoppio, s = BifurcationKind::SellaNodo;
        QTest::newRow("doubling at 3") << d << 1 << 3.0 << 1e-12;
        QTest::newRow("doubling at 1 + sqrt 6") << d << 2 << 1 + std::sqrt(6.0) << 1e-12;
        QTest::newRow("doubling of period 4") << d << 4 << 3.5440904 << 1e-7;
        QTest::newRow("doubling of period 8") << d << 8 << 3.5644073 << 1e-7;
        QTest::newRow("doubling of period 3") << d << 3 << 3.8414990 << 1e-7;
        QTest::newRow("saddle-node at 1 + sqrt 8") << s << 3 << 1 + std::sqrt(8.0) << 1e-12;
        QTest::newRow("saddle-node of period 5") << s << 5 << 3.9055719 << 1e-7;
    }
    void logisticKnown()
    {
        QFETCH(BifurcationKind, kind);
        QFETCH(int, period);
        QFETCH(double, parameter);
        QFETCH(double, tolerance);
        const BifurcationPoint* p = nearest(logistic8(), kind, period, parameter);
        QVERIFY(p);
        QVERIFY2(std::fabs(p->parameter - parameter) <= tolerance,
                 qPrintable(QString::number(p->parameter, 'g', 17)));
    }

    // Every row on its own: its point returns after its period, with the multiplier -1
    // (a doubling) or +1 (a saddle-node) there, to 1e-8 and to what the rounding of the
    // row's own numbers allows: in the narrowest windows near a = 4 the multiplier moves
    // by 1e-8 from one double of the point to the next.
    void logisticRowsHold()
    {
        const auto multiplier = [](double a, double x, int k) {
            return maps::iterateWithDerivative(maps::Logistic{a}, x, k).derivative;
        };
        for (const BifurcationPoint& p : logistic8().points) {
            const double a = p.parameter, x = p.point.x;
            const int k = p.period;
            const maps::LineStep s = maps::iterateWithDerivative(maps::Logistic{a}, x, k);
            const QByteArray where = QByteArray::number(a, 'g', 17);
            QVERIFY2(std::fabs(s.x - x) <= 1e-8, where);
            const double wanted = p.kind == BifurcationKind::Raddoppio ? -1.0 : 1.0;
            const double da = 1e-12 * a, dx = 1e-12;
            const double byA = (multiplier(a + da, x, k) - multiplier(a - da, x, k)) / (2 * da);
            const double byX = (multiplier(a, x + dx, k) - multiplier(a, x - dx, k)) / (2 * dx);
            // The parameter is a double; at a doubling the point is a root of
            // f^k(x) = x, whose rounding (of the order of eps, the orbit's points being
            // below 1) fixes it only to eps / |1 - multiplier| = eps / 2.
            const double rounding = 2 * std::fabs(byA) * (std::nextafter(a, 5.0) - a) +
                                    (wanted < 0 ? std::fabs(byX) * 2 * DBL_EPSILON : 0.0);
            QVERIFY2(std::fabs(s.derivative - wanted) <= 1e-8 + rounding,
                     where + " " + QByteArray::number(s.derivative - wanted));
            // Of least period: no earlier return.
            double y = x;
            for (int j = 1; j < k; ++j) {
                y = maps::step(maps::Logistic{a}, y);
                QVERIFY2(std::fabs(y - x) > 1e-6, where);
            }
        }
    }

    // 3 -> 3.449490 -> 3.544090 -> 3.564407: the ratios 4.751 and 4.656.
    void feigenbaumRatios()
    {
        const BifurcationPointsReport r = logistic8();
        QCOMPARE(r.cascades.size(), 1);
        const lab::Cascade& c = r.cascades.front();
        QCOMPARE(c.periods, (std::vector<int>{1, 2, 4, 8}));
        QCOMPARE(c.ratios.size(), std::size_t(2));
        QVERIFY(std::fabs(c.ratios[0] - 4.751) < 5e-4);
        QVERIFY(std::fabs(c.ratios[1] - 4.656) < 5e-4);
    }

    // The rows of the other maps, complete: kind, parameter, the point (x, y), or the
    // shape of an affine map's fixed points at +1.
    void planeRows_data()
    {
        QTest::addColumn<lab::AnyMap>("map");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<double>("pmin");
        QTest::addColumn<double>("pmax");
        QTest::addColumn<QList<BifurcationPoint>>("rows");
        const auto row = [](BifurcationKind k, double p, double x, double y,
                            BifurcationPoint::Shape shape = BifurcationPoint::OrbitPoint) {
            BifurcationPoint b;
            b.kind = k;
            b.parameter = p;
            b.point = {x, y};
            b.shape = shape;
            return b;
        };
        const auto d = BifurcationKind::Raddoppio, s = BifurcationKind::SellaNodo,
                   t = BifurcationKind::NeimarkSacker, r = BifurcationKind::Diramazione;
        // x' = -0.1 x + y, y' = x^2 + b: fixed points where x^2 - 1.1 x + b = 0.
        QTest::newRow("quadratic over b")
            << lab::AnyMap(maps::Quadratic{-0.1, 0.0}) << QStringLiteral("b") << -1.5 << 0.5
            << QList<BifurcationPoint>{row(t, -0.8, -0.5, -0.55), row(d, 0.2925, 0.45, 0.495),
                                       row(s, 0.3025, 0.55, 0.605)};
        // planix's defaults: trace a11 + 0.6, determinant 0.6 a11 + 0.5.
        QTest::newRow("planix over a11")
            << lab::AnyMap(maps::Affine{0.5, -0.5, 0, 1, 0.6, 0}) << QStringLiteral("a11") << -2.0
            << 3.0
            << QList<BifurcationPoint>{row(d, -1.3125, 0, 0), row(t, 5.0 / 6, 0, 0),
                                       row(r, 2.25, 0, 0, BifurcationPoint::LineOfFixedPoints)};
        // With b1 = 1 the fixed point goes to infinity as I - A becomes singular.
        QTest::newRow("planix with an offset")
            << lab::AnyMap(maps::Affine{0.5, -0.5, 1, 1, 0.6, 0}) << QStringLiteral("a11") << 2.0
            << 3.0 << QList<BifurcationPoint>{row(r, 2.25, 0, 0, BifurcationPoint::NoFixedPoint)};
        // slopex: the multiplier is a itself.
        QTest::newRow("slopex over a")
            << lab::AnyMap(maps::Linear{0.5}) << QStringLiteral("a") << -2.0 << 2.0
            << QList<BifurcationPoint>{row(d, -1, 0, 0),
                                       row(r, 1, 0, 0, BifurcationPoint::LineOfFixedPoints)};
    }
    void planeRows()
    {
        QFETCH(lab::AnyMap, map);
        QFETCH(QString, parameter);
        QFETCH(double, pmin);
        QFETCH(double, pmax);
        QFETCH(QList<BifurcationPoint>, rows);
        BifurcationPointsRequest r;
        r.map = map;
        r.parameter = parameter;
        r.pmin = pmin;
        r.pmax = pmax;
        r.maxPeriod = 1;
        r.view = {-3, 3, -3, 3};
        const BifurcationPointsReport got = lab::bifurcationPoints(r);
        QVERIFY(got.error.isEmpty());
        QCOMPARE(got.points.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const BifurcationPoint &g = got.points[i], &w = rows[i];
            QCOMPARE(g.kind, w.kind);
            QCOMPARE(g.period, 1);
            QVERIFY2(std::fabs(g.parameter - w.parameter) <=
                         1e-9 * std::max(1.0, std::fabs(w.parameter)),
                     qPrintable(QString::number(g.parameter, 'g', 17)));
            QCOMPARE(g.shape, w.shape);
            if (w.shape == BifurcationPoint::OrbitPoint) {
                QVERIFY(std::fabs(g.point.x - w.point.x) <= 1e-8);
                QVERIFY(std::fabs(g.point.y - w.point.y) <= 1e-8);
            }
        }
    }

    // pairex with mu1 = mu2 = mu, eps1 = eps2 = 0.1: on the diagonal the map is the
    // logistic one, its fixed point 1 - 1/mu doubles at mu = 3, and the eigenvalue across
    // the diagonal, 2 eps - 2 + mu, reaches +1 at mu = 2.8 with the branch going on.
    void pairexJointParameter()
    {
        BifurcationPointsRequest r;
        r.map = maps::CoupledLogistic{2.0, 2.0, 0.1, 0.1};
        r.parameter = QStringLiteral("mu");
        r.pmin = 2.5;
        r.pmax = 3.2;
        r.maxPeriod = 1;
        r.view = {-0.5, 1.5, -0.5, 1.5};
        const BifurcationPointsReport got = lab::bifurcationPoints(r);
        QVERIFY(got.error.isEmpty());
        QVERIFY(!got.complete);
        const BifurcationPoint* d = nearest(got, BifurcationKind::Raddoppio, 1, 3.0);
        QVERIFY(d);
        QVERIFY(std::fabs(d->parameter - 3.0) <= 1e-9);
        QVERIFY(std::fabs(d->point.x - 2.0 / 3) <= 1e-8 && std::fabs(d->point.y - 2.0 / 3) <= 1e-8);
        const BifurcationPoint* b = nearest(got, BifurcationKind::Diramazione, 1, 2.8);
        QVERIFY(b);
        QVERIFY(std::fabs(b->parameter - 2.8) <= 1e-9);
        QVERIFY(std::fabs(b->point.x - (1 - 1 / 2.8)) <= 1e-8);
        QCOMPARE(lab::bifurcationParameters(r.map),
                 (QStringList{"mu1", "mu2", "eps1", "eps2", "mu", "eps"}));
    }

    void refused_data()
    {
        QTest::addColumn<lab::AnyMap>("map");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<double>("pmin");
        QTest::addColumn<double>("pmax");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown parameter")
            << lab::AnyMap(maps::Logistic{3}) << "b" << 2.0 << 4.0 << "parametro sconosciuto «b»";
        QTest::newRow("mu outside pairex") << lab::AnyMap(maps::Quadratic{0, 0}) << "mu" << 2.0
                                           << 4.0 << "parametro sconosciuto «mu»";
        QTest::newRow("empty range") << lab::AnyMap(maps::Logistic{3}) << "a" << 4.0 << 2.0
                                     << "l'intervallo del parametro è vuoto";
        QTest::newRow("range without end") << lab::AnyMap(maps::Logistic{3}) << "a" << 2.0 << qInf()
                                           << "l'intervallo del parametro è vuoto";
        QTest::newRow("rotation") << lab::AnyMap(maps::Rotation{0.78539}) << "teta" << 0.0 << 1.0
                                  << "la rotazione non ha biforcazioni: i suoi autovalori stanno "
                                     "sempre sul cerchio unitario";
    }
    void refused()
    {
        QFETCH(lab::AnyMap, map);
        QFETCH(QString, parameter);
        QFETCH(double, pmin);
        QFETCH(double, pmax);
        QFETCH(QString, error);
        BifurcationPointsRequest r;
        r.map = map;
        r.parameter = parameter;
        r.pmin = pmin;
        r.pmax = pmax;
        r.view = {0, 1, 0, 1};
        const BifurcationPointsReport got = lab::bifurcationPoints(r);
        QCOMPARE(got.error, error);
        QVERIFY(got.points.isEmpty());
    }

    // Cancelled part way, the work stops and says so.
    void cancelled()
    {
        BifurcationPointsRequest r = logisticRequest();
        for (int calls : {0, 3, 20}) {
            CancelAt control(calls);
            const BifurcationPointsReport got = lab::bifurcationPoints(r, control);
            QVERIFY(got.cancelled);
            QVERIFY(count(got, BifurcationKind::Raddoppio) < 38);
        }
    }
};

QTEST_GUILESS_MAIN(TestBifurcationPoints)
#include "tst_bifpoints.moc"
