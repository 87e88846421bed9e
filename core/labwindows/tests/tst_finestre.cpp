// The cycles window and the Lyapunov window as a student meets them: the names and
// captions of their controls, the boxes' checks before any work is asked for, the
// table's columns and its printed form, the result boxes and the plot of the estimate.

#include "labwindows/finestracicli.h"
#include "labwindows/finestralyapunov.h"
#include "labwindows/plotview.h"
#include "typing.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace labwindows;
using geometry::View;

// Registers geometry::View with Qt's metatype system, so QTest::addColumn<View> and QFETCH can
// carry a whole expected view as one data cell in viewOfTheEstimate_data.
Q_DECLARE_METATYPE(View)

namespace {

// The bad and good texts both boxes share, with the whole number they stand for
// (-1: refused whatever the range).
void commonEntries()
{
    // Each test decides acceptance by range alone, so the -1 marker works only because both ranges
    // start at 1; the negative row's -3 is refused the same way, by range rather than by parsing.
    QTest::newRow("empty") << QString() << -1.0;
    QTest::newRow("blanks") << QStringLiteral("   ") << -1.0;
    QTest::newRow("fraction") << QStringLiteral("2.5") << -1.0;
    QTest::newRow("fraction with a comma") << QStringLiteral("2,5") << -1.0;
    QTest::newRow("words") << QStringLiteral("abc") << -1.0;
    QTest::newRow("trailing letter") << QStringLiteral("8a") << -1.0;
    QTest::newRow("two numbers") << QStringLiteral("8 8") << -1.0;
    QTest::newRow("sign alone") << QStringLiteral("-") << -1.0;
    QTest::newRow("point alone") << QStringLiteral(".") << -1.0;
    QTest::newRow("not a number") << QStringLiteral("nan") << -1.0;
    QTest::newRow("infinity") << QStringLiteral("inf") << -1.0;
    QTest::newRow("beyond the doubles") << QStringLiteral("1e400") << -1.0;
    // A digit outside ASCII must be refused, so the windows count only ASCII digits as digits.
    QTest::newRow("Arabic-Indic digit") << QStringLiteral("\u0663") << -1.0;
    // 1e-1 reads as 0.1, a fraction, so it is refused like 2.5 even though it is written with an
    // exponent.
    QTest::newRow("fraction by exponent") << QStringLiteral("1e-1") << -1.0;
    QTest::newRow("zero") << QStringLiteral("0") << 0.0;
    QTest::newRow("negative zero") << QStringLiteral("-0") << 0.0;
    QTest::newRow("negative") << QStringLiteral("-3") << -3.0;
    QTest::newRow("one") << QStringLiteral("1") << 1.0;
    QTest::newRow("blanks around") << QStringLiteral(" 8 ") << 8.0;
    QTest::newRow("plus sign") << QStringLiteral("+4") << 4.0;
    // Here "8,0" is accepted while "2,5" is refused: the comma is read as a decimal separator, and
    // only a nonzero fractional part makes the text a refused fraction.
    QTest::newRow("whole with a comma") << QStringLiteral("8,0") << 8.0;
    QTest::newRow("whole with a point") << QStringLiteral("12.") << 12.0;
    QTest::newRow("exponent") << QStringLiteral("1e1") << 10.0;
    // ".5E1" is 0.5 times 10, which is 5, so a leading point with an exponent still gives a whole
    // number.
    QTest::newRow("fraction with exponent") << QStringLiteral(".5E1") << 5.0;
    QTest::newRow("leading zeros") << QStringLiteral("0016") << 16.0;
    // 16 is the top of the periodoMassimo range and 17 the first number above it; for passi both
    // are accepted.
    QTest::newRow("sixteen") << QStringLiteral("16") << 16.0;
    QTest::newRow("seventeen") << QStringLiteral("17") << 17.0;
    QTest::newRow("hundred thousand") << QStringLiteral("1e5") << 100000.0;
    // 1e8 is the top of the passi range, and the next row is the first number above it.
    QTest::newRow("hundred million") << QStringLiteral("100000000") << 1e8;
    QTest::newRow("one more") << QStringLiteral("100000001") << 100000001.0;
    // Twenty digits exceed qint64 as well, but the row is refused by the 1e8 ceiling, so the
    // accepted branch never converts it to qint64.
    QTest::newRow("twenty digits")
        << QStringLiteral("12345678901234567890") << 12345678901234567890.0;
}

} // namespace

// Each private slot runs as one QtTest function, and each slot ending in _data fills the rows that
// its namesake fetches.
class TestFinestre : public QObject {
    Q_OBJECT
private slots:
    void controlsByName_data();
    void controlsByName();
    void periodoMassimo_data();
    void periodoMassimo();
    void passi_data();
    void passi();
    void errorWithoutHandlerShowsInStatus();
    void returnInABoxAsks();
    void segnaAsks();
    void tableColumns();
    void printedTable();
    void lineMapHasOneExponent();
    void planeMapHasTwo();
    void viewOfTheEstimate_data();
    void viewOfTheEstimate();
    void seriesDrawn();
};

void TestFinestre::controlsByName_data()
{
    QTest::addColumn<bool>("cycles");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");

    // The first row for each window names the window itself, and its caption is compared with the
    // window title.
    QTest::newRow("cycles window") << true << "finestracicli"
                                   << "Cicli e stabilità";
    QTest::newRow("periodomassimo") << true << "periodomassimo"
                                    << "8";
    QTest::newRow("calcola") << true << "calcola"
                             << "Calcola";
    QTest::newRow("segna") << true << "segna"
                           << "Segna sul grafico";
    // Rows with an empty caption are widgets whose text stays empty: the table and the plot match
    // none of the casts below, and the labels start blank.
    QTest::newRow("tabellacicli") << true << "tabellacicli"
                                  << "";
    QTest::newRow("statocicli") << true << "statocicli"
                                << "";
    QTest::newRow("Lyapunov window") << false << "finestralyapunov"
                                     << "Esponenti di Lyapunov";
    QTest::newRow("passi") << false << "passi"
                           << "100000";
    QTest::newRow("calcolalyap") << false << "calcolalyap"
                                 << "Calcola";
    QTest::newRow("lambda1") << false << "lambda1"
                             << "";
    QTest::newRow("lambda2") << false << "lambda2"
                             << "";
    QTest::newRow("statolyap") << false << "statolyap"
                               << "";
    QTest::newRow("graficolyap") << false << "graficolyap"
                                 << "";
}

void TestFinestre::controlsByName()
{
    QFETCH(bool, cycles);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    FinestraCicli cicli;
    // Both windows are built for every row; the true argument gives the window where lambda2 is
    // shown, as planeMapHasTwo checks.
    FinestraLyapunov lyapunov(true);
    QWidget* window = cycles ? static_cast<QWidget*>(&cicli) : &lyapunov;
    // The window is matched by its own objectName, because findChild searches only its
    // descendants.
    QWidget* found = window->objectName() == name ? window : window->findChild<QWidget*>(name);
    QVERIFY2(found, qPrintable(name));
    // The control must sit inside this window rather than being a top-level window of its own.
    QVERIFY(found == window || found->window() == window);
    // Text is read according to the widget's type: title, box text, button text or label text,
    // checked in that order.
    QString text;
    if (found == window)
        text = window->windowTitle();
    else if (auto* box = qobject_cast<QLineEdit*>(found))
        text = box->text();
    else if (auto* button = qobject_cast<QPushButton*>(found))
        text = button->text();
    else if (auto* label = qobject_cast<QLabel*>(found))
        text = label->text();
    QCOMPARE(text, caption);
    // Windows of their own, laid out by layouts.
    QVERIFY(window->isWindow());
    QVERIFY(window->layout());
}

void TestFinestre::periodoMassimo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    commonEntries();
}

void TestFinestre::periodoMassimo()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    // Acceptance follows from the row's number: "0016" gives 16 and is accepted, while "17" is
    // refused.
    const bool accepted = number >= 1 && number <= 16;
    FinestraCicli window;
    QStringList errors;
    // Collecting messages lets the test count them; with no handler set, the message goes to the
    // status label instead, as errorWithoutHandlerShowsInStatus checks.
    window.setErrorHandler([&errors](const QString& e) { errors << e; });
    // The spy must exist before the click, or the emission would not be recorded.
    QSignalSpy asked(&window, &FinestraCicli::computeRequested);
    retype(window.periodoMassimo(), text);
    QTest::mouseClick(window.calcola(), Qt::LeftButton);
    if (accepted) {
        QCOMPARE(errors, QStringList());
        QCOMPARE(asked.size(), 1);
        // The signal's first argument carries the parsed period as an int: " 8 " gives 8.
        QCOMPARE(asked[0][0].toInt(), int(number));
    } else {
        QCOMPARE(asked.size(), 0);
        // A refusal gives exactly one message and no signal.
        QCOMPARE(errors, QStringList{QStringLiteral("Periodo massimo non valido: da 1 a 16")});
    }
    // The box keeps what was typed.
    QCOMPARE(window.periodoMassimo()->text(), text);
}

void TestFinestre::passi_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    commonEntries();
}

void TestFinestre::passi()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    const bool accepted = number >= 1 && number <= 1e8;
    // The false window is used here; the passi check works the same with either argument.
    FinestraLyapunov window(false);
    QStringList errors;
    window.setErrorHandler([&errors](const QString& e) { errors << e; });
    QSignalSpy asked(&window, &FinestraLyapunov::computeRequested);
    retype(window.passi(), text);
    QTest::mouseClick(window.calcola(), Qt::LeftButton);
    if (accepted) {
        QCOMPARE(errors, QStringList());
        QCOMPARE(asked.size(), 1);
        // The step count travels as qint64: "1e5" gives 100000.
        QCOMPARE(asked[0][0].value<qint64>(), qint64(number));
    } else {
        QCOMPARE(asked.size(), 0);
        QCOMPARE(errors,
                 QStringList{QStringLiteral("Numero di passi non valido: da 1 a 100000000")});
    }
}

// No handler is set, so both refusals (40 above 16, 0 below 1) must show in each window's status
// label.
void TestFinestre::errorWithoutHandlerShowsInStatus()
{
    FinestraCicli cicli;
    retype(cicli.periodoMassimo(), QStringLiteral("40"));
    QTest::mouseClick(cicli.calcola(), Qt::LeftButton);
    QCOMPARE(cicli.stato()->text(), QStringLiteral("Periodo massimo non valido: da 1 a 16"));
    FinestraLyapunov lyapunov(true);
    retype(lyapunov.passi(), QStringLiteral("0"));
    QTest::mouseClick(lyapunov.calcola(), Qt::LeftButton);
    QCOMPARE(lyapunov.stato()->text(),
             QStringLiteral("Numero di passi non valido: da 1 a 100000000"));
}

// Return in a box asks for a computation just as Calcola does; the untouched passi box sends its
// starting value, 100000.
void TestFinestre::returnInABoxAsks()
{
    FinestraCicli cicli;
    QSignalSpy cycles(&cicli, &FinestraCicli::computeRequested);
    retype(cicli.periodoMassimo(), QStringLiteral("12"));
    QTest::keyClick(cicli.periodoMassimo(), Qt::Key_Return);
    QCOMPARE(cycles.size(), 1);
    QCOMPARE(cycles[0][0].toInt(), 12);
    FinestraLyapunov lyapunov(true);
    QSignalSpy steps(&lyapunov, &FinestraLyapunov::computeRequested);
    QTest::keyClick(lyapunov.passi(), Qt::Key_Return);
    QCOMPARE(steps.size(), 1);
    QCOMPARE(steps[0][0].value<qint64>(), qint64(100000));
}

// Pressing Segna emits only markRequested and never asks for a computation.
void TestFinestre::segnaAsks()
{
    FinestraCicli window;
    QSignalSpy segna(&window, &FinestraCicli::markRequested);
    QSignalSpy calcola(&window, &FinestraCicli::computeRequested);
    QTest::mouseClick(window.segna(), Qt::LeftButton);
    QCOMPARE(segna.size(), 1);
    QCOMPARE(calcola.size(), 0);
}

void TestFinestre::tableColumns()
{
    FinestraCicli window;
    // The view shows the window's own model, so rows given to setRows appear in the table.
    QCOMPARE(window.tabella()->model(), &window.model());
    const QAbstractItemModel& model = window.model();
    QCOMPARE(model.columnCount(), 4);
    const QStringList headers{"Periodo", "Punti", "Moltiplicatore / autovalori", "Tipo"};
    for (int c = 0; c < 4; ++c)
        QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), headers[c]);
    QCOMPARE(model.rowCount(), 0);
    // Each row gives four strings in column order, and cells keep them exactly as given.
    window.setRows({{"1", "0,75", "-1", "neutro"},
                    {"2", "0,4 ; 0,8", "0,64", "attrattivo"},
                    {"3", "(1, 2); (3, 4); (5, 6)", "0,5 ± 1,2 i", "sella"}});
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.data(model.index(1, 3)).toString(), QStringLiteral("attrattivo"));
    QCOMPARE(model.data(model.index(2, 2)).toString(), QStringLiteral("0,5 ± 1,2 i"));
    // The points column also offers its full text as a tooltip.
    QCOMPARE(model.data(model.index(2, 1), Qt::ToolTipRole).toString(),
             QStringLiteral("(1, 2); (3, 4); (5, 6)"));
    // Asking past the last row gives an invalid QVariant rather than failing.
    QVERIFY(!model.data(model.index(3, 0)).isValid());
    // Cells are read-only.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    // An empty list removes every row.
    window.setRows({});
    QCOMPARE(model.rowCount(), 0);
}

void TestFinestre::printedTable()
{
    FinestraCicli window;
    // With no status and no rows the printed form is still one line: the empty status line and its
    // newline.
    QCOMPARE(window.printedTable(), QStringLiteral("\n"));
    window.setStatus(QStringLiteral("Trovati 2 cicli"));
    // Expected form: the status line, then one line per row with fields joined by tabs, each line
    // ending in a newline.
    window.setRows(
        {{"1", "0", "2", "repulsivo"}, {"2", "(0,3, 0,1); (0,1, 0,3)", "0,2; -1,5", "sella"}});
    QCOMPARE(window.printedTable(),
             QStringLiteral("Trovati 2 cicli\n"
                            "1\t0\t2\trepulsivo\n"
                            "2\t(0,3, 0,1); (0,1, 0,3)\t0,2; -1,5\tsella\n"));
    // A tab or a line break in a text never adds a field or a line.
    window.setStatus(QStringLiteral("uno\tdue\ntre"));
    // Tabs and line breaks inside a text become single spaces: "uno\tdue\ntre" prints as "uno due
    // tre".
    window.setRows({{"1", "a\tb", "c\nd", "e"}});
    QCOMPARE(window.printedTable(), QStringLiteral("uno due tre\n1\ta b\tc d\te\n"));
}

void TestFinestre::lineMapHasOneExponent()
{
    FinestraLyapunov window(false);
    window.show();
    // The window must be shown and exposed, because isVisible is false for every child of a window
    // that is not shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.lambda1()->isVisible());
    QVERIFY(!window.lambda2()->isVisible());
    QVERIFY(window.lambda1()->isReadOnly());
    // The caption is the label the form pairs with the lambda1 field.
    auto* form = window.findChild<QFormLayout*>();
    QVERIFY(form);
    auto* caption = qobject_cast<QLabel*>(form->labelForField(window.lambda1()));
    QVERIFY(caption);
    QCOMPARE(caption->text(), QStringLiteral("λ:"));
    window.setLambda1(QStringLiteral("0,693147180559945"));
    QCOMPARE(window.lambda1()->text(), QStringLiteral("0,693147180559945"));
    // The one-exponent window draws a single line, even though a second series is passed.
    window.setSeries({{1, 0.5}, {2, 0.6}}, {{1, 9}, {2, 9}});
    QCOMPARE(window.grafico()->content().lines.size(), std::size_t(1));
}

void TestFinestre::planeMapHasTwo()
{
    FinestraLyapunov window(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.lambda1()->isVisible());
    QVERIFY(window.lambda2()->isVisible());
    QVERIFY(window.lambda2()->isReadOnly());
    auto* form = window.findChild<QFormLayout*>();
    QCOMPARE(qobject_cast<QLabel*>(form->labelForField(window.lambda2()))->text(),
             QStringLiteral("λ2:"));
    window.setLambda1(QStringLiteral("0,42"));
    window.setLambda2(QStringLiteral("-1,62"));
    QCOMPARE(window.lambda2()->text(), QStringLiteral("-1,62"));
    // clearResults empties both result boxes.
    window.clearResults();
    QCOMPARE(window.lambda1()->text(), QString());
    QCOMPARE(window.lambda2()->text(), QString());
}

void TestFinestre::viewOfTheEstimate_data()
{
    QTest::addColumn<std::vector<QPointF>>("first");
    QTest::addColumn<std::vector<QPointF>>("second");
    QTest::addColumn<View>("view");
    // x from 0 to the last step; y over the points from a twentieth of the steps on,
    // with zero, widened by 8% of that extent on each side.
    QTest::newRow("nothing") << std::vector<QPointF>{} << std::vector<QPointF>{}
                             << View{0.0, 1.0, -1.0, 1.0};
    // Last step 100, a twentieth is 5, so the point at step 1 is left out; y spans 0 to 1, and 8%
    // of that extent gives -0.08 to 1.08.
    QTest::newRow("settling") << std::vector<QPointF>{{1, 5}, {10, 1}, {100, 0.75}}
                              << std::vector<QPointF>{} << View{0.0, 100.0, -0.08, 1.08};
    // Last step 2000, a twentieth is 100, so every point counts; with zero, y spans -1.5 to 0.5,
    // an extent of 2, so the margin is 0.16 on each side.
    QTest::newRow("two exponents") << std::vector<QPointF>{{1000, 0.5}, {2000, 0.25}}
                                   << std::vector<QPointF>{{1000, -1.0}, {2000, -1.5}}
                                   << View{0.0, 2000.0, -1.5 - 0.16, 0.5 + 0.16};
    // The infinite value is dropped even though its step qualifies; y spans -2 to 0, so the margin
    // of 0.16 gives -2.16 to 0.16.
    QTest::newRow("escaped at once")
        << std::vector<QPointF>{{1, -std::numeric_limits<double>::infinity()}, {2, -2.0}}
        << std::vector<QPointF>{} << View{0.0, 2.0, -2.16, 0.16};
}

void TestFinestre::viewOfTheEstimate()
{
    QFETCH(std::vector<QPointF>, first);
    QFETCH(std::vector<QPointF>, second);
    QFETCH(View, view);
    // viewFor is static, so no window is built.
    const View found = FinestraLyapunov::viewFor(first, second);
    QCOMPARE(found.xmin, view.xmin);
    QCOMPARE(found.xmax, view.xmax);
    QCOMPARE(found.ymin, view.ymin);
    QCOMPARE(found.ymax, view.ymax);
}

void TestFinestre::seriesDrawn()
{
    FinestraLyapunov window(true);
    window.resize(640, 520);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::vector<QPointF> first, second;
    // Both series settle toward their limits from a distance: 1.4 and -2.2 at step 100; the first
    // stays above 0.4 and the second below -1.2.
    for (int i = 1; i <= 1000; ++i) {
        first.push_back({i * 100.0, 0.4 + 1.0 / i});
        second.push_back({i * 100.0, -1.2 - 1.0 / i});
    }
    window.setSeries(first, second);
    const PlotContent& content = window.grafico()->content();
    QCOMPARE(content.lines.size(), std::size_t(2));
    QCOMPARE(content.lines[0].name, QStringLiteral("λ1"));
    QCOMPARE(content.lines[1].name, QStringLiteral("λ2"));
    // The estimate has a single reference line, at y = 0.
    QCOMPARE(content.references.size(), std::size_t(1));
    QCOMPARE(content.references[0].y, 0.0);
    QCOMPARE(content.view.xmax, 100000.0);
    // Both estimates and the zero line stand where the view puts them: at the last step,
    // 0.401 and -1.201; zero between.
    PlotView* plot = window.grafico();
    // The same rect, scale, font, content and style are passed to layoutPlot, so its mapping
    // places data coordinates on the pixels of this picture.
    const QImage picture = plot->picture(2.0);
    const ViewMapping m =
        layoutPlot(QRectF(plot->rect()), 2.0, plot->font(), plot, content, plot->style()).mapping;
    const auto colourAt = [&](double x, double y) {
        const QPointF p = m.toDevice(x, y);
        // The last point lies at xmax, the right edge of the area, so the sample is taken 2 pixels
        // to the left, on the drawn segment.
        return QColor(picture.pixel(int(p.x()) - 2, int(p.y())));
    };
    QCOMPARE(colourAt(100000.0, 0.401), content.lines[0].color);
    QCOMPARE(colourAt(100000.0, -1.201), content.lines[1].color);
    // The zero line is dashed: about half of its row.
    const QRect area = m.deviceArea();
    // Row of the zero line in device pixels; neither curve comes near 0, so any pixel in this row
    // with the reference colour belongs to the zero line.
    const int zeroRow = m.devicePixel(0.0, 0.0)->y();
    int dashes = 0;
    for (int x = area.left(); x <= area.right(); ++x)
        dashes += QColor(picture.pixel(x, zeroRow)) == content.references[0].color;
    // A solid line would fill the whole width, so a dashed one must cover more than a third of it
    // but less than all of it.
    QVERIFY2(dashes > area.width() / 3 && dashes < area.width(),
             qPrintable(QString::number(dashes)));
}

// QTEST_MAIN supplies main and runs every private slot in declaration order; the moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestFinestre)
#include "tst_finestre.moc"
