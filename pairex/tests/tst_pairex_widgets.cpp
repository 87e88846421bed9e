// The coupled logistic explorer driven through its real widgets: each case is played once
// through the script driver and once through keys, mouse clicks and menu actions, and
// both must raise the same events and leave the same boxes, messages and pictures.

#include "layout.h"
#include "pairex.h"
#include "session.h"
#include "widgetinput.h"

#include "explorer/wiring.h"

#include <QLineEdit>
#include <QtTest>

using testsupport::Input;
using testsupport::Locale;

Q_DECLARE_METATYPE(Locale)

namespace {

testsupport::Snapshot play(Input input, Locale locale, const QString& script)
{
    return testsupport::playCase<pairex::Pairex>(
        input, pairex::title, locale, script,
        [](testsupport::EventTrace& trace, pairex::Pairex& p) {
            trace.watch(p.explorer.mainpanel, pairex::panelControls(), pairex::panelMenus());
            trace.watch(p.lcform, pairex::lcformDesign().controls);
            for (display::Form* plot : {&p.explorer.pianoxy, &p.explorer.xvst, &p.explorer.yvst})
                trace.watch(*plot, {});
        });
}

} // namespace

class TestPairexWidgets : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void sameBothWays_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("script");
        QTest::newRow("parameters typed, then steps (it)")
            << Locale::Italian
            << "type para11 3,2\ntype para22 0,1\nclick lineaxy\nclick next\nclick next";
        QTest::newRow("parameters typed, then steps (en)")
            << Locale::English
            << "type para11 3.2\ntype para22 0.1\nclick lineaxy\nclick next\nclick next";
        QTest::newRow("start point, transient and check boxes")
            << Locale::Italian
            << "back ystart 3\ntype ystart 0,3\ntype Transitorio 5\nclick punto\nclick puntoxy\n"
               "click next\nclick linea\nclick next";
        QTest::newRow("pointer over the plots")
            << Locale::Italian << "move pianoxy 0.3 0.6\npress pianoxy 1 0.5 0.5\nmove yvst 40 0.2";
        QTest::newRow("critical-lines dialog opened and closed")
            << Locale::Italian << "click lc\ntype lcform.lcxmi 7\nclick lcform.chiudi\nclick lc";
        QTest::newRow("picture saving cancelled")
            << Locale::Italian << "cancel\nclick salvapianoxy";
        // The input ends after 60 columns, and the program with it: a part of the scan,
        // enough to compare, at a twentieth of the cost.
        QTest::newRow("basin scan, its first columns")
            << Locale::Italian << "click next\nclick bacini\nidle 60";
        QTest::newRow("Loop runs until the input ends") << Locale::Italian << "click loop\nidle 30";
        QTest::newRow("a time window of 0 is trapped")
            << Locale::English << "back tma 3\ntype tma 0\nclick next\nclick Reset";
        QTest::newRow("exit from the menu") << Locale::Italian << "click lc\nclick esci";
    }
    void sameBothWays()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, script);
        testsupport::checkSameBothWays([&](Input input) { return play(input, locale, script); });
    }

    // The parameter boxes start empty while the map runs on mu 2.929 and eps 0.357:
    // pointing at a box tells the value in force, as the locale writes numbers; a box
    // the student typed in has the tooltip of any other (none for a text that fits), and
    // emptied again it tells the value in force then.
    void valuesInForce_data()
    {
        QTest::addColumn<Locale>("locale");
        QTest::addColumn<QString>("mu");
        QTest::addColumn<QString>("eps");
        QTest::addColumn<QString>("typed");
        QTest::newRow("it") << Locale::Italian << "in uso: 2,929"
                            << "in uso: 0,357"
                            << "3,2";
        QTest::newRow("en") << Locale::English << "in uso: 2.929"
                            << "in uso: 0.357"
                            << "3.2";
    }
    void valuesInForce()
    {
        QFETCH(Locale, locale);
        QFETCH(QString, mu);
        QFETCH(QString, eps);
        QFETCH(QString, typed);
        testsupport::ProgramSession<pairex::Pairex> s(pairex::title, locale);
        display::Form& panel = s.program.explorer.mainpanel;
        auto* para11 =
            qobject_cast<QLineEdit*>(wiring::find<display::TextBox>(panel, "para11").widget());
        auto* para22 =
            qobject_cast<QLineEdit*>(wiring::find<display::TextBox>(panel, "para22").widget());
        QVERIFY(para11 && para22);
        QCOMPARE(para11->text(), QString());
        QCOMPARE(para11->toolTip(), mu);
        QCOMPARE(para22->text(), QString());
        QCOMPARE(para22->toolTip(), eps);

        QTest::keyClicks(para11, typed);
        QCOMPARE(para11->text(), typed);
        QCOMPARE(s.program.mu1, 3.2);
        QCOMPARE(para11->toolTip(), QString());
        QCOMPARE(para22->toolTip(), eps);

        for (qsizetype i = 0; i < typed.size(); ++i)
            QTest::keyClick(para11, Qt::Key_Backspace);
        QCOMPARE(para11->text(), QString());
        QCOMPARE(s.program.mu1, 0.0);
        QCOMPARE(para11->toolTip(), QString("in uso: 0"));
    }
};

QTEST_MAIN(TestPairexWidgets)
#include "tst_pairex_widgets.moc"
