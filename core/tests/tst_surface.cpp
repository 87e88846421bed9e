// Drawing at user coordinates on a plot surface, and the BMP pictures it saves.

#include "session.h"

#include "display/errors.h"
#include "display/palette.h"
#include "display/surface.h"

#include <QtTest>

#include <QImageReader>
#include <QTemporaryDir>

using namespace display;

namespace {

constexpr QRgb white = 0xFFFFFFFF;

QRgb rgbOf(int paletteIndex) { return toQRgb(qbColor(paletteIndex)); }

// A 200 x 100 pixel surface over x in [-10, 10], y in [-5, 5], y upward.
Surface makePlane()
{
    Surface s(QSize(200, 100));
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
        QCOMPARE(testsupport::countPixels(s.image(), rgbOf(12)), 1);
    }

    void wideDotIsAnExactSquare()
    {
        Surface s = makePlane();
        s.setForeColor(qbColor(2));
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
        s.line(-10, 0, 9.9, 0); // the horizontal axis, 1 pixel wide
        QCOMPARE(testsupport::countPixels(s.image(), rgbOf(1)), 199);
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
        for (int y = 40; y < 60; ++y)
            thickness += s.image().pixel(100, y) == rgbOf(4);
        QVERIFY2(thickness >= 3 && thickness <= 5, qPrintable(QString::number(thickness)));
    }

    void dottedLineLeavesGaps()
    {
        Surface s = makePlane();
        s.setDrawStyle(Surface::Dotted);
        s.line(-10, 0, 9.9, 0);
        const int drawn = testsupport::countPixels(s.image(), rgbOf(0));
        QVERIFY(drawn > 50 && drawn < 100);
    }

    void farPointsAreClippedNotFatal()
    {
        Surface s = makePlane();
        s.pset(1e30, -1e30);
        s.line(-1e6, -1e6, 1e6, 1e6); // crosses the whole picture
        QCOMPARE(s.pixelAt(0, 0), rgbOf(0));
        s.line(-1e30, -1e30, 1e30, 1e30);
        s.line(1e20, 1e20, 2e20, 3e20); // wholly outside
        s.setDrawWidth(4);
        s.line(-1e30, 0, 1e30, 0);
        s.circle(0, 0, 1e30);
    }

    void coordinatesBeyondSinglePrecisionOverflow()
    {
        Surface s = makePlane();
        try {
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
};

QTEST_MAIN(TestSurface)
#include "tst_surface.moc"
