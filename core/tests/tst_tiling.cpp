// The plane explorers' windows on a real desktop: once the window manager has framed
// them they are placed again by the start-up rules and meet edge to edge. Run on an X
// server (with a window manager, and without one); skipped headless.

#include "display/form.h"
#include "display/runtime.h"
#include "plane/explorer.h"

#include <QGuiApplication>
#include <QtTest>

using namespace display;

namespace {

QRect outer(Form& form) { return form.window()->frameGeometry(); }

// Where each window's outer frame should lie, from the rules and the panel's frame.
QString tilingFaults(plane::Explorer& e)
{
    QStringList faults;
    const QRect panel = outer(e.mainpanel), plane = outer(e.pianoxy), x = outer(e.xvst),
                y = outer(e.yvst);
    auto expect = [&](const char* what, int is, int shouldBe, int slack = 0) {
        if (std::abs(is - shouldBe) > slack)
            faults << QStringLiteral("%1 at %2, not %3").arg(what).arg(is).arg(shouldBe);
    };
    expect("panel left", panel.left(), 0);
    expect("panel top", panel.top(), 0);
    expect("plane top", plane.top(), panel.bottom() + 1);
    expect("plane left", plane.left(), 0);
    expect("x versus time top", x.top(), panel.bottom() + 1);
    expect("x versus time left", x.left(), plane.right() + 1);
    expect("y versus time top", y.top(), x.bottom() + 1);
    expect("y versus time left", y.left(), plane.right() + 1);
    // Half the plane's height, counted in whole twips and pixels: a pixel either way.
    expect("y versus time bottom", y.bottom(), plane.bottom(), 1);
    return faults.join(QStringLiteral("; "));
}

// The identity map with the common defaults.
struct Identity : plane::Program {
    double mappax(double x, double) const override { return x; }
    double mappay(double, double y) const override { return y; }
    void valoriiniziali() override
    {
        explorer->writeCommonDefaults({QStringLiteral("prova"), 0, 1, 0, 1, 100, 0.5, 0.5});
    }
    plane::Explorer* explorer = nullptr;
};

} // namespace

class TestTiling : public QObject {
    Q_OBJECT

private slots:
    void windowsMeetOnceFramed()
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QSKIP("needs a real display");
        Runtime rt("prova");
        Identity program;
        plane::Explorer e(rt, program,
                          {.panelControls = plane::commonPanelControls(),
                           .panelMenus = {plane::fileMenu()},
                           .sizes = {15120, 2805, 7050}});
        program.explorer = &e;
        int placedAgain = 0;
        const Handler rules = e.mainpanel.onFramed;
        QVERIFY(rules);
        e.mainpanel.onFramed = [&] {
            rules();
            ++placedAgain;
        };
        rt.start();
        placeAgainWhenFramed(rt);
        QTRY_COMPARE_WITH_TIMEOUT(placedAgain, 1, 5000);
        // The window manager follows the moves in its own time.
        QTRY_COMPARE_WITH_TIMEOUT(tilingFaults(e), QString(), 3000);
        // What the program reads back agrees with what is on the screen.
        QCOMPARE(e.pianoxy.top(), outer(e.pianoxy).top() * twipsPerPixel);
        QCOMPARE(e.mainpanel.height(), outer(e.mainpanel).height() * twipsPerPixel);
        QCOMPARE(placedAgain, 1);
    }
};

QTEST_MAIN(TestTiling)
#include "tst_tiling.moc"
