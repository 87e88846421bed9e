// Drawing at user coordinates on a plot surface, and the BMP pictures it saves.

#include "session.h"

#include "display/errors.h"
#include "display/palette.h"
#include "display/surface.h"

#include <QtTest>

#include <QImageReader>
#include <QPointF>
#include <QTemporaryDir>

#include <cmath>

using namespace display;

// Registers QList<QPointF> so it can serve as a column type in the data table of
// farSegmentsShowTheirVisiblePart.
Q_DECLARE_METATYPE(QList<QPointF>)

namespace {

// Opaque white in ARGB: the colour of every pixel not drawn on.
constexpr QRgb white = 0xFFFFFFFF;

QRgb rgbOf(int paletteIndex) { return toQRgb(qbColor(paletteIndex)); }

// Whether the pixel at user coordinates, or one beside it, has the colour: a line of
// one pixel steps from row to row where it pleases.
bool nearby(const Surface& s, QPointF p, QRgb rgb)
{
    // Floors the mapped point to its pixel, then tries that pixel and its four side neighbours.
    // Any neighbour outside the image is skipped, so points at the border cannot read past the
    // edge.
    const QPointF at = s.mapping().toPixel(p.x(), p.y());
    const int x = int(std::floor(at.x())), y = int(std::floor(at.y()));
    for (const QPoint d : {QPoint(0, 0), QPoint(0, 1), QPoint(0, -1), QPoint(1, 0), QPoint(-1, 0)})
        if (s.image().rect().contains(x + d.x(), y + d.y()) &&
            s.image().pixel(x + d.x(), y + d.y()) == rgb)
            return true;
    return false;
}

// A 200 x 100 pixel surface over x in [-10, 10], y in [-5, 5], y upward.
Surface makePlane()
{
    Surface s(QSize(200, 100));
    // The arguments are left, top, right and bottom. Twenty units across 200 pixels gives 10
    // pixels per unit, and y runs from 5 at the top row down to -5 at the bottom. The origin is
    // therefore pixel (100, 50).
    s.scale(-10, 5, 10, -5);
    return s;
}

} // namespace

class TestSurface : public QObject {
    Q_OBJECT

private slots:
    void psetMarksTheUserPoint_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("py");
        QTest::newRow("origin") << 0.0 << 0.0 << 100 << 50;
        QTest::newRow("top-left") << -10.0 << 5.0 << 0 << 0;
        // Worked example: x 5 gives (5 - (-10)) * 10 = 150, and y 2.5 gives (5 - 2.5) * 10 = 25.
        QTest::newRow("y grows upward") << 5.0 << 2.5 << 150 << 25;
        QTest::newRow("below") << -5.0 << -2.5 << 50 << 75;
    }
    void psetMarksTheUserPoint()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, px);
        QFETCH(int, py);
        Surface s = makePlane();
        s.setForeColor(qbColor(12));
        s.pset(x, y);
        QCOMPARE(s.image().pixel(px, py), rgbOf(12));
        QCOMPARE(s.pixelAt(x, y), rgbOf(12));
        // A count of exactly 1 shows that the default draw width marks a single pixel.
        QCOMPARE(testsupport::countPixels(s.image(), rgbOf(12)), 1);
    }

    void wideDotIsAnExactSquare()
    {
        Surface s = makePlane();
        s.setForeColor(qbColor(2));
        // A width of 4 centred at (100, 50) covers columns 98 to 101 and rows 48 to 51, which is
        // 16 pixels.
        s.setDrawWidth(4);
        s.pset(0, 0);
        QCOMPARE(testsupport::countPixels(s.image(), rgbOf(2)), 16);
        for (int y = 48; y < 52; ++y)
            for (int x = 98; x < 102; ++x)
                QCOMPARE(s.image().pixel(x, y), rgbOf(2));
    }

    void lineJoinsItsEndsAndMovesThePen()
    {
        Surface s = makePlane();
        s.setForeColor(qbColor(1));
        // The ends map to columns 0 and 199. A count of 199 means the line covers all but one of
        // those 200 columns.
        s.line(-10, 0, 9.9, 0); // the horizontal axis, 1 pixel wide
        QCOMPARE(testsupport::countPixels(s.image(), rgbOf(1)), 199);
        // The line starts at the pen left by line() at (9.9, 0), so it is vertical. The white
        // pixel at (0, 2.5) rules out a start at the origin.
        s.lineTo(9.9, 4.9); // from the pen position
        QCOMPARE(s.pixelAt(9.9, 2.5), rgbOf(1));
        QCOMPARE(s.pixelAt(0, 2.5), white);
    }

    void wideLineKeepsItsPixelWidth()
    {
        Surface s = makePlane();
        s.setForeColor(qbColor(4));
        s.setDrawWidth(4);
        s.line(-5, 0, 5, 0);
        int thickness = 0;
        // Counts the coloured rows of column 100 across the horizontal line. Rounding may make the
        // width of 4 show as anywhere from 3 to 5 rows.
        for (int y = 40; y < 60; ++y)
            thickness += s.image().pixel(100, y) == rgbOf(4);
        QVERIFY2(thickness >= 3 && thickness <= 5, qPrintable(QString::number(thickness)));
    }

    void dottedLineLeavesGaps()
    {
        Surface s = makePlane();
        s.setDrawStyle(Surface::Dotted);
        s.line(-10, 0, 9.9, 0);
        // No fore colour was set, so the dots are drawn in palette colour 0. A solid line would
        // give 199 pixels, and fewer than 100 shows there are gaps.
        const int drawn = testsupport::countPixels(s.image(), rgbOf(0));
        QVERIFY(drawn > 50 && drawn < 100);
    }

    void farPointsAreClippedNotFatal()
    {
        Surface s = makePlane();
        // 1e30 lies within single precision, so this draws nothing and raises nothing, unlike the
        // 1e300 in coordinatesBeyondSinglePrecisionOverflow. The test passes as long as no call
        // throws.
        s.pset(1e30, -1e30);
        s.line(-1e6, -1e6, 1e6, 1e6); // crosses the whole picture
        QCOMPARE(s.pixelAt(0, 0), rgbOf(0));
        s.line(-1e30, -1e30, 1e30, 1e30);
        s.line(1e20, 1e20, 2e20, 3e20); // wholly outside
        s.setDrawWidth(4);
        s.line(-1e30, 0, 1e30, 0);
        s.circle(0, 0, 1e30);
    }

    // However far its ends lie, a segment shows the part of it that crosses the window,
    // where it belongs: along the line through its ends, in any width.
    void farSegmentsShowTheirVisiblePart_data()
    {
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<QList<QPointF>>("on");
        QTest::addColumn<QList<QPointF>>("off");
        // 2^100, an exact double, too far out for the window to see any slope in a line rising
        // only 2 units over 2^101.
        const double p100 = std::ldexp(1.0, 100);
        QTest::newRow("from 1e18 along an axis")
            << QPointF(1e18, 0) << QPointF(0, 0) << QList<QPointF>{{0.5, 0}, {5, 0}, {9.9, 0}}
            << QList<QPointF>{{-5, 0}, {-9.95, 0}};
        QTest::newRow("through the origin from 1e30")
            << QPointF(-1e30, -5e29) << QPointF(1e30, 5e29)
            << QList<QPointF>{{-8, -4}, {-1, -0.5}, {3, 1.5}, {9, 4.5}}
            << QList<QPointF>{{4, -2}, {-4, 2}};
        QTest::newRow("nearly level, far from the origin")
            << QPointF(-p100, 1) << QPointF(p100, 3) << QList<QPointF>{{-9.5, 2}, {0, 2}, {9.5, 2}}
            << QList<QPointF>{{0, 1}, {0, 3}};
        QTest::newRow("steep through the origin")
            << QPointF(-0.01, -1e18) << QPointF(0.01, 1e18)
            << QList<QPointF>{{0, -4.5}, {0, 0.5}, {0, 4.5}} << QList<QPointF>{{0.5, 1}};
        // 3.4e38 stays just below the largest single, so this row is clipped and drawn rather than
        // raising an overflow.
        QTest::newRow("near the edges of single precision")
            << QPointF(-3.4e38, -3.4e38) << QPointF(3.4e38, 3.4e38)
            << QList<QPointF>{{-4, -4}, {0, 0}, {4, 4}} << QList<QPointF>{{4, -4}};
        const double p80 = std::ldexp(1.0, 80), p60 = std::ldexp(1.0, 60);
        // Both ends lie on y = -x + 2^60. That line stays at least 2^60 above the window, so
        // nothing may be drawn.
        QTest::newRow("wholly outside, crossing far away")
            << QPointF(p80, -p80 + p60) << QPointF(-p80, p80 + p60) << QList<QPointF>{}
            << QList<QPointF>{{0, 0}, {-5, 5}, {5, -5}};
        QTest::newRow("far to the right, never in")
            << QPointF(1e20, 1e20) << QPointF(2e20, 3e20) << QList<QPointF>{}
            << QList<QPointF>{{9.9, 4.9}};
    }
    void farSegmentsShowTheirVisiblePart()
    {
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(QList<QPointF>, on);
        QFETCH(QList<QPointF>, off);
        // Runs every row at width 1 and again at width 3, on a fresh surface each time.
        for (int width : {1, 3}) {
            Surface s = makePlane();
            s.setForeColor(qbColor(12));
            s.setDrawWidth(width);
            s.line(a.x(), a.y(), b.x(), b.y());
            for (const QPointF p : on)
                QVERIFY2(
                    nearby(s, p, rgbOf(12)),
                    qPrintable(QString("width %1 at %2, %3").arg(width).arg(p.x()).arg(p.y())));
            for (const QPointF p : off)
                QVERIFY2(
                    s.pixelAt(p.x(), p.y()) == white,
                    qPrintable(QString("width %1 at %2, %3").arg(width).arg(p.x()).arg(p.y())));
            if (on.isEmpty())
                QCOMPARE(testsupport::countPixels(s.image(), rgbOf(12)), 0);
        }
    }

    // A circle far larger than the window shows its arc where it crosses it.
    void hugeCirclesShowTheirArc_data()
    {
        QTest::addColumn<double>("cy");
        QTest::addColumn<double>("radius");
        // The centre lies at (0, -r) and the radius is r, so the circle touches the origin. At x =
        // 9 the arc lies about 81 / (2 * 1e6) units below the axis, far less than a pixel of 0.1
        // units, so it lies along the middle row.
        QTest::newRow("radius 1e6") << -1e6 << 1e6;
        QTest::newRow("radius 1e8") << -1e8 << 1e8;
        QTest::newRow("radius 1e8 above") << 1e8 << 1e8;
    }
    void hugeCirclesShowTheirArc()
    {
        QFETCH(double, cy);
        QFETCH(double, radius);
        for (int width : {1, 3}) {
            Surface s = makePlane();
            s.setForeColor(qbColor(9));
            s.setDrawWidth(width);
            s.circle(0, cy, radius); // touches the x axis at the origin
            for (double x : {-9.0, -3.0, 0.0, 4.0, 9.0})
                QVERIFY2(nearby(s, {x, 0}, rgbOf(9)), qPrintable(QString::number(x)));
            QCOMPARE(s.pixelAt(0, 2), white);
            QCOMPARE(s.pixelAt(0, -2), white);
        }
        Surface s = makePlane();
        // The window lies wholly inside both circles: the second circle's centre is about 1.4e30
        // away, against a radius of 3e38. That radius is still below the single-precision limit,
        // so neither call raises.
        s.circle(0, 0, 1e6); // around the whole window: nothing to see
        s.circle(1e30, 1e30, 3e38);
        QCOMPARE(testsupport::countPixels(s.image(), white), 200 * 100);
    }

    void coordinatesBeyondSinglePrecisionOverflow()
    {
        Surface s = makePlane();
        try {
            // 1e300 cannot be held as a single, so pset raises Overflow instead of clipping.
            s.pset(1e300, 0);
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.code(), RuntimeError::Overflow);
        }
    }

    void circleRadiusInXUnits()
    {
        Surface s = makePlane();
        s.setForeColor(qbColor(9));
        // Both axes have 10 pixels per unit here, so a radius of 2 reaches pixel (120, 50) on the
        // right and (100, 30) at the top.
        s.circle(0, 0, 2); // 20 pixels
        QCOMPARE(s.pixelAt(0, 0), white);
        QCOMPARE(s.image().pixel(120, 50), rgbOf(9));
        QCOMPARE(s.image().pixel(100, 30), rgbOf(9));
    }

    void clsClearsToWhite()
    {
        Surface s = makePlane();
        s.pset(0, 0);
        s.cls();
        QCOMPARE(testsupport::countPixels(s.image(), white), 200 * 100);
    }

    void equalScaleEndsAreRefused()
    {
        Surface s = makePlane();
        try {
            // Equal left and right ends give a zero-width scale, which is refused.
            s.scale(1, 5, 1, -5);
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.code(), RuntimeError::InvalidArgument);
        }
    }

    void resizeKeepsScaleAndPicture()
    {
        Surface s = makePlane();
        s.setForeColor(qbColor(12));
        s.pset(-10, 5);
        // After the resize the red corner pixel remains. The same scale now spans 400 pixels, so
        // the origin maps to (200, 100).
        s.resize(QSize(400, 200));
        QCOMPARE(s.image().pixel(0, 0), rgbOf(12));
        s.pset(0, 0);
        QCOMPARE(s.image().pixel(200, 100), rgbOf(12));
    }

    void bmpRoundTrip()
    {
        QTemporaryDir dir;
        Surface s = makePlane();
        s.setForeColor(qbColor(12));
        s.setDrawWidth(4);
        s.pset(0, 0);
        const QString path = dir.filePath("piano.bmp");
        s.savePicture(path);
        QImageReader reader(path);
        // QImageReader recognises the format from the file's content, and the raw read confirms
        // the "BM" signature.
        QCOMPARE(reader.format(), QByteArray("bmp"));
        const QImage back = reader.read();
        QCOMPARE(back.size(), QSize(200, 100));
        QCOMPARE(back.pixel(100, 50), rgbOf(12));
        QCOMPARE(back.pixel(0, 0), white);
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QCOMPARE(raw.read(2), QByteArray("BM"));
    }

    void unwritablePictureIsAnError()
    {
        Surface s = makePlane();
        try {
            s.savePicture("/nonexistent-folder/x.bmp");
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.code(), RuntimeError::FileAccess);
        }
    }

    // Why a picture cannot be written, in Italian after the path (a folder that is not
    // there by the path alone); the file that was there, if any, stays as it was.
    void unwritablePictureSaysWhy_data()
    {
        // %1 is replaced by the path of a temporary folder created for each row.
        QTest::addColumn<QString>("path"); // %1 a folder of the test's own
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder that is not there")
            << "%1/manca/x.bmp"
            << "Impossibile scrivere il file: %1/manca/x.bmp";
        QTest::newRow("a folder") << "%1/cartella"
                                  << "Impossibile scrivere il file: «%1/cartella»: è una cartella";
        QTest::newRow("a path through a file")
            << "%1/vecchio.bmp/x.bmp"
            << "Impossibile scrivere il file: «%1/vecchio.bmp/x.bmp»: un elemento del percorso "
               "non è una cartella";
        QTest::newRow("no name") << ""
                                 << "Impossibile scrivere il file";
    }
    void unwritablePictureSaysWhy()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // Creates the folder "cartella" and the 7-byte file "vecchio.bmp" that the paths in the
        // rows point into.
        QVERIFY(QDir(dir.path()).mkdir("cartella"));
        QFile old(dir.filePath("vecchio.bmp"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write("vecchio"), qint64(7));
        old.close();
        Surface s = makePlane();
        try {
            s.savePicture(path.arg(dir.path()));
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.code(), RuntimeError::FileAccess);
            QCOMPARE(e.message(), message.arg(dir.path()));
        }
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("vecchio"));
        // Listing the files, hidden ones included, checks that a failed save leaves no partial or
        // temporary file beside the old one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"vecchio.bmp"});
    }
};

QTEST_MAIN(TestSurface)
#include "tst_surface.moc"
