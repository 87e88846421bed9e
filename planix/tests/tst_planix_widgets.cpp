// The affine explorer driven through its real widgets: each case is played once through
// the script driver and once through keys, mouse clicks and menu actions, and both must
// raise the same events and leave the same boxes, messages and pictures.

#include "layout.h"
#include "planix.h"
#include "widgetinput.h"

#include <QtTest>

using testsupport::Input;
using testsupport::Locale;

// Registers Locale as a metatype so it can serve as a QTest column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(Locale)

namespace {

// Plays one case through the given kind of input. The lambda sets what the trace records: the main
// panel with its controls and menus, and the three plot windows with no controls, so their events
// and pictures are compared.
testsupport::Snapshot play(Input input, Locale locale, const QString& script)
{
    return testsupport::playCase<planix::Planix>(
        input, planix::title, locale, script,
        [](testsupport::EventTrace& trace, planix::Planix& p) {
            trace.watch(p.explorer.mainpanel, planix::panelControls(), planix::panelMenus());
            for (display::Form* plot : {&p.explorer.pianoxy, &p.explorer.xvst, &p.explorer.yvst})
                trace.watch(*plot, {});
        });
}

} // namespace

class TestPlanixWidgets : public QObject {
    Q_OBJECT

private slots:
    // Puts the default locale back to C after every row, so no locale set during one row carries
    // into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // The two "coefficient typed" rows type the same value with each locale's own separator. The
    // others cover check boxes, plot mouse events, range edits with Reset, the loop, a zero time
    // window and the exit menu item.
    void sameBothWays_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("script");
        QTest::newRow("coefficient typed, then steps (it)")
            << Locale::Italian
            << "back para11 3\ntype para11 1,1\nclick next\nclick next\nclick next";
        QTest::newRow("coefficient typed, then steps (en)")
            << Locale::English
            << "back para11 3\ntype para11 1.1\nclick next\nclick next\nclick next";
        QTest::newRow("check boxes change the drawing")
            << Locale::Italian
            << "click lineaxy\nclick next\nclick puntoxy\nclick punto\nclick next\nclick linea\n"
               "click next";
        QTest::newRow("start point and transient")
            << Locale::Italian << "back xstart\ntype xstart -2,5\ntype Transitorio 3\nclick next";
        QTest::newRow("pointer over the plots")
            << Locale::Italian
            << "move pianoxy 2.5 -3.5\npress pianoxy 1 1 1\npress pianoxy 2 -4 6\nmove xvst 10 3";
        QTest::newRow("ranges, then Reset")
            << Locale::English
            << "click next\nclick next\nback xma 2\ntype xma 5\nback ymi 3\ntype ymi -2\n"
               "click Reset\nclick next";
        QTest::newRow("Loop until the overflow warning")
            << Locale::Italian << "back para11 3\ntype para11 3\nclick loop\nidle 1000\nclick next";
        // A time window of 0 makes the step fail, and the row then restores tma to 5 and steps
        // again, so both input ways must also agree on the recovery.
        QTest::newRow("a time window of 0 is trapped")
            << Locale::Italian
            << "back tma 2\ntype tma 0\nclick next\nback tma\ntype tma 5\nclick next";
        QTest::newRow("exit from the menu") << Locale::Italian << "click next\nclick esci";
    }
    void sameBothWays()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, script);
        // checkSameBothWays calls the lambda once for each Input way and compares the two
        // snapshots it returns.
        testsupport::checkSameBothWays([&](Input input) { return play(input, locale, script); });
    }
};

QTEST_MAIN(TestPlanixWidgets)
#include "tst_planix_widgets.moc"
