// The linear explorer driven through its real widgets: each case is played once through
// the script driver and once through keys, mouse clicks and menu actions, and both must
// raise the same events and leave the same boxes, messages and pictures.

#include "layout.h"
#include "slopex.h"
#include "widgetinput.h"

#include <QtTest>

using testsupport::Input;
using testsupport::Locale;

// Registers Locale with Qt's meta-type system, so that QTest::addColumn<Locale> and QFETCH can
// carry it as a data column.
Q_DECLARE_METATYPE(Locale)

namespace {

// Plays one script through the given input path and returns the resulting Snapshot, which
// sameBothWays compares across the two paths.
testsupport::Snapshot play(Input input, Locale locale, const QString& script)
{
    return testsupport::playCase<slopex::Slopex>(
        input, slopex::title, locale, script,
        [](testsupport::EventTrace& trace, slopex::Slopex& p) {
            const display::FormDesign panel = slopex::panelDesign();
            // The main panel is watched with the controls and menus of its design, so events
            // raised on them enter the trace.
            trace.watch(p.explorer.mainpanel, panel.controls, panel.menus);
            // The two plot windows are watched with an empty list of controls and menus.
            trace.watch(p.explorer.diagscala, {});
            trace.watch(p.explorer.xvst, {});
        });
}

} // namespace

class TestSlopexWidgets : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs cleanup after each data row; restoring the C locale keeps a locale set by one
    // row from carrying into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void sameBothWays_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("script");
        // The Italian and English rows type the same slope, each with its own decimal separator.
        QTest::newRow("slope typed, then steps (it)")
            << Locale::Italian << "back para 3\ntype para 0,9\nclick next\nclick next\nclick next";
        QTest::newRow("slope typed, then steps (en)")
            << Locale::English << "back para 3\ntype para 0.9\nclick next\nclick next\nclick next";
        QTest::newRow("unit square, Reset and stairs")
            << Locale::Italian
            << "back xmi 3\ntype xmi 0\nback xma 2\ntype xma 1\nback ymi 3\ntype ymi 0\n"
               "back yma 2\ntype yma 1\nclick reset\nclick next\nclick next";
        QTest::newRow("start point, transient and check boxes")
            << Locale::Italian
            << "back xstart 3\ntype xstart 0,5\ntype Transitorio 4\nclick punto\nclick next\n"
               "click linea\nclick next\nback tmi\ntype tmi 5\nclick next";
        QTest::newRow("pointer over the plots")
            << Locale::Italian
            << "move diagscala 0.5 0.5\npress diagscala 1 1 1\npress xvst 2 10 0";
        QTest::newRow("a transient too long is trapped")
            << Locale::Italian << "type Transitorio 99999999999\nclick next";
        QTest::newRow("exit from the menu") << Locale::Italian << "click next\nclick esci";
    }
    void sameBothWays()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, script);
        // The lambda captures the row's locale and script by reference; checkSameBothWays calls it
        // once for each Input.
        testsupport::checkSameBothWays([&](Input input) { return play(input, locale, script); });
    }
};

// The moc include is needed because a class declared with Q_OBJECT lives in this .cpp file.
QTEST_MAIN(TestSlopexWidgets)
#include "tst_slopex_widgets.moc"
