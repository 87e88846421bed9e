// Windows built from Qt's widgets, reached by a script as the designed forms are: their
// boxes, buttons and choices by object name, what they show by `print` and `pixel`, and
// the background work they start by `wait`, which the end of the program stops. A window
// with a main picture takes the pointer's commands (`move`, `press`, `wheel`, `drag`)
// and `pixel` at the picture's world coordinates, as Qt's own events on the picture.

#include "session.h"

#include "display/errors.h"
#include "display/widgetwindows.h"
#include "labwindows/finestraesplora.h"
#include "labwindows/plotview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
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

// A picture that writes down the pointer's events it receives, and paints its left half
// red and its right half blue. Its world runs from 0 to 100 both ways over its 200 × 100
// logical pixels, y upwards; points left of x = -10 map nowhere.
class Canvas : public QWidget {
public:
    Canvas()
    {
        setObjectName("tela");
        setFixedSize(200, 100);
        setMouseTracking(true);
    }
    static std::optional<QPointF> position(double x, double y)
    {
        if (x < -10)
            return std::nullopt;
        return QPointF(2 * x, 100 - y);
    }

    QStringList seen;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(0, 0, 100, 100, QColor(255, 0, 0));
        p.fillRect(100, 0, 100, 100, QColor(0, 0, 255));
    }
    void mouseMoveEvent(QMouseEvent* e) override { note("move", e); }
    void mousePressEvent(QMouseEvent* e) override { note("press", e); }
    void mouseReleaseEvent(QMouseEvent* e) override { note("release", e); }
    void wheelEvent(QWheelEvent* e) override
    {
        seen << QStringLiteral("wheel %1 %2 %3")
                    .arg(e->position().x())
                    .arg(e->position().y())
                    .arg(e->angleDelta().y());
    }
    void leaveEvent(QEvent*) override { seen << "leave"; }

private:
    void note(const char* what, QMouseEvent* e)
    {
        seen << QStringLiteral("%1 %2 %3 button %4 held %5")
                    .arg(QLatin1String(what))
                    .arg(e->position().x())
                    .arg(e->position().y())
                    .arg(int(e->button()))
                    .arg(int(e->buttons()));
    }
};

// The toy's windows, and a window "quadro" whose main picture is such a canvas.
struct PictureSession : ToySession {
    PictureSession()
    {
        quadro.setObjectName("quadro");
        auto* layout = new QVBoxLayout(&quadro);
        layout->addWidget(tela);
        runtime.widgetWindows().add(&quadro);
        runtime.widgetWindows().setPicture(&quadro, tela, &Canvas::position);
        quadro.show();
    }
    QWidget quadro;
    Canvas* tela = new Canvas;
};

// An exploring window as its owner sets it up: by name, its picture for the pointer's
// commands, the runtime's error box; opened on [0, 10] × [0, 10].
struct EsploraSession : Session {
    EsploraSession() : esplora("esplora", "Esplora", {})
    {
        runtime.declareForm({"panel", "Pannello", 0, 0, 3000, 1500, false, {}});
        runtime.start();
        esplora.setErrorHandler([this](const QString& text) { runtime.errorBox(text); });
        esplora.resize(900, 700);
        esplora.setInitialView({0.0, 10.0, 0.0, 10.0});
        labwindows::PlotView* grafico = esplora.grafico();
        runtime.widgetWindows().add(&esplora);
        runtime.widgetWindows().setPicture(&esplora, grafico, [grafico](double x, double y) {
            return grafico->pointerPosition(x, y);
        });
        esplora.show();
    }
    labwindows::FinestraEsplora esplora;
};

bool near(double a, double b) { return std::abs(a - b) < 1e-9; }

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

    // The pointer's commands on a window with a picture come to the picture as Qt's own
    // events, at the position of the world point; `pixel` reads the picture there.
    void pointerOnAPicture_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("seen");
        QTest::addColumn<QString>("printed");

        QTest::newRow("move") << "move quadro 10 20" << QStringList{"move 20 80 button 0 held 0"}
                              << "";
        QTest::newRow("move between pixels")
            << "move quadro 10,25 20.5" << QStringList{"move 20.5 79.5 button 0 held 0"} << "";
        QTest::newRow("move nowhere") << "move quadro -50 20" << QStringList{"leave"} << "";
        QTest::newRow("move far out")
            << "move quadro 1e300 -1e300" << QStringList{"move 1e+06 1e+06 button 0 held 0"} << "";
        QTest::newRow("press left")
            << "press quadro 1 10 20"
            << QStringList{"move 20 80 button 0 held 0", "press 20 80 button 1 held 1",
                           "release 20 80 button 1 held 0"}
            << "";
        QTest::newRow("press right")
            << "press quadro 2 50 50"
            << QStringList{"move 100 50 button 0 held 0", "press 100 50 button 2 held 2",
                           "release 100 50 button 2 held 0"}
            << "";
        QTest::newRow("press middle")
            << "press quadro 4 50 50"
            << QStringList{"move 100 50 button 0 held 0", "press 100 50 button 4 held 4",
                           "release 100 50 button 4 held 0"}
            << "";
        QTest::newRow("press a button the mouse lacks")
            << "press quadro 3 50 50" << QStringList{"move 100 50 button 0 held 0"} << "";
        QTest::newRow("wheel in") << "wheel quadro 10 20 3"
                                  << QStringList{"move 20 80 button 0 held 0", "wheel 20 80 360"}
                                  << "";
        QTest::newRow("wheel out")
            << "wheel quadro 10 20 -2"
            << QStringList{"move 20 80 button 0 held 0", "wheel 20 80 -240"} << "";
        QTest::newRow("wheel beyond a turn")
            << "wheel quadro 10 20 2e7"
            << QStringList{"move 20 80 button 0 held 0", "wheel 20 80 2147483640"} << "";
        QTest::newRow("drag") << "drag quadro 10 20 30 40"
                              << QStringList{"move 20 80 button 0 held 0",
                                             "press 20 80 button 1 held 1",
                                             "move 60 60 button 0 held 1",
                                             "release 60 60 button 1 held 0"}
                              << "";
        QTest::newRow("pixel on the left")
            << "pixel quadro 10 20" << QStringList{} << "quadro (10, 20): #FF0000\n";
        QTest::newRow("pixel on the right")
            << "pixel quadro 75,5 99" << QStringList{} << "quadro (75,5, 99): #0000FF\n";
        QTest::newRow("pixel outside")
            << "pixel quadro 150 20" << QStringList{} << "quadro (150, 20): #FFFFFF\n";
        QTest::newRow("pixel nowhere")
            << "pixel quadro -50 20" << QStringList{} << "quadro (-50, 20): #FFFFFF\n";
    }
    void pointerOnAPicture()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, seen);
        QFETCH(QString, printed);
        PictureSession s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.quadro));
        QCOMPARE(s.run(script), printed);
        QCOMPARE(s.tela->seen, seen);
        QCOMPARE(s.errors, QString());
        QVERIFY(!s.runtime.ended());
    }

    // A picture that is not on the screen meets no pointer.
    void aHiddenPictureMeetsNoPointer()
    {
        PictureSession s;
        s.quadro.hide();
        s.run("move quadro 10 20\npress quadro 1 10 20\nwheel quadro 10 20 1\n"
              "drag quadro 1 2 3 4");
        QCOMPARE(s.tela->seen, QStringList());
        QCOMPARE(s.errors, QString());
    }

    // A window without a picture takes `move` and `press` no more than before, and
    // `wheel` and `drag` only a window with a picture, with all its numbers.
    void pointerCommandsNeedAPicture_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("move on a window without one") << "move finestra 1 1"
                                                      << "no form named finestra";
        QTest::newRow("press on a window without one") << "press finestra 1 1 1"
                                                       << "no form named finestra";
        QTest::newRow("wheel on a window without one")
            << "wheel finestra 1 1 1"
            << "wheel needs a window with a picture, X, Y and N";
        QTest::newRow("wheel on a form") << "wheel panel 1 1 1"
                                         << "wheel needs a window with a picture, X, Y and N";
        QTest::newRow("wheel on nothing") << "wheel nessuno 1 1 1"
                                          << "wheel needs a window with a picture, X, Y and N";
        QTest::newRow("wheel without N") << "wheel quadro 1 1"
                                         << "wheel needs a window with a picture, X, Y and N";
        QTest::newRow("wheel with a word") << "wheel quadro 1 1 molti"
                                           << "not a number: molti";
        QTest::newRow("drag on a form") << "drag panel 1 1 2 2"
                                        << "drag needs a window with a picture, X1, Y1, X2 and Y2";
        QTest::newRow("drag with three numbers")
            << "drag quadro 1 1 2"
            << "drag needs a window with a picture, X1, Y1, X2 and Y2";
        QTest::newRow("move with one number") << "move quadro 1"
                                              << "move needs a form, X and Y";
        QTest::newRow("press without a button") << "press quadro 1 1"
                                                << "press needs a form, a button, X and Y";
        QTest::newRow("pixel beyond the doubles") << "pixel quadro 1e400 1"
                                                  << "number out of range: 1e400";
    }
    void pointerCommandsNeedAPicture()
    {
        QFETCH(QString, command);
        QFETCH(QString, message);
        PictureSession s;
        s.run("set casella 1\n" + command + "\nset casella 3");
        QCOMPARE(s.errors, "script line 2: " + message + "\n");
        QCOMPARE(s.runtime.exitStatus(), 2);
        QCOMPARE(s.toy.casella->text(), QString("1"));
        QCOMPARE(s.tela->seen, QStringList());
    }

    // An exploring window driven by the script as a student drives it: the wheel zooms
    // around the world point by 1.25 a notch, one turn one step; a drag zooms to the
    // rectangle; a press is a click at the point; the boxes and buttons by name.
    void anExploringWindow()
    {
        EsploraSession s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.esplora));
        QSignalSpy clicks(&s.esplora, &labwindows::FinestraEsplora::clickedAt);
        QSignalSpy hovers(&s.esplora, &labwindows::FinestraEsplora::hovered);

        // Three notches around (5, 5): a width of 10 × 0.512.
        s.run("wheel esplora 5 5 3");
        geometry::View v = s.esplora.view();
        QVERIFY(near(v.xmin, 2.44) && near(v.xmax, 7.56) && near(v.ymin, 2.44) &&
                near(v.ymax, 7.56));
        QCOMPARE(int(s.esplora.history().size()), 2);
        // Out by two notches around (4, 6): each end's distance to it times 1.5625.
        s.run("wheel esplora 4 6 -2");
        v = s.esplora.view();
        QVERIFY(near(v.xmin, 4 - 1.56 * 1.5625) && near(v.xmax, 4 + 3.56 * 1.5625));
        QVERIFY(near(v.ymin, 6 - 3.56 * 1.5625) && near(v.ymax, 6 + 1.56 * 1.5625));
        s.run("drag esplora 2 8 6 3");
        v = s.esplora.view();
        QVERIFY(near(v.xmin, 2) && near(v.xmax, 6) && near(v.ymin, 3) && near(v.ymax, 8));
        QCOMPARE(int(s.esplora.history().size()), 4);
        QCOMPARE(clicks.size(), 0);

        s.run("move esplora 2.5 7.5");
        QVERIFY(!hovers.isEmpty());
        QVERIFY(near(hovers.last().at(0).toDouble(), 2.5) &&
                near(hovers.last().at(1).toDouble(), 7.5));
        s.run("press esplora 1 3 4\npress esplora 2 3 4");
        QCOMPARE(clicks.size(), 1);
        QVERIFY(near(clicks.last().at(0).toDouble(), 3) && near(clicks.last().at(1).toDouble(), 4));

        QCOMPARE(s.run("click esplora.indietro\nclick indietro\nprint avanti\nprint vistainiziale"),
                 QString("avanti: Avanti\nvistainiziale: Vista iniziale\n"));
        QCOMPARE(s.esplora.historyIndex(), 1);
        QCOMPARE(s.run("click vistainiziale\nprint vistaxmin\nprint vistaymax"),
                 QString("vistaxmin: 0\nvistaymax: 10\n"));
        QCOMPARE(s.run("print esplora.avanti"), QString("esplora.avanti: Avanti [disabled]\n"));

        // A box set whole takes its text at once; a bad one is the error box.
        QCOMPARE(s.run("set esplora.vistaxmin 2,5\nset vistaxmax abc\nprint vistaxmax"),
                 QString("error: x max: numero non valido\nvistaxmax: 10\n"));
        QCOMPARE(s.esplora.view().xmin, 2.5);
        QCOMPARE(s.errors, QString());
    }

    // `pixel` reads the exploring window's picture at a world point: the image its owner
    // handed, pixel for pixel, and the plain background where none lies.
    void pixelOfAnExploringWindow()
    {
        EsploraSession s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.esplora));
        const QSize size = s.esplora.pictureSize();
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(0, 128, 0));
        // Its left half only: [0, 5] of the view.
        s.esplora.setPicture({labwindows::ImageLayer{image, {0.0, 5.0, 0.0, 10.0}}});
        QCOMPARE(s.run("pixel esplora 2.5 7.5\npixel esplora 7.5 7.5\npixel esplora 50 5"),
                 QString("esplora (2.5, 7.5): #008000\nesplora (7.5, 7.5): #FFFFFF\n"
                         "esplora (50, 5): #FFFFFF\n"));
    }

    // --help lists the commands from the one table, `wait` among them.
    void theCommandListHasWait()
    {
        QVERIFY(ScriptDriver::commandList().contains(
            QRegularExpression("\n  wait \\[S\\] +waits until background work has ended")));
    }

    // And the wheel and the drag, with what they take.
    void theCommandListHasTheWheelAndTheDrag()
    {
        const QString list = ScriptDriver::commandList();
        QVERIFY(list.contains(QRegularExpression(
            "\n  wheel F X Y N +the wheel turns N notches at X Y of F's picture \\(positive "
            "zooms in, negative out\\)")));
        QVERIFY(list.contains(QRegularExpression(
            "\n  drag F X1 Y1 X2 Y2 +a left drag over F's picture from X1 Y1 to X2 Y2")));
    }
};

QTEST_MAIN(TestWidgetWindows)
#include "tst_widgetwindows.moc"
