// The exploring windows' computations against known mathematics and against their
// scalar definitions: the logistic map's period doublings at a = 3 and a = 1 + sqrt(6),
// its 2-cycle's dots at a = 3.2 and none on the repelling fixed point, the Lyapunov strip
// against the closed forms of the fixed point and the 2-cycle, its sign in the period-3
// window and at a = 4 (ln 2), its zero at a = 3 and at the accumulation point 3.5699...;
// escape steps counted by hand-written loops; the orbits followed along the parameter
// against their closed forms; the phase portrait of orbits known by heart; and every
// vector unit and thread count giving the scalar picture bit for bit, on views zoomed far
// past single precision and on orbits that overflow or turn into NaN. Each computation
// runs through every route: the scalar reference, the public function (widest unit, all
// threads) and each vector unit this processor has, on two threads.

#include "lab/explore.h"
#include "lab/explorekernels.h"

#include "maps/dual.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

Q_DECLARE_METATYPE(lab::BifurcationRequest)
Q_DECLARE_METATYPE(lab::EscapeRequest)
Q_DECLARE_METATYPE(geometry::View)

using geometry::View;
using lab::BifurcationPicture;
using lab::BifurcationRequest;
using lab::Control;
using lab::EscapePicture;
using lab::EscapeRequest;

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// A route through which a picture is computed: -1 the scalar reference, -2 the public
// function, k >= 0 the k-th vector unit of kernels::available() on two threads.
using Route = int;
constexpr Route scalarRoute = -1, publicRoute = -2;

QList<Route> routes()
{
    QList<Route> r{scalarRoute, publicRoute};
    for (int k = 0; k < int(lab::kernels::available().size()); ++k)
        r.append(k);
    return r;
}

QString routeName(Route r)
{
    if (r == scalarRoute)
        return QStringLiteral("scalare");
    if (r == publicRoute)
        return QStringLiteral("pubblica");
    return QString::fromLatin1(lab::kernels::available()[std::size_t(r)]->name);
}

// A test's rows: one a route, its only column.
void everyRoute()
{
    QTest::addColumn<Route>("route");
    for (Route r : routes())
        QTest::newRow(qPrintable(routeName(r))) << r;
}

BifurcationPicture bifurcationBy(Route r, const BifurcationRequest& q,
                                 Control& c = lab::unwatched())
{
    if (r == scalarRoute)
        return lab::bifurcationScalar(q, c);
    if (r == publicRoute)
        return lab::bifurcation(q, c);
    return lab::kernels::bifurcation(q, c, lab::kernels::available()[std::size_t(r)], 2);
}

EscapePicture escapeBy(Route r, const EscapeRequest& q, Control& c = lab::unwatched())
{
    if (r == scalarRoute)
        return lab::escapeScalar(q, c);
    if (r == publicRoute)
        return lab::escape(q, c);
    return lab::kernels::escape(q, c, lab::kernels::available()[std::size_t(r)], 2);
}

// The parameter of column i, as the pixel grid places it.
double centre(double from, double to, int columns, int i)
{
    return from + ((i + 0.5) * (to - from)) / columns;
}

// The pixel row of a value in [ymin, ymax] over `rows` rows (row 0 at the top).
int rowOf(double v, double ymin, double ymax, int rows)
{
    return int(std::floor((ymax - v) * rows / (ymax - ymin)));
}

// Rows of column i with at least one dot.
QList<int> rowsHit(const BifurcationPicture& p, int i)
{
    QList<int> out;
    for (int j = 0; j < p.rows; ++j)
        if (p.hits[std::size_t(j) * std::size_t(p.columns) + std::size_t(i)] > 0)
            out.append(j);
    return out;
}

BifurcationRequest logistic(double from, double to, int columns, int rows, qint64 transient,
                            int dots)
{
    BifurcationRequest q;
    q.map = maps::Logistic{3};
    q.parameter = QStringLiteral("a");
    q.start = {0.3, 0};
    q.transient = transient;
    q.dots = dots;
    q.view = {from, to, 0, 1};
    q.columns = columns;
    q.rows = rows;
    return q;
}

// Bitwise equality of two doubles (NaN equal to NaN of the same bits).
bool same(double a, double b) { return std::bit_cast<quint64>(a) == std::bit_cast<quint64>(b); }

// A control that says "cancelled" from a given time on, and counts what it hears.
class TimedCancel : public Control {
public:
    explicit TimedCancel(int afterMs) : after_(afterMs) { clock_.start(); }
    bool cancelled() const override { return clock_.elapsed() >= after_; }
    void progress(int done, int total) override
    {
        lastDone = done;
        lastTotal = total;
    }
    int lastDone = -1, lastTotal = -1;

private:
    QElapsedTimer clock_;
    qint64 after_;
};

// Two coupled logistic maps with coefficients near 1e300, over eps1: orbits that leave
// the doubles in some lanes while others go on.
BifurcationRequest coupledNear1e300()
{
    BifurcationRequest coupled;
    coupled.map = maps::CoupledLogistic{8.6e168, 0, -1.5e300, -2.47};
    coupled.parameter = QStringLiteral("eps1");
    coupled.start = {4e134, 1.38};
    coupled.transient = 0;
    coupled.dots = 60;
    coupled.view = {-2e300, -1e300, -1, 1};
    coupled.columns = 16;
    coupled.rows = 10;
    return coupled;
}

} // namespace

class TestExplore : public QObject {
    Q_OBJECT

private slots:
    // ---- The scalar definitions ------------------------------------------------------

    // One column is the orbit by hand: (x a)(1 - x), the transient left out, the values
    // in order; an orbit running off to minus infinity ends at its last finite value.
    void columnByHand_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("x0");
        QTest::addColumn<int>("transient");
        QTest::addColumn<int>("dots");
        QTest::newRow("a = 3.7") << 3.7 << 0.3 << 20 << 50;
        QTest::newRow("no transient") << 2.5 << 0.9 << 0 << 10;
        QTest::newRow("runs off in the drawn steps") << 4.5 << 0.3 << 5 << 100;
        QTest::newRow("runs off in the transient") << 6.0 << 0.3 << 100 << 100;
        QTest::newRow("no dots") << 3.2 << 0.3 << 10 << 0;
    }
    void columnByHand()
    {
        QFETCH(double, a);
        QFETCH(double, x0);
        QFETCH(int, transient);
        QFETCH(int, dots);
        std::vector<double> expected;
        double x = x0;
        bool gone = false;
        for (int i = 0; i < transient && !gone; ++i) {
            x = (x * a) * (1.0 - x);
            gone = !std::isfinite(x);
        }
        for (int i = 0; i < dots && !gone; ++i) {
            x = (x * a) * (1.0 - x);
            gone = !std::isfinite(x);
            if (!gone)
                expected.push_back(x);
        }
        BifurcationRequest q = logistic(0, 1, 1, 1, transient, dots);
        q.start = {x0, 0};
        QCOMPARE(lab::bifurcationColumn(q, a), expected);
        q.parameter = QStringLiteral("b"); // not a parameter of the logistic map
        QVERIFY(lab::bifurcationColumn(q, a).empty());
    }

    // ---- The bifurcation diagram from known mathematics ------------------------------

    // The number of rows hit in a column is the period of the attracting orbit: 1 below
    // a = 3, 2 up to 1 + sqrt(6), 4 up to about 3.5441 (the next doubling). Columns
    // within 0.01 of a doubling, where the orbit settles too slowly, are not judged.
    void periodDoubling_data() { everyRoute(); }
    void periodDoubling()
    {
        QFETCH(Route, route);
        const double from = 2.9, to = 3.54, d2 = 1 + std::sqrt(6.0), d3 = 3.5440903;
        const int columns = 256, rows = 2000;
        const BifurcationPicture p =
            bifurcationBy(route, logistic(from, to, columns, rows, 5000, 1000));
        QVERIFY(p.complete);
        int judged = 0;
        for (int i = 0; i < columns; ++i) {
            const double a = centre(from, to, columns, i);
            int period = 0;
            if (a < 3 - 0.01)
                period = 1;
            else if (a > 3 + 0.01 && a < d2 - 0.01)
                period = 2;
            else if (a > d2 + 0.01 && a < d3 - 0.01)
                period = 4;
            if (period == 0)
                continue;
            ++judged;
            QVERIFY2(
                rowsHit(p, i).size() == period,
                qPrintable(QStringLiteral("a = %1: %2 rows").arg(a).arg(rowsHit(p, i).size())));
        }
        QVERIFY(judged > 200);
    }

    // At a = 3.2 every dot lies on the 2-cycle (a + 1 ± sqrt((a - 3)(a + 1))) / (2a), half
    // on each point, and none on the repelling fixed point 1 - 1/a.
    void twoCycle_data() { everyRoute(); }
    void twoCycle()
    {
        QFETCH(Route, route);
        const int rows = 1000, dots = 1000;
        // One column whose centre is 3.2: 3.1 + 0.5 * 0.2 / 1.
        const BifurcationPicture p = bifurcationBy(route, logistic(3.1, 3.3, 1, rows, 500, dots));
        const double a = centre(3.1, 3.3, 1, 0);
        QCOMPARE(a, 3.2);
        const double root = std::sqrt((a - 3) * (a + 1));
        const int low = rowOf((a + 1 - root) / (2 * a), 0, 1, rows);
        const int high = rowOf((a + 1 + root) / (2 * a), 0, 1, rows);
        QCOMPARE(rowsHit(p, 0), (QList<int>{high, low}));
        QCOMPARE(p.hits[std::size_t(low)], std::uint32_t(dots / 2));
        QCOMPARE(p.hits[std::size_t(high)], std::uint32_t(dots / 2));
        QCOMPARE(p.hits[std::size_t(rowOf(1 - 1 / a, 0, 1, rows))], std::uint32_t(0));
    }

    // The strip against closed forms: ln|2 - a| while the fixed point 1 - 1/a attracts,
    // ln|4 + 2a - a^2| / 2 on the 2-cycle; a few hundredths of a away from a = 3, where
    // the orbit settles slowly, the estimate over 2000 settled steps is exact to 1e-3.
    void exponentsClosedForm_data() { everyRoute(); }
    void exponentsClosedForm()
    {
        QFETCH(Route, route);
        const double from = 2.5, to = 3.44;
        const int columns = 94;
        const BifurcationPicture p =
            bifurcationBy(route, logistic(from, to, columns, 10, 20000, 2000));
        QCOMPARE(int(p.exponents.size()), columns);
        for (int i = 0; i < columns; ++i) {
            const double a = centre(from, to, columns, i);
            if (std::fabs(a - 3) < 0.03)
                continue;
            const double closed =
                a < 3 ? std::log(std::fabs(2 - a)) : std::log(std::fabs(4 + 2 * a - a * a)) / 2;
            QVERIFY2(std::fabs(p.exponents[std::size_t(i)] - closed) < 1e-3,
                     qPrintable(QStringLiteral("a = %1: %2 against %3")
                                    .arg(a)
                                    .arg(p.exponents[std::size_t(i)])
                                    .arg(closed)));
        }
    }

    // The strip's sign: negative in the period-3 window (a = 3.83), ln 2 at a = 4 (to the
    // estimate's spread over 100 000 steps), and zero where the orbit turns from periodic
    // to chaotic: every column below the accumulation point 3.5699456 is negative (or
    // zero within the slow settling at its doublings), and the first clearly positive one
    // lies just above it.
    void exponentSigns_data() { everyRoute(); }
    void exponentSigns()
    {
        QFETCH(Route, route);
        const BifurcationPicture window =
            bifurcationBy(route, logistic(3.82, 3.84, 1, 10, 1000, 10000));
        QVERIFY(window.exponents[0] < -0.1);
        BifurcationRequest four = logistic(3.99, 4.01, 1, 10, 100, 100000);
        four.start = {0.1, 0};
        const BifurcationPicture chaos = bifurcationBy(route, four);
        QCOMPARE(centre(3.99, 4.01, 1, 0), 4.0);
        QVERIFY2(std::fabs(chaos.exponents[0] - std::log(2.0)) < 0.01,
                 qPrintable(QString::number(chaos.exponents[0])));

        const double from = 3.55, to = 3.59, feigenbaum = 3.5699456;
        const int columns = 200;
        const BifurcationPicture strip =
            bifurcationBy(route, logistic(from, to, columns, 10, 20000, 50000));
        int firstPositive = -1;
        for (int i = 0; i < columns; ++i) {
            const double a = centre(from, to, columns, i), l = strip.exponents[std::size_t(i)];
            if (a < feigenbaum)
                QVERIFY2(l < 0.002, qPrintable(QStringLiteral("a = %1: %2").arg(a).arg(l)));
            if (firstPositive < 0 && l > 0.002)
                firstPositive = i;
        }
        QVERIFY(firstPositive >= 0);
        const double a = centre(from, to, columns, firstPositive);
        QVERIFY2(a > feigenbaum && a < feigenbaum + 0.005, qPrintable(QString::number(a, 'g', 10)));
    }

    // A map of the plane: for an affine map the largest exponent is the logarithm of the
    // largest modulus among the eigenvalues of its matrix, whatever the orbit (here the
    // fixed point 0). Sweeping a11 of [[a11, 0.5], [-0.3, 0.4]]: trace a11 + 0.4,
    // determinant 0.4 a11 + 0.15; a complex pair has modulus sqrt(det). Columns where
    // the eigenvalues nearly meet, and the tangent turns slowly towards its direction,
    // are not judged.
    void exponentsAffine_data() { everyRoute(); }
    void exponentsAffine()
    {
        QFETCH(Route, route);
        BifurcationRequest q;
        q.map = maps::Affine{.a11 = 0, .a12 = 0.5, .b1 = 0, .a21 = -0.3, .a22 = 0.4, .b2 = 0};
        q.parameter = QStringLiteral("a11");
        q.start = {0, 0};
        q.transient = 0;
        q.dots = 20000;
        q.view = {-2, 2, -1, 1};
        q.columns = 80;
        q.rows = 10;
        const BifurcationPicture p = bifurcationBy(route, q);
        int judged = 0;
        for (int i = 0; i < q.columns; ++i) {
            const double a = centre(-2, 2, q.columns, i);
            const double trace = a + 0.4, det = 0.4 * a + 0.15;
            const double disc = trace * trace - 4 * det;
            if (std::fabs(disc) < 0.02)
                continue;
            const double modulus = disc < 0 ? std::sqrt(det)
                                            : std::max(std::fabs(trace + std::sqrt(disc)),
                                                       std::fabs(trace - std::sqrt(disc))) /
                                                  2;
            ++judged;
            QVERIFY2(std::fabs(p.exponents[std::size_t(i)] - std::log(modulus)) < 1e-3,
                     qPrintable(QStringLiteral("a11 = %1: %2 against %3")
                                    .arg(a)
                                    .arg(p.exponents[std::size_t(i)])
                                    .arg(std::log(modulus))));
        }
        QVERIFY(judged > 70);
    }

    // A map of the line whose orbit starts where the derivative is negative and settles
    // where it is positive: the product of the derivatives stays negative all along, and
    // its modulus is what counts. The logistic map from 0.9 (f' = -0.8a there) onto the
    // fixed point 1 - 1/a, where f' = 2 - a > 0 for 1 < a < 2 (its modulus below 1, so the
    // product would fall below the smallest double within 1000 steps). The exponent is
    // the mean of ln|f'| over the steps: ln|2 - a| plus what the first steps, before the
    // orbit settles, add, less than 0.015 over 1000 steps for a up to 1.9; and, summed
    // here step by step, -0.9116 at a = 1.6 and -2.2927 at a = 1.9.
    void exponentNegativeTangent_data() { everyRoute(); }
    void exponentNegativeTangent()
    {
        QFETCH(Route, route);
        const auto summed = [](double a) {
            double x = 0.9, sum = 0;
            for (int k = 0; k < 1000; ++k) {
                sum += std::log(std::fabs(a * (1 - x) - x * a));
                x = (x * a) * (1 - x);
            }
            return sum / 1000;
        };
        BifurcationRequest q = logistic(1.5, 1.9, 40, 20, 0, 1000);
        q.start = {0.9, 0};
        const BifurcationPicture p = bifurcationBy(route, q);
        QCOMPARE(int(p.exponents.size()), 40);
        for (int i = 0; i < 40; ++i) {
            const double a = centre(1.5, 1.9, 40, i), l = p.exponents[std::size_t(i)];
            const QString where = QStringLiteral("a = %1: %2").arg(a).arg(l);
            QVERIFY2(std::fabs(l - std::log(2 - a)) < 0.015, qPrintable(where));
            QVERIFY2(std::fabs(l - summed(a)) < 1e-9, qPrintable(where));
        }
        // One column at exactly a: a view of 2^-9 around it.
        for (const auto& [a, quoted] : {std::pair{1.6, -0.9116}, std::pair{1.9, -2.2927}}) {
            BifurcationRequest one = logistic(a - 0x1p-10, a + 0x1p-10, 1, 5, 0, 1000);
            one.start = {0.9, 0};
            QCOMPARE(centre(one.view.xmin, one.view.xmax, 1, 0), a);
            const BifurcationPicture at = bifurcationBy(route, one);
            QCOMPARE(QString::number(at.exponents[0], 'f', 4), QString::number(quoted, 'f', 4));
        }
    }

    // A tangent that becomes zero, and one that leaves the numbers, on every route. Zero:
    // the orbit passes where the derivative vanishes (the logistic map's vertex 0.5; the
    // linear map and an affine map whose matrix is zero at a = 0), and the exponent is
    // -inf; elsewhere on the same sweeps ln|a| (the linear map, the affine map of matrix
    // [[a, 0], [0, 0]]). Beyond the numbers: an affine map with a11 near the largest
    // double holds its orbit at the fixed point 0 while the tangent grows past the
    // doubles, and the coupled logistic maps with coefficients near 1e300 send the orbit
    // out at once; the exponent is then none (NaN). Nothing on the way is undefined.
    void exponentZeroOrBeyond_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<BifurcationRequest>("request");
        QTest::addColumn<QList<double>>("expected"); // one a column; NaN: none
        const double minusInfinity = -std::numeric_limits<double>::infinity();
        const double third = std::log(2.0 / 3.0);

        BifurcationRequest vertex = logistic(2.75, 4, 37, 10, 0, 100);
        vertex.start = {0.5, 0};
        BifurcationRequest linear;
        linear.map = maps::Linear{1};
        linear.parameter = QStringLiteral("a");
        linear.start = {0.7, 0};
        linear.dots = 200;
        linear.transient = 0;
        linear.view = {-1, 1, -1, 1};
        linear.columns = 3;
        linear.rows = 10;
        BifurcationRequest zeroMatrix = linear;
        zeroMatrix.map = maps::Affine{1, 0, 0.6, 0, 0, 0}; // a11 a12 b1, a21 a22 b2
        zeroMatrix.parameter = QStringLiteral("a11");
        zeroMatrix.start = {4, 9};
        BifurcationRequest huge = zeroMatrix;
        huge.map = maps::Affine{1, 0, 0, 0, 0, 0};
        huge.start = {0, 0};
        huge.view = {1.5e308, 1.7e308, -1, 1};
        huge.columns = 5;
        const BifurcationRequest coupled = coupledNear1e300();

        for (Route r : routes()) {
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(routeName(r) + QStringLiteral(": ") + name));
            };
            row("logistica dal vertice") << r << vertex << QList<double>(37, minusInfinity);
            row("lineare attraverso 0")
                << r << linear << QList<double>{third, minusInfinity, third};
            row("affine, matrice nulla")
                << r << zeroMatrix << QList<double>{third, minusInfinity, third};
            row("affine, tangente oltre i numeri") << r << huge << QList<double>(5, notANumber);
            row("pairex, coefficienti vicino a 1e300")
                << r << coupled << QList<double>(16, notANumber);
        }
    }
    void exponentZeroOrBeyond()
    {
        QFETCH(Route, route);
        QFETCH(BifurcationRequest, request);
        QFETCH(QList<double>, expected);
        const BifurcationPicture p = bifurcationBy(route, request);
        QCOMPARE(int(p.exponents.size()), int(expected.size()));
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const double l = p.exponents[std::size_t(i)], e = expected[i];
            const QByteArray where = "column " + QByteArray::number(i) + ": " +
                                     QByteArray::number(l) + " against " + QByteArray::number(e);
            if (std::isnan(e))
                QVERIFY2(std::isnan(l), where);
            else if (std::isinf(e))
                QVERIFY2(l == e, where);
            else
                QVERIFY2(std::fabs(l - e) < 1e-12, where);
        }
    }

    // The derivatives the exponents carry (maps::stepWithTangent, whose variables are seeded
    // with exact constants) are those of the dual numbers seeded with the doubles 1 and 0,
    // to the last bit: the slope of each map of the line, and the Jacobian of each map of
    // the plane applied to the unit vectors; and the point they carry is the map's step.
    void derivativesAsDualNumbers_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("(0.3, 0.7)") << 0.3 << 0.7;
        QTest::newRow("(-1.25, 2.5)") << -1.25 << 2.5;
        QTest::newRow("(1e10, -3e-7)") << 1e10 << -3e-7;
    }
    void derivativesAsDualNumbers()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        const auto slope = [&](const auto& map) {
            double at = x, m = 1.0;
            maps::stepWithTangent(map, at, m);
            const maps::LineStep one = maps::iterateWithDerivative(map, x, 1);
            return at == one.x && m == one.derivative;
        };
        QVERIFY(slope(maps::Logistic{3.7}));
        QVERIFY(slope(maps::Linear{-1.3}));
        const auto check = [&](const auto& map) {
            const maps::PlaneStep one = maps::iterateWithJacobian(map, {x, y}, 1);
            const maps::Matrix2& j = one.jacobian;
            maps::Point<double> p0{x, y}, p1{x, y}, c0{1, 0}, c1{0, 1};
            maps::stepWithTangent(map, p0, c0);
            maps::stepWithTangent(map, p1, c1);
            return c0.x == j[0][0] && c0.y == j[1][0] && c1.x == j[0][1] && c1.y == j[1][1] &&
                   p0.x == one.point.x && p0.y == one.point.y;
        };
        QVERIFY(check(maps::Quadratic{-0.1, -1.7}));
        QVERIFY(check(maps::CoupledLogistic{2.929, 3.1, 0.357, -0.2}));
        QVERIFY(check(maps::Affine{0.5, -0.5, 0, 1, 0.6, 0}));
        QVERIFY(check(maps::Rotation{0.78539}));
    }

    // ---- The periodic orbits along the parameter -------------------------------------

    // Period up to 2 over [2.8, 3.6]: the fixed point 0 (repelling) across the view; the
    // fixed point 1 - 1/a, attracting up to a = 3 and repelling after, so cut at 3; the
    // 2-cycle from a = 3, attracting up to 1 + sqrt(6) and repelling after: two branches
    // (one a point) each side. Every value on its closed form.
    void cyclesFollowed()
    {
        const double from = 2.8, to = 3.6, d2 = 1 + std::sqrt(6.0);
        const int columns = 80;
        const BifurcationRequest q = logistic(from, to, 400, 100, 0, 0);
        const std::vector<lab::CycleBranch> branches =
            lab::cyclesAlongParameter(q, 2, columns, lab::unwatched());
        int zero = 0, fixedAttracting = 0, fixedRepelling = 0, cycleAttracting = 0,
            cycleRepelling = 0;
        for (const lab::CycleBranch& b : branches) {
            QCOMPARE(b.parameter.size(), b.value.size());
            QVERIFY(!b.parameter.empty());
            for (std::size_t k = 0; k < b.parameter.size(); ++k) {
                const double a = b.parameter[k], v = b.value[k];
                if (k > 0)
                    QVERIFY(std::fabs(a - b.parameter[k - 1] - (to - from) / columns) < 1e-12);
                if (b.period == 1 && v < 1e-9) {
                    QVERIFY(std::fabs(v) < 1e-12);
                } else if (b.period == 1) {
                    QVERIFY(std::fabs(v - (1 - 1 / a)) < 1e-9);
                    QCOMPARE(b.attracting, a < 3);
                } else {
                    const double root = std::sqrt((a - 3) * (a + 1));
                    const double p1 = (a + 1 - root) / (2 * a), p2 = (a + 1 + root) / (2 * a);
                    QVERIFY(std::fabs(v - p1) < 1e-9 || std::fabs(v - p2) < 1e-9);
                    QCOMPARE(b.attracting, a < d2);
                }
            }
            const double first = b.parameter.front(), last = b.parameter.back();
            const double step = (to - from) / columns;
            if (b.period == 1 && b.value.front() < 1e-9) {
                ++zero;
                QVERIFY(!b.attracting);
                QCOMPARE(int(b.parameter.size()), columns);
            } else if (b.period == 1 && b.attracting) {
                ++fixedAttracting;
                QVERIFY(first < from + step && last < 3 && last + step > 3);
            } else if (b.period == 1) {
                ++fixedRepelling;
                QVERIFY(first > 3 && first - step < 3 && last > to - step);
            } else if (b.attracting) {
                ++cycleAttracting;
                QVERIFY(first > 3 && first - step < 3 && last < d2 && last + step > d2);
            } else {
                ++cycleRepelling;
                QVERIFY(first > d2 && first - step < d2 && last > to - step);
            }
        }
        QCOMPARE(zero, 1);
        QCOMPARE(fixedAttracting, 1);
        QCOMPARE(fixedRepelling, 1);
        QCOMPARE(cycleAttracting, 2);
        QCOMPARE(cycleRepelling, 2);
    }

    // ---- Escape steps by hand ----------------------------------------------------------

    // Each pixel centre's step counted by a loop written here: varek's quadratic map
    // x' = a x + y, y' = x^2 + b and pairex's coupled logistic map, the test before or
    // after each step, on small grids over their classic views and far outside them.
    void escapeByHand_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<bool>("quadratic");
        QTest::addColumn<View>("view");
        QTest::addColumn<bool>("before");
        for (Route r : routes()) {
            const QString n = routeName(r);
            QTest::addRow("%s varek, prima", qPrintable(n))
                << r << true << View{-2, 2, -2.2, 2} << true;
            QTest::addRow("%s varek, dopo", qPrintable(n))
                << r << true << View{-2, 2, -2.2, 2} << false;
            QTest::addRow("%s varek, lontano", qPrintable(n))
                << r << true << View{-300, 300, -50, 250} << true;
            QTest::addRow("%s pairex, dopo", qPrintable(n))
                << r << false << View{-0.5, 1.5, -0.5, 1.5} << false;
            QTest::addRow("%s pairex, prima", qPrintable(n))
                << r << false << View{-0.5, 1.5, -0.5, 1.5} << true;
        }
    }
    void escapeByHand()
    {
        QFETCH(Route, route);
        QFETCH(bool, quadratic);
        QFETCH(View, view);
        QFETCH(bool, before);
        const double a = -0.1, b = -1.7;                               // varek
        const double mu1 = 2.929, mu2 = 2.929, e1 = 0.357, e2 = 0.357; // pairex
        EscapeRequest q;
        if (quadratic)
            q.map = maps::Quadratic{a, b};
        else
            q.map = maps::CoupledLogistic{mu1, mu2, e1, e2};
        q.view = view;
        q.columns = 37;
        q.rows = 23;
        q.testBeforeStep = before;
        const EscapePicture p = escapeBy(route, q);
        QCOMPARE(p.columns, 37);
        QCOMPARE(p.rows, 23);
        int escaped = 0;
        for (int j = 0; j < q.rows; ++j) {
            for (int i = 0; i < q.columns; ++i) {
                double x = view.xmin + ((i + 0.5) * (view.xmax - view.xmin)) / q.columns;
                double y = view.ymax - ((j + 0.5) * (view.ymax - view.ymin)) / q.rows;
                int expected = 0;
                for (int k = 1; k <= 30; ++k) {
                    double nx, ny;
                    if (quadratic) {
                        nx = x * a + y;
                        ny = x * x + b;
                    } else {
                        nx = ((y * mu1) * (1.0 - y)) + ((x - y) * e1);
                        ny = ((x * mu2) * (1.0 - x)) + ((y - x) * e2);
                    }
                    const bool out = before ? std::fabs(x) + std::fabs(y) > 100
                                            : std::fabs(nx) + std::fabs(ny) > 100;
                    if (out) {
                        expected = k;
                        break;
                    }
                    x = nx;
                    y = ny;
                }
                escaped += expected > 0;
                QCOMPARE(int(p.steps[std::size_t(j * q.columns + i)]), expected);
            }
        }
        QVERIFY(escaped > 0);
    }

    // Single points by hand arithmetic, varek's map (a = -0.1, b = -1.7): (10, 10) goes
    // to (9, 98.3), outside, so step 1 tested after the step and 2 before it; (200, 0) is
    // outside already; (0, 0) goes to (0, -1.7), (-1.7, 1.19), (1.36, 1.19), ... and stays.
    void escapePoints_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<bool>("before");
        QTest::addColumn<int>("step");
        QTest::newRow("(10, 10) dopo") << 10.0 << 10.0 << false << 1;
        QTest::newRow("(10, 10) prima") << 10.0 << 10.0 << true << 2;
        QTest::newRow("(200, 0) dopo") << 200.0 << 0.0 << false << 1;
        QTest::newRow("(200, 0) prima") << 200.0 << 0.0 << true << 1;
        QTest::newRow("(0, 0) dopo") << 0.0 << 0.0 << false << 0;
        QTest::newRow("(0, 0) prima") << 0.0 << 0.0 << true << 0;
        QTest::newRow("NaN") << notANumber << 0.0 << false << 0;
    }
    void escapePoints()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(bool, before);
        QFETCH(int, step);
        EscapeRequest q;
        q.map = maps::Quadratic{-0.1, -1.7};
        q.testBeforeStep = before;
        QCOMPARE(lab::escapeStep(q, x, y), step);
        // The same point as the one pixel of a picture, by every route.
        q.view = {x - 1, x + 1, y - 1, y + 1};
        q.columns = q.rows = 1;
        for (Route r : routes())
            QCOMPARE(int(escapeBy(r, q).steps.at(0)), step);
    }

    // ---- Bit for bit on every vector unit and thread count ----------------------------

    void bifurcationBitForBit_data()
    {
        QTest::addColumn<BifurcationRequest>("request");
        const auto add = [](const char* name, BifurcationRequest q) { QTest::newRow(name) << q; };
        add("logistica classica", logistic(2.75, 4, 203, 151, 500, 1000));
        BifurcationRequest zoom =
            logistic(3.5699456718 - 1e-12, 3.5699456718 + 1e-12, 67, 89, 3000, 2000);
        zoom.view.ymin = 0.8924;
        zoom.view.ymax = 0.8924 + 1e-9;
        add("logistica, zoom 1e-12", zoom);
        BifurcationRequest overflow = logistic(3.9, 6, 45, 40, 3, 200);
        overflow.view.ymin = -5;
        overflow.view.ymax = 2;
        add("logistica, orbite che divergono", overflow);
        BifurcationRequest reversed = logistic(4, 2.75, 33, 41, 100, 300);
        reversed.view.ymin = 1;
        reversed.view.ymax = 0;
        add("logistica, vista rovesciata", reversed);
        BifurcationRequest none = logistic(2.75, 4, 19, 7, 0, 0);
        add("nessun punto", none);
        BifurcationRequest nanStart = logistic(2.75, 4, 19, 7, 10, 10);
        nanStart.start = {notANumber, 0};
        add("partenza NaN", nanStart);

        BifurcationRequest linear;
        linear.map = maps::Linear{1};
        linear.parameter = QStringLiteral("a");
        linear.start = {0.7, 0};
        linear.transient = 100;
        linear.dots = 1500;
        linear.view = {-3, 3, -10, 10};
        linear.columns = 71;
        linear.rows = 50;
        add("lineare, fino all'overflow", linear);

        BifurcationRequest varek;
        varek.map = maps::Quadratic{-0.1, -1.7};
        varek.parameter = QStringLiteral("a");
        varek.start = {0, 0};
        varek.transient = 300;
        varek.dots = 700;
        varek.view = {-1.2, 1.2, -2.2, 2};
        varek.columns = 77;
        varek.rows = 64;
        add("varek, a, x", varek);
        varek.parameter = QStringLiteral("b");
        varek.coordinate = 1;
        varek.view = {-2.5, 0.5, -3, 3};
        add("varek, b, y (con fughe)", varek);

        BifurcationRequest pairex;
        pairex.map = maps::CoupledLogistic{2.929, 2.929, 0.357, 0.357};
        pairex.parameter = QStringLiteral("mu1");
        pairex.start = {0.5, 0.2};
        pairex.transient = 200;
        pairex.dots = 500;
        pairex.view = {2.5, 4.5, -0.5, 1.5};
        pairex.columns = 50;
        pairex.rows = 40;
        add("pairex, mu1", pairex);
        pairex.parameter = QStringLiteral("eps2");
        pairex.coordinate = 1;
        pairex.view = {-1, 1, -0.5, 1.5};
        add("pairex, eps2, y", pairex);

        BifurcationRequest planix;
        planix.map = maps::Affine{0.5, -0.5, 0, 1, 0.6, 0};
        planix.parameter = QStringLiteral("a11");
        planix.start = {4, 9};
        planix.transient = 100;
        planix.dots = 400;
        planix.view = {-1.5, 1.5, -20, 20};
        planix.columns = 41;
        planix.rows = 30;
        add("planix, a11", planix);
        planix.parameter = QStringLiteral("b1");
        planix.view = {-1e300, 1e300, -1e301, 1e301};
        add("planix, b1 enorme", planix);

        const BifurcationRequest coupled = coupledNear1e300();
        add("pairex, coefficienti vicino a 1e300", coupled);
        BifurcationRequest wide = varek;
        wide.map = maps::Quadratic{1e308, 1e308};
        wide.parameter = QStringLiteral("a");
        wide.coordinate = 0;
        wide.transient = 0;
        wide.start = {0, 0};
        wide.view = {0, 1.7e308, -1e307, 1e308};
        add("varek, a fino a 1.7e308", wide);

        BifurcationRequest voltaro;
        voltaro.map = maps::Rotation{0.78539};
        voltaro.parameter = QStringLiteral("teta");
        voltaro.start = {0.4, 1};
        voltaro.transient = 10;
        voltaro.dots = 200;
        voltaro.view = {0, 3.2, -1.2, 1.2};
        voltaro.columns = 21;
        voltaro.rows = 25;
        add("voltaro, teta (scalare sui thread)", voltaro);
    }
    void bifurcationBitForBit()
    {
        QFETCH(BifurcationRequest, request);
        const BifurcationPicture reference = lab::bifurcationScalar(request, lab::unwatched());
        QCOMPARE(reference.columns, request.columns);
        const auto units = lab::kernels::available();
        for (const lab::kernels::Kernels* k : units) {
            for (int threads : {0, 1, 2, 3}) {
                const BifurcationPicture p =
                    lab::kernels::bifurcation(request, lab::unwatched(), k, threads);
                const QByteArray where = QByteArray(k->name) + " / " + QByteArray::number(threads);
                QVERIFY2(p.complete, where);
                QVERIFY2(p.hits == reference.hits, where);
                QVERIFY2(p.exponents.size() == reference.exponents.size(), where);
                for (std::size_t i = 0; i < p.exponents.size(); ++i)
                    QVERIFY2(same(p.exponents[i], reference.exponents[i]),
                             where + " column " + QByteArray::number(qulonglong(i)));
            }
        }
        // The scalar definition on the threads, for the maps with vector kernels too.
        QVERIFY(lab::kernels::bifurcation(request, lab::unwatched(), nullptr, 2).hits ==
                reference.hits);
    }

    void escapeBitForBit_data()
    {
        QTest::addColumn<EscapeRequest>("request");
        const auto add = [](const char* name, EscapeRequest q) { QTest::newRow(name) << q; };
        EscapeRequest varek;
        varek.map = maps::Quadratic{-0.1, -1.7};
        varek.view = {-2, 2, -2.2, 2};
        varek.columns = 301;
        varek.rows = 203;
        varek.testBeforeStep = true;
        add("varek, prima", varek);
        varek.testBeforeStep = false;
        add("varek, dopo", varek);
        varek.view = {0.3125 - 1e-13, 0.3125 + 1e-13, 1.1 - 1e-13, 1.1 + 1e-13};
        add("varek, zoom 1e-13", varek);
        varek.map = maps::Quadratic{1, -0.59};
        varek.view = {-1.8, 1.2, -1, 1.6};
        varek.maxSteps = 500;
        add("varek3, 500 passi", varek);
        EscapeRequest pairex;
        pairex.map = maps::CoupledLogistic{2.929, 2.929, 0.357, 0.357};
        pairex.view = {-0.5, 1.5, -0.5, 1.5};
        pairex.columns = 257;
        pairex.rows = 130;
        add("pairex", pairex);
        EscapeRequest planix;
        planix.map = maps::Affine{0.5, -0.5, 0, 1, 0.6, 0};
        planix.view = {-300, 300, -300, 300};
        planix.columns = 99;
        planix.rows = 98;
        add("planix", planix);
        planix.map = maps::Affine{1e200, 1e200, -1e200, 1e200, 0, notANumber};
        planix.limit = 1e300;
        add("planix, overflow e NaN", planix);
        EscapeRequest voltaro;
        voltaro.map = maps::Rotation{0.78539};
        voltaro.view = {-150, 150, -150, 150};
        voltaro.columns = 40;
        voltaro.rows = 30;
        add("voltaro (scalare sui thread)", voltaro);
    }
    void escapeBitForBit()
    {
        QFETCH(EscapeRequest, request);
        const EscapePicture reference = lab::escapeScalar(request, lab::unwatched());
        QCOMPARE(reference.columns, request.columns);
        for (const lab::kernels::Kernels* k : lab::kernels::available()) {
            for (int threads : {0, 1, 2, 3}) {
                const EscapePicture p = lab::kernels::escape(request, lab::unwatched(), k, threads);
                const QByteArray where = QByteArray(k->name) + " / " + QByteArray::number(threads);
                QVERIFY2(p.complete, where);
                QVERIFY2(p.steps == reference.steps, where);
            }
        }
        QVERIFY(lab::escape(request, lab::unwatched()).steps == reference.steps);
    }

    // ---- Phase portrait ----------------------------------------------------------------

    // Orbits known by heart: the logistic 2-cycle at a = 3.2 as (x, next x) hits the two
    // pixels (p1, p2) and (p2, p1); the rotation by a quarter turn visits four points;
    // x' = 2x from 1 reaches 2^1023 and then overflows, so 1023 steps are drawn.
    void portraitKnown()
    {
        {
            lab::PortraitRequest q;
            q.map = maps::Logistic{3.2};
            q.start = {0.3, 0};
            q.transient = 1000;
            q.steps = 100;
            q.view = {0, 1, 0, 1};
            q.columns = q.rows = 500;
            const lab::PortraitPicture p = lab::portrait(q, lab::unwatched());
            const double a = 3.2, root = std::sqrt((a - 3) * (a + 1));
            const double p1 = (a + 1 - root) / (2 * a), p2 = (a + 1 + root) / (2 * a);
            const auto pixel = [](double x, double y) {
                return std::size_t(rowOf(y, 0, 1, 500) * 500 + int(std::floor(x * 500)));
            };
            QCOMPARE(p.drawn, 100);
            QCOMPARE(int(std::count(p.hit.begin(), p.hit.end(), 1)), 2);
            QCOMPARE(p.hit[pixel(p1, p2)], std::uint8_t(1));
            QCOMPARE(p.hit[pixel(p2, p1)], std::uint8_t(1));
        }
        {
            lab::PortraitRequest q;
            q.map = maps::Rotation{std::numbers::pi / 2};
            q.start = {0.5, 0};
            q.steps = 1000;
            q.view = {-1, 1, -1, 1};
            q.columns = q.rows = 4; // (0.5, 0) lies in column 3, row 1 or 2 by rounding
            const lab::PortraitPicture p = lab::portrait(q, lab::unwatched());
            QCOMPARE(p.drawn, 1000);
            QCOMPARE(int(std::count(p.hit.begin(), p.hit.end(), 1)), 4);
        }
        {
            lab::PortraitRequest q;
            q.map = maps::Linear{2};
            q.start = {1, 0};
            q.steps = 5000;
            q.view = {0, 10, 0, 10};
            q.columns = q.rows = 10;
            const lab::PortraitPicture p = lab::portrait(q, lab::unwatched());
            QCOMPARE(p.drawn, 1023);
            QVERIFY(p.complete);
            // (1, 2), (2, 4), (4, 8): three points within the view.
            QCOMPARE(int(std::count(p.hit.begin(), p.hit.end(), 1)), 3);
        }
    }

    // ---- The pixel grid --------------------------------------------------------------

    // Each column's centre lies inside the view, after the one before it, and in its own
    // column again (the pointer over it finds it); so do the rows. On views as wide as
    // the doubles allow (a width near the largest double, whose product with the column's
    // index passes it), ordinary ones, and one zoomed to a few times the doubles'
    // spacing a pixel.
    void pixelGrid_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<int>("pixels");
        const struct {
            const char* name;
            View view;
        } views[] = {
            {"la classica", {2.75, 4, 0, 1}},
            {"fino al più grande", {0, 1.7976931348623157e308, -1.7976931348623157e308, 0}},
            {"larga 1.6e308", {-1e308, 6e307, -8e307, 8e307}},
            {"negativa enorme", {-1.7976931348623157e308, -1e308, 1e300, 1.7e308}},
            {"zoom 1e-12", {3.5, 3.5 + 1e-12, 0.5, 0.5 + 1e-12}},
        };
        for (const auto& v : views)
            for (int pixels : {1, 7, 335, 1000})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(v.name).arg(pixels)))
                    << v.view << pixels;
    }
    void pixelGrid()
    {
        QFETCH(View, view);
        QFETCH(int, pixels);
        double left = view.xmin, top = view.ymax;
        for (int i = 0; i < pixels; ++i) {
            const double x = lab::columnCentre(view, pixels, i);
            const double y = lab::rowCentre(view, pixels, i);
            const QByteArray where = QByteArray::number(i) + ": " + QByteArray::number(x, 'g', 17) +
                                     ", " + QByteArray::number(y, 'g', 17);
            QVERIFY2(x > left && x < view.xmax, where);
            QVERIFY2(y < top && y > view.ymin, where);
            QVERIFY2(lab::columnAt(view, pixels, x) == i, where);
            QVERIFY2(lab::rowAt(view, pixels, y) == i, where);
            left = x;
            top = y;
        }
        // Beyond the sides, the nearest pixel.
        QCOMPARE(lab::columnAt(view, pixels, view.xmin - (view.xmax - view.xmin)), 0);
        QCOMPARE(lab::columnAt(view, pixels, view.xmax), pixels - 1);
        QCOMPARE(lab::rowAt(view, pixels, view.ymin), pixels - 1);
    }

    // ---- Sizes and names that give nothing ----------------------------------------------

    void emptyRequests()
    {
        BifurcationRequest q = logistic(2.75, 4, 0, 100, 10, 10);
        for (Route r : routes())
            QCOMPARE(bifurcationBy(r, q).hits.size(), std::size_t(0));
        q = logistic(2.75, 4, 40000, 40000, 10, 10); // beyond the pixel budget
        QCOMPARE(lab::bifurcation(q, lab::unwatched()).columns, 0);
        q = logistic(2.75, 4, 10, 10, 10, 10);
        q.parameter = QStringLiteral("mu1");
        for (Route r : routes()) {
            const BifurcationPicture p = bifurcationBy(r, q);
            QCOMPARE(int(std::count(p.hits.begin(), p.hits.end(), 0u)), 100);
            QVERIFY(std::isnan(p.exponents.at(0)));
        }
        EscapeRequest e;
        e.map = maps::Logistic{3};
        e.view = {0, 1, 0, 1};
        e.columns = e.rows = 5;
        for (Route r : routes()) {
            const EscapePicture p = escapeBy(r, e);
            QCOMPARE(int(std::count(p.steps.begin(), p.steps.end(), 0)), 25);
        }
    }

    // ---- Cancellation ---------------------------------------------------------------------

    // Work that would take hours, cancelled after 30 ms: each computation returns well
    // within two seconds, marked incomplete.
    void cancellation_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("biforcazione") << 0;
        QTest::newRow("biforcazione scalare") << 1;
        QTest::newRow("biforcazione, rotazione") << 2;
        QTest::newRow("bacino") << 3;
        QTest::newRow("bacino scalare") << 4;
        QTest::newRow("ritratto") << 5;
        QTest::newRow("orbite lungo il parametro") << 6;
    }
    void cancellation()
    {
        QFETCH(int, which);
        BifurcationRequest b = logistic(2.75, 4, 1000, 1000, qint64(1) << 50, 1000);
        EscapeRequest e;
        e.map = maps::Quadratic{0, 0}; // (0, 0) stays: every nearby point runs every step
        e.view = {-0.1, 0.1, -0.1, 0.1};
        e.columns = e.rows = 4000;
        e.maxSteps = lab::maxEscapeSteps;
        lab::PortraitRequest p;
        p.map = maps::Logistic{3.9};
        p.start = {0.3, 0};
        p.steps = qint64(1) << 50;
        p.view = {0, 1, 0, 1};
        p.columns = p.rows = 100;
        TimedCancel control(30);
        QElapsedTimer clock;
        clock.start();
        bool complete = true;
        switch (which) {
        case 0:
            complete = lab::bifurcation(b, control).complete;
            break;
        case 1:
            complete = lab::bifurcationScalar(b, control).complete;
            break;
        case 2:
            b.map = maps::Rotation{1};
            b.parameter = QStringLiteral("teta");
            complete = lab::bifurcation(b, control).complete;
            break;
        case 3:
            complete = lab::escape(e, control).complete;
            break;
        case 4:
            complete = lab::escapeScalar(e, control).complete;
            break;
        case 5:
            complete = lab::portrait(p, control).complete;
            break;
        case 6: {
            BifurcationRequest c;
            c.map = maps::CoupledLogistic{2.929, 2.929, 0.357, 0.357};
            c.parameter = QStringLiteral("mu1");
            c.view = {2.5, 4.5, -0.5, 1.5};
            complete = !lab::cyclesAlongParameter(c, 16, 100000, control).empty();
            break;
        }
        }
        const qint64 ms = clock.elapsed();
        QVERIFY(!complete);
        QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
    }

    // A whole computation tells its progress up to its total, from the calling thread.
    void progressToTheEnd()
    {
        TimedCancel control(1 << 30);
        const BifurcationPicture p =
            lab::bifurcation(logistic(2.75, 4, 300, 100, 200000, 1000), control);
        QVERIFY(p.complete);
        QVERIFY(control.lastTotal > 0);
        QCOMPARE(control.lastDone, control.lastTotal);
    }

    // ---- The machine ------------------------------------------------------------------

    void machine()
    {
        const auto units = lab::kernels::available();
        QVERIFY(!units.empty());
        QCOMPARE(lab::simdTarget(), QString::fromLatin1(units.front()->name));
        QCOMPARE(lab::simdLanes(), units.front()->lanes);
        QVERIFY(lab::simdLanes() >= 2);
        QVERIFY(lab::exploreThreads() >= 1);
    }
};

QTEST_GUILESS_MAIN(TestExplore)
#include "tst_explore.moc"
