// Windows built from Qt's widgets, reached by a script as the designed forms are: their
// boxes, buttons and choices by object name, what they show by `print` and `pixel`, and
// the background work they start by `wait`, which the end of the program stops.

#include "session.h"

#include "display/errors.h"
#include "display/widgetwindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace display;
using testsupport::Session;

namespace {

// A window that paints itself one colour, for `pixel`.
class Painted : public QWidget {
public:
    Painted()
    {
        setObjectName("dipinto");
        resize(40, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 0, 0)); }
};

// A panel with one box; a widget window with a box, buttons, choices and a label that
// says what reached them; a table-like widget with a printer of its own; a painted
// window; and background work that ends after a while, or never.
struct Toy {
    explicit Toy(Runtime& rt)
        : panel(rt.declareForm(
              {"panel", "Pannello", 0, 0, 3000, 1500, false, {textBoxAt("box", 0, 0, 1500, 300)}}))
    {
        window.setObjectName("finestra");
        window.setWindowTitle("Una finestra");
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{casella, bottone, spento, guasto, spunta,
                                                          scelta, numero, etichetta, tabella})
            layout->addWidget(w);
        casella->setObjectName("casella");
        bottone->setObjectName("bottone");
        spento->setObjectName("spento");
        spento->setEnabled(false);
        guasto->setObjectName("guasto");
        spunta->setObjectName("spunta");
        scelta->setObjectName("scelta");
        scelta->addItems({"uno", "due", "tre"});
        numero->setObjectName("numero");
        numero->setRange(0, 10);
        etichetta->setObjectName("etichetta");
        tabella->setObjectName("tabella");
        const auto count = [this] { etichetta->setNum(etichetta->text().toInt() + 1); };
        QObject::connect(bottone, &QPushButton::clicked, count);
        QObject::connect(spento, &QPushButton::clicked, count);
        // A handler enters through the runtime, as every event does: its error is shown
        // there and never unwinds through Qt's own code.
        QObject::connect(guasto, &QPushButton::clicked,
                         [&rt] { rt.raise([] { raiseOverflow(); }); });
        QObject::connect(spunta, &QCheckBox::toggled,
                         [this](bool on) { etichetta->setText(on ? "spunta 1" : "spunta 0"); });
        QObject::connect(scelta, &QComboBox::currentIndexChanged, [this](int i) {
            etichetta->setText("scelta " + scelta->currentText() + QString::number(i));
        });
        QObject::connect(numero, &QSpinBox::valueChanged,
                         [this](int v) { etichetta->setText("numero " + QString::number(v)); });

        WidgetWindows& windows = rt.widgetWindows();
        windows.add(&window);
        windows.add(&painted);
        windows.setPrinter(tabella, [] { return QString("stato\n1\ta\n2\tb\n"); });
        windows.addWork([this] { return working; },
                        [this] {
                            working = false;
                            ++stopped;
                        });
    }

    // Work that ends after `ms` milliseconds of the event loop, or never (negative).
    void startWork(int ms)
    {
        working = true;
        if (ms >= 0)
            QTimer::singleShot(ms, &window, [this] { working = false; });
    }

    Form& panel;
    QWidget window;
    QLineEdit* casella = new QLineEdit;
    QPushButton* bottone = new QPushButton("Bottone");
    QPushButton* spento = new QPushButton("Spento");
    QPushButton* guasto = new QPushButton("Guasto");
    QCheckBox* spunta = new QCheckBox("Spunta");
    QComboBox* scelta = new QComboBox;
    QSpinBox* numero = new QSpinBox;
    QLabel* etichetta = new QLabel("0");
    QLabel* tabella = new QLabel;
    Painted painted;
    bool working = false;
    int stopped = 0;
};

struct ToySession : Session {
    ToySession() : toy(runtime) { runtime.start(); }
    Toy toy;
};

} // namespace

class TestWidgetWindows : public QObject {
    Q_OBJECT

private slots:
    // Each command reaches a widget window's widgets as it reaches a form's controls.
    void commandsReachWidgets_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("printed");
        QTest::newRow("set") << "set casella 2,5\nprint casella"
                             << "casella: 2,5\n";
        QTest::newRow("set by window and name") << "set finestra.casella x y\nprint casella"
                                                << "casella: x y\n";
        QTest::newRow("type and back") << "set casella 12\ntype casella 345\nback casella 3\n"
                                          "back casella\nprint casella"
                                       << "casella: 1\n";
        QTest::newRow("click") << "click bottone\nclick bottone\nprint etichetta"
                               << "etichetta: 2\n";
        QTest::newRow("click on a disabled button") << "click spento\nprint etichetta"
                                                    << "etichetta: 0\n";
        QTest::newRow("check box") << "value spunta 1\nprint etichetta"
                                   << "etichetta: spunta 1\n";
        QTest::newRow("combo box") << "value scelta 2\nprint etichetta"
                                   << "etichetta: scelta tre2\n";
        QTest::newRow("spin box") << "value numero 7\nprint etichetta"
                                  << "etichetta: numero 7\n";
        QTest::newRow("button caption") << "print bottone"
                                        << "bottone: Bottone\n";
        QTest::newRow("disabled") << "print spento"
                                  << "spento: Spento [disabled]\n";
        QTest::newRow("window title") << "print finestra"
                                      << "finestra: Una finestra\n";
        QTest::newRow("printer") << "print tabella"
                                 << "tabella: stato\n1\ta\n2\tb\n";
        QTest::newRow("pixel inside") << "pixel dipinto 5 5"
                                      << "dipinto (5, 5): #FF0000\n";
        QTest::newRow("pixel outside") << "pixel dipinto 500 -5"
                                       << "dipinto (500, -5): #FFFFFF\n";
        QTest::newRow("error in a handler") << "click guasto\nset casella 3\nprint casella"
                                            << "error: Overflow\ncasella: 3\n";
        QTest::newRow("combo box out of range") << "value scelta 3\nprint etichetta"
                                                << "error: Chiamata di routine o argomento "
                                                   "non valido\netichetta: 0\n";
        QTest::newRow("form control first") << "set box 4\nprint box"
                                            << "box: 4\n";
    }
    void commandsReachWidgets()
    {
        QFETCH(QString, script);
        QFETCH(QString, printed);
        ToySession s;
        QCOMPARE(s.run(script), printed);
        QCOMPARE(s.errors, QString());
        QVERIFY(!s.runtime.ended());
    }

    // A name nothing holds, or a command a widget does not take, stops the script.
    void wrongTargetsStopTheScript_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such widget") << "click nessuno"
                                        << "no control named nessuno";
        QTest::newRow("no such widget in the window") << "print finestra.nessuno"
                                                      << "no control named finestra.nessuno";
        QTest::newRow("typing into a label") << "set etichetta 3"
                                             << "etichetta is not a text box";
        QTest::newRow("clicking a box") << "click casella"
                                        << "casella cannot be clicked";
        QTest::newRow("value of a box") << "value casella 1"
                                        << "casella has no Value";
        QTest::newRow("wait with a negative limit") << "wait -1"
                                                    << "wait needs a time limit of 0 seconds "
                                                       "or more: -1";
    }
    void wrongTargetsStopTheScript()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        ToySession s;
        s.run("set casella 1\n" + command + "\nset casella 3");
        QCOMPARE(s.errors, "script line 2: " + message + "\n");
        QCOMPARE(s.runtime.exitStatus(), 2);
        QCOMPARE(s.toy.casella->text(), QString("1"));
    }

    // `wait` returns once the work has ended, the event loop running meanwhile; past its
    // time limit the script stops, naming the line.
    void waitForWork_data()
    {
        QTest::addColumn<int>("workMs");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("errors");
        QTest::newRow("no work") << -2 << "wait"
                                 << "";
        QTest::newRow("work that ends") << 150 << "wait"
                                        << "";
        QTest::newRow("work that ends within the limit") << 50 << "wait 5"
                                                         << "";
        QTest::newRow("work that never ends") << -1 << "wait 0.2"
                                              << "script line 2: background work still "
                                                 "running after 0.2 s\n";
    }
    void waitForWork()
    {
        QFETCH(int, workMs);
        QFETCH(QString, command);
        QFETCH(QString, errors);
        ToySession s;
        if (workMs != -2)
            s.toy.startWork(workMs);
        s.run("set casella 1\n" + command + "\nset casella 2");
        QCOMPARE(s.errors, errors);
        QCOMPARE(s.runtime.ended(), !errors.isEmpty());
        if (errors.isEmpty()) {
            QVERIFY(!s.toy.working);
            QCOMPARE(s.toy.casella->text(), QString("2"));
            QCOMPARE(s.toy.stopped, 0);
        } else {
            QCOMPARE(s.runtime.exitStatus(), 2);
            QCOMPARE(s.toy.stopped, 1); // the end of the program stopped it
        }
    }

    // At the end of a script the work still running is stopped, and the status is 0.
    void theEndStopsTheWork()
    {
        ToySession s;
        s.toy.startWork(-1);
        s.driver.append("set casella 1");
        s.driver.runToEnd();
        QCOMPARE(s.toy.stopped, 1);
        QVERIFY(!s.toy.working);
        QCOMPARE(s.runtime.exitStatus(), 0);
    }

    // What follows the program hears of every event it handles, once each.
    void afterEachEvent()
    {
        ToySession s;
        QStringList seen;
        s.runtime.afterEachEvent([&] { seen << s.toy.panel.textBox("box").text(); });
        s.run("set box 1\nset box 2\nprint casella");
        QCOMPARE(seen, (QStringList{"1", "2", "2"}));
    }

    // --help lists the commands from the one table, `wait` among them.
    void theCommandListHasWait()
    {
        QVERIFY(ScriptDriver::commandList().contains(
            QRegularExpression("\n  wait \\[S\\] +waits until background work has ended")));
    }
};

QTEST_MAIN(TestWidgetWindows)
#include "tst_widgetwindows.moc"
