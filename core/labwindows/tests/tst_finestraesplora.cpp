// The exploring window as a student meets it: the history of views and its buttons and
// keys, the wheel that zooms around the pointer, the rectangle dragged with the left
// button, the four view boxes in two locales, the strip aligned column by column under
// the picture, the picture made at the device's own pixels (crisp at a scale factor of
// 2: run again under QT_SCALE_FACTOR=2), the overlay and the pointer's signals.

#include "labwindows/finestraesplora.h"
#include "labwindows/plotview.h"
#include "typing.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

#include <cmath>
#include <limits>
#include <map>

using namespace labwindows;
using geometry::View;

Q_DECLARE_METATYPE(View)

namespace {

const double infinity = std::numeric_limits<double>::infinity();
const double noNumber = std::numeric_limits<double>::quiet_NaN();

// The views the tables name by a letter. I is where the window opens.
const std::map<QChar, View>& namedViews()
{
    static const std::map<QChar, View> views{
        {'I', {0.0, 10.0, 0.0, 10.0}},
        {'A', {1.0, 2.0, 1.0, 2.0}},
        {'B', {2.0, 3.0, 2.0, 3.0}},
        {'C', {0.0, 5.0, 0.0, 5.0}},
        // Deep: a pixel is some hundred times the doubles' spacing near 0.25 and 0.5.
        {'D', {0.25, 0.25 + 1e-12, 0.5, 0.5 + 1e-12}},
        // Too deep: near 3.5 the doubles are 4.4e-16 apart, more than a pixel's width.
        {'T', {3.5, 3.5 + 1e-13, 0.0, 1.0}},
        {'X', {3.0, 1.0, 0.0, 1.0}}, // ends out of order
        {'Z', {1.0, 1.0, 0.0, 1.0}}, // no width
        {'N', {noNumber, 1.0, 0.0, 1.0}},
        {'F', {0.0, infinity, 0.0, 1.0}},
        {'W', {-1.7e308, 1.7e308, 0.0, 1.0}}, // a width beyond the doubles
    };
    return views;
}

QString describe(const View& v)
{
    return QStringLiteral("[%1, %2] x [%3, %4]")
        .arg(v.xmin, 0, 'g', 17)
        .arg(v.xmax, 0, 'g', 17)
        .arg(v.ymin, 0, 'g', 17)
        .arg(v.ymax, 0, 'g', 17);
}

// A window laid out and shown at a known size, opened on view I.
struct Shown {
    explicit Shown(FinestraEsplora::Parts parts = {})
        : window(QStringLiteral("esplora"), QStringLiteral("Esplora"), std::move(parts))
    {
        window.setErrorHandler([this](const QString& text) { errors << text; });
        window.resize(900, 700);
        window.setInitialView(namedViews().at('I'));
        window.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
    PlotView* grafico() const { return window.grafico(); }

    FinestraEsplora window;
    QStringList errors;
};

// A wheel event at the world point, as the student's wheel sends it to the picture.
void turnWheel(PlotView* plot, double x, double y, int angle,
               Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    const QPointF at = plot->positionOf(x, y);
    QWheelEvent event(at, plot->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, phase, false);
    QApplication::sendEvent(plot, &event);
}

void mouseAt(PlotView* plot, QEvent::Type type, QPointF at, Qt::MouseButton button,
             Qt::MouseButtons held)
{
    QMouseEvent event(type, at, plot->mapTo(plot->window(), at), plot->mapToGlobal(at), button,
                      held, Qt::NoModifier);
    QApplication::sendEvent(plot, &event);
}

// A left drag between two world points: down, a move, up.
void dragWorld(PlotView* plot, double x1, double y1, double x2, double y2)
{
    const QPointF from = plot->positionOf(x1, y1), to = plot->positionOf(x2, y2);
    mouseAt(plot, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouseAt(plot, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouseAt(plot, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// Plays the steps of a history row: a letter goes to that view, "<" back, ">" forward,
// "H" home, "w" one turn of the wheel by 3 notches at the middle of the view shown.
void play(FinestraEsplora& window, const QString& steps)
{
    for (const QString& step : steps.split(' ', Qt::SkipEmptyParts)) {
        if (step == "<")
            window.back();
        else if (step == ">")
            window.forward();
        else if (step == "H")
            window.home();
        else if (step == "w") {
            const View v = window.view();
            turnWheel(window.grafico(), (v.xmin + v.xmax) / 2, (v.ymin + v.ymax) / 2, 360);
        } else
            window.goTo(namedViews().at(step[0]));
    }
}

// Text the boxes read in the locale of the row.
void pin(const QString& locale)
{
    QLocale::setDefault(locale == "it" ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale::c());
}

// The colour of every device pixel of the widget as it shows now.
QImage grabbed(QWidget* widget) { return widget->grab().toImage(); }

} // namespace

class TestFinestraEsplora : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    // Each part by the name a script addresses, with its caption.
    void partsByName_data()
    {
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<QString>("overlay");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption"); // "-": not there

        QTest::newRow("picture") << false << false << ""
                                 << "grafico"
                                 << "";
        QTest::newRow("no strip") << false << false << ""
                                  << "striscia"
                                  << "-";
        QTest::newRow("strip") << true << false << ""
                               << "striscia"
                               << "";
        QTest::newRow("no linked panel") << true << false << ""
                                         << "collegato"
                                         << "-";
        QTest::newRow("linked panel") << false << true << ""
                                      << "collegato"
                                      << "";
        QTest::newRow("no overlay") << true << true << ""
                                    << "orbiteperiodiche"
                                    << "-";
        QTest::newRow("overlay, unchecked") << false << false << "Orbite periodiche"
                                            << "orbiteperiodiche"
                                            << "Orbite periodiche 0";
        QTest::newRow("indietro") << false << false << ""
                                  << "indietro"
                                  << "Indietro";
        QTest::newRow("avanti") << false << false << ""
                                << "avanti"
                                << "Avanti";
        QTest::newRow("vistainiziale") << false << false << ""
                                       << "vistainiziale"
                                       << "Vista iniziale";
        QTest::newRow("vistaxmin") << false << false << ""
                                   << "vistaxmin"
                                   << "0 x min";
        QTest::newRow("vistaxmax") << false << false << ""
                                   << "vistaxmax"
                                   << "10 x max";
        QTest::newRow("vistaymin") << false << false << ""
                                   << "vistaymin"
                                   << "0 y min";
        QTest::newRow("vistaymax") << false << false << ""
                                   << "vistaymax"
                                   << "10 y max";
        QTest::newRow("stato") << false << false << ""
                               << "stato"
                               << "";
    }
    void partsByName()
    {
        QFETCH(bool, strip);
        QFETCH(bool, linked);
        QFETCH(QString, overlay);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        FinestraEsplora::Parts parts;
        parts.strip = strip;
        parts.linkedPanel = linked;
        parts.overlay = overlay;
        Shown s(parts);
        QCOMPARE(s.window.objectName(), QString("esplora"));
        QCOMPARE(s.window.windowTitle(), QString("Esplora"));
        QVERIFY(s.window.isWindow());
        auto* found = s.window.findChild<QWidget*>(name);
        if (caption == "-") {
            QVERIFY(!found);
            return;
        }
        QVERIFY2(found, qPrintable(name));
        QString text;
        if (auto* box = qobject_cast<QLineEdit*>(found)) {
            // A box's label is the caption the student reads beside it.
            QLabel* label = nullptr;
            for (auto* l : s.window.findChildren<QLabel*>())
                if (l->buddy() == box)
                    label = l;
            QVERIFY(label);
            text = box->text() + ' ' + label->text();
        } else if (auto* check = qobject_cast<QCheckBox*>(found)) {
            text = check->text() + ' ' + QString::number(check->isChecked());
        } else if (auto* button = qobject_cast<QPushButton*>(found)) {
            text = button->text();
        } else if (auto* label = qobject_cast<QLabel*>(found)) {
            text = label->text();
        }
        QCOMPARE(text, caption);
        QCOMPARE(s.window.grafico(), s.window.findChild<PlotView*>("grafico"));
        QCOMPARE(s.window.striscia() != nullptr, strip);
        QCOMPARE(s.window.collegato() != nullptr, linked);
        QVERIFY(s.window.settings());
    }

    // The history: a new view drops the steps ahead, back and forward walk it, home is a
    // step of its own; views that cannot be shown are no step at all.
    void history_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("history"); // the views walked, "*" any
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("heard"); // viewChanged

        QTest::newRow("opened") << ""
                                << "I" << 0 << 0;
        QTest::newRow("two steps") << "A B"
                                   << "IAB" << 2 << 2;
        QTest::newRow("back twice") << "A B < <"
                                    << "IAB" << 0 << 4;
        QTest::newRow("back past the start") << "A < < <"
                                             << "IA" << 0 << 2;
        QTest::newRow("forward") << "A B < < >"
                                 << "IAB" << 1 << 5;
        QTest::newRow("forward past the end") << "A > >"
                                              << "IA" << 1 << 1;
        QTest::newRow("a step drops the ones ahead") << "A B < C"
                                                     << "IAC" << 2 << 4;
        QTest::newRow("the same view again") << "A A"
                                             << "IA" << 1 << 1;
        QTest::newRow("home is a step") << "A B H"
                                        << "IABI" << 3 << 3;
        QTest::newRow("home from home") << "H"
                                        << "I" << 0 << 0;
        QTest::newRow("back after home") << "A H <"
                                         << "IAI" << 1 << 3;
        QTest::newRow("deep view") << "D"
                                   << "ID" << 1 << 1;
        QTest::newRow("views that cannot be shown") << "A X Z N F W T"
                                                    << "IA" << 1 << 1;
        QTest::newRow("a wheel of 3 notches, one step") << "w"
                                                        << "I*" << 1 << 1;
        QTest::newRow("wheel, back, wheel") << "w < w"
                                            << "I*" << 1 << 3;
        QTest::newRow("wheel after a walk") << "A B < w"
                                            << "IA*" << 2 << 4;
    }
    void history()
    {
        QFETCH(QString, steps);
        QFETCH(QString, history);
        QFETCH(int, index);
        QFETCH(int, heard);
        Shown s;
        QVERIFY(s.exposed());
        QSignalSpy changed(&s.window, &FinestraEsplora::viewChanged);
        play(s.window, steps);
        const std::vector<View> walked = s.window.history();
        QCOMPARE(int(walked.size()), history.size());
        for (int i = 0; i < history.size(); ++i)
            if (history[i] != '*')
                QCOMPARE(describe(walked[std::size_t(i)]), describe(namedViews().at(history[i])));
        QCOMPARE(s.window.historyIndex(), index);
        QCOMPARE(describe(s.window.view()), describe(walked[std::size_t(index)]));
        QCOMPARE(describe(s.grafico()->view()), describe(s.window.view()));
        QCOMPARE(changed.size(), heard);
        if (!changed.isEmpty())
            QCOMPARE(describe(changed.last().at(0).value<View>()), describe(s.window.view()));
        QCOMPARE(describe(s.window.initialView()), describe(namedViews().at('I')));
    }

    // A fresh initial view starts the history afresh.
    void initialViewStartsAfresh()
    {
        Shown s;
        play(s.window, "A B <");
        QSignalSpy changed(&s.window, &FinestraEsplora::viewChanged);
        s.window.setInitialView(namedViews().at('C'));
        QCOMPARE(int(s.window.history().size()), 1);
        QCOMPARE(describe(s.window.view()), describe(namedViews().at('C')));
        QCOMPARE(changed.size(), 1);
        s.window.setInitialView(namedViews().at('X')); // not valid: ignored
        QCOMPARE(describe(s.window.initialView()), describe(namedViews().at('C')));
        play(s.window, "A H");
        QCOMPARE(describe(s.window.view()), describe(namedViews().at('C')));
    }

    // The buttons can be pressed only when they can act.
    void buttonsEnabled_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("enabled"); // indietro, avanti, vistainiziale

        QTest::newRow("opened") << ""
                                << "000";
        QTest::newRow("one step") << "A"
                                  << "101";
        QTest::newRow("back to the start") << "A <"
                                           << "010";
        QTest::newRow("in the middle") << "A B <"
                                       << "111";
        QTest::newRow("home") << "A H"
                              << "100";
        QTest::newRow("a refused view") << "X"
                                        << "000";
    }
    void buttonsEnabled()
    {
        QFETCH(QString, steps);
        QFETCH(QString, enabled);
        Shown s;
        play(s.window, steps);
        const auto bit = [](QWidget* w) { return w->isEnabled() ? '1' : '0'; };
        const QString shown = QString(bit(s.window.findChild<QPushButton*>("indietro"))) +
                              bit(s.window.findChild<QPushButton*>("avanti")) +
                              bit(s.window.findChild<QPushButton*>("vistainiziale"));
        QCOMPARE(shown, enabled);
    }

    // The buttons and Alt+Left / Alt+Right walk the history as back() and forward() do.
    void buttonsAndKeys()
    {
        Shown s;
        QVERIFY(s.exposed());
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        play(s.window, "A B");
        QTest::mouseClick(s.window.findChild<QPushButton*>("indietro"), Qt::LeftButton);
        QCOMPARE(s.window.historyIndex(), 1);
        QTest::keyClick(&s.window, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(s.window.historyIndex(), 0);
        QTest::keyClick(&s.window, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(s.window.historyIndex(), 1);
        QTest::mouseClick(s.window.findChild<QPushButton*>("avanti"), Qt::LeftButton);
        QCOMPARE(s.window.historyIndex(), 2);
        QTest::mouseClick(s.window.findChild<QPushButton*>("vistainiziale"), Qt::LeftButton);
        QCOMPARE(s.window.historyIndex(), 3);
        QCOMPARE(describe(s.window.view()), describe(namedViews().at('I')));
        // The keys also work while the student's focus is in a view box.
        QLineEdit* box = s.window.viewBox(0);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(s.window.historyIndex(), 2);
    }

    // The wheel zooms by 1.25 a notch around the point under the pointer, which keeps
    // its place; one turn is one step whatever its notches.
    void wheelZoomsAroundThePointer_data()
    {
        QTest::addColumn<View>("from");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<int>("notches");
        QTest::addColumn<View>("expected");

        // 1.25^-1 = 0.8, 1.25^-3 = 0.512, 1.25^2 = 1.5625: each end's distance to the
        // point times these.
        QTest::newRow("one notch in")
            << View{0, 10, 0, 10} << 2.0 << 7.5 << 1 << View{0.4, 8.4, 1.5, 9.5};
        QTest::newRow("three notches in, one step")
            << View{0, 10, 0, 10} << 5.0 << 5.0 << 3 << View{2.44, 7.56, 2.44, 7.56};
        QTest::newRow("two notches out") << View{-1, 1, -1, 1} << 0.5 << -0.5 << -2
                                         << View{-1.84375, 1.28125, -1.28125, 1.84375};
        QTest::newRow("near a corner")
            << View{2.75, 4, 0, 1} << 3.9 << 0.05 << 1 << View{2.98, 3.98, 0.01, 0.81};
        // Zooms far past single precision: a width of 1e-12 near a = 3.57.
        QTest::newRow("deep") << View{3.57, 3.57 + 1e-11, 0.5, 0.5 + 1e-11} << 3.57 + 5e-12
                              << 0.5 + 5e-12 << 10
                              << View{3.57 + 5e-12 - 5e-12 / 9.313225746154785,
                                      3.57 + 5e-12 + 5e-12 / 9.313225746154785,
                                      0.5 + 5e-12 - 5e-12 / 9.313225746154785,
                                      0.5 + 5e-12 + 5e-12 / 9.313225746154785};
    }
    void wheelZoomsAroundThePointer()
    {
        QFETCH(View, from);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(int, notches);
        QFETCH(View, expected);
        Shown s;
        QVERIFY(s.exposed());
        s.window.setInitialView(from);
        const QPointF pointer = s.grafico()->positionOf(x, y);
        turnWheel(s.grafico(), x, y, notches * 120);
        const View v = s.window.view();
        // The pointer stands on a position that maps back to the point within a rounding
        // of the doubles there.
        const auto spacing = [](double v) {
            return std::nextafter(std::abs(v), infinity) - std::abs(v);
        };
        const double tx = from.width() * 1e-9 + 4 * spacing(x);
        const double ty = from.height() * 1e-9 + 4 * spacing(y);
        QVERIFY2(std::abs(v.xmin - expected.xmin) < tx && std::abs(v.xmax - expected.xmax) < tx &&
                     std::abs(v.ymin - expected.ymin) < ty && std::abs(v.ymax - expected.ymax) < ty,
                 qPrintable(describe(v) + " against " + describe(expected)));
        QCOMPARE(int(s.window.history().size()), 2);
        // The point under the pointer is still under it on the screen, within what the
        // doubles tell apart there.
        const QPointF after = s.grafico()->positionOf(x, y);
        const double r = s.grafico()->devicePixelRatioF();
        const double pixelX = v.width() / s.window.pictureSize().width() * r;
        const double pixelY = v.height() / s.window.pictureSize().height() * r;
        QVERIFY2(std::abs(after.x() - pointer.x()) < 1e-3 + tx / pixelX &&
                     std::abs(after.y() - pointer.y()) < 1e-3 + ty / pixelY,
                 qPrintable(QString("(%1, %2) then (%3, %4)")
                                .arg(pointer.x())
                                .arg(pointer.y())
                                .arg(after.x())
                                .arg(after.y())));
    }

    // Down from the classic sweep's view to a width of 1e-12 in twelve turns, the point
    // under the pointer stays under it at every turn, however long the labels grow.
    void pointerStaysThroughADeepDive()
    {
        Shown s;
        QVERIFY(s.exposed());
        s.window.setInitialView({2.75, 4.0, 0.0, 1.0});
        const double x = 3.5699456718, y = 0.3456;
        const QPointF pointer = s.grafico()->positionOf(x, y);
        for (int turn = 1; turn <= 12; ++turn) {
            turnWheel(s.grafico(), x, y, 120 * 10);
            const View v = s.window.view();
            QCOMPARE(int(s.window.history().size()), turn + 1);
            const QPointF after = s.grafico()->positionOf(x, y);
            // Within the doubles' spacing near the point, in pixels, and a thousandth.
            const double r = s.grafico()->devicePixelRatioF();
            const double slackX =
                1e-3 + 8 * std::ldexp(1.0, -51) / v.width() * s.window.pictureSize().width() / r;
            const double slackY =
                1e-3 + 8 * std::ldexp(1.0, -54) / v.height() * s.window.pictureSize().height() / r;
            QVERIFY2(std::abs(after.x() - pointer.x()) < slackX &&
                         std::abs(after.y() - pointer.y()) < slackY,
                     qPrintable(QString("turn %1: (%2, %3) then (%4, %5)")
                                    .arg(turn)
                                    .arg(pointer.x())
                                    .arg(pointer.y())
                                    .arg(after.x())
                                    .arg(after.y())));
        }
        QVERIFY(s.window.view().width() < 1.25 * std::pow(1.25, -120) * 1.0001);
    }

    // Zooming in as far as the doubles tell the pixels apart, and no further: a turn past
    // that leaves the view where it is, and the view never stops being a view.
    void wheelStopsWhereTheDoublesDo()
    {
        Shown s;
        QVERIFY(s.exposed());
        s.window.setInitialView({3.5, 4.5, 0.25, 1.25});
        for (int turn = 0; turn < 200; ++turn)
            turnWheel(s.grafico(), 3.7, 0.3, 120 * 5);
        const View v = s.window.view();
        QVERIFY(v.isValid());
        // Near 3.7 the doubles are 2^-51 apart; a pixel is at least that wide, and one
        // more turn would have made it less than that.
        const double pixel = v.width() / s.window.pictureSize().width();
        const double spacing = std::ldexp(1.0, -51);
        QVERIFY2(pixel >= spacing && pixel < spacing * std::pow(1.25, 5), qPrintable(describe(v)));
        QVERIFY(v.width() < 1e-12);
        const int steps = int(s.window.history().size());
        turnWheel(s.grafico(), (v.xmin + v.xmax) / 2, (v.ymin + v.ymax) / 2, 120 * 5);
        QCOMPARE(int(s.window.history().size()), steps);
        // Notch by notch to the narrowest view, and a notch past it said in the status
        // line.
        for (int turn = 0; turn < 10; ++turn)
            turnWheel(s.grafico(), 3.7, 0.3, 120);
        const View deepest = s.window.view();
        s.window.setStatus({});
        turnWheel(s.grafico(), 3.7, 0.3, 120);
        QCOMPARE(describe(s.window.view()), describe(deepest));
        QCOMPARE(s.window.status(), QString("la vista è già la più stretta possibile"));
        // And out again as far as the doubles go: the view stays a view.
        for (int turn = 0; turn < 2000; ++turn) {
            const View w = s.window.view();
            turnWheel(s.grafico(), (w.xmin + w.xmax) / 2, (w.ymin + w.ymax) / 2, -120 * 50);
        }
        QVERIFY(s.window.view().isValid());
        QVERIFY(s.window.view().width() > 1e300);
        QVERIFY(int(s.window.history().size()) <= 1000);
        // And a notch past the widest said too.
        for (int turn = 0; turn < 100; ++turn) {
            const View w = s.window.view();
            turnWheel(s.grafico(), (w.xmin + w.xmax) / 2, (w.ymin + w.ymax) / 2, -120);
            if (s.window.view() == w)
                break;
        }
        const View widest = s.window.view();
        s.window.setStatus({});
        turnWheel(s.grafico(), (widest.xmin + widest.xmax) / 2, (widest.ymin + widest.ymax) / 2,
                  -120);
        QCOMPARE(describe(s.window.view()), describe(widest));
        QCOMPARE(s.window.status(), QString("la vista è già la più ampia possibile"));
    }

    // A turn that would go past the narrowest view in one go leaves the view and says
    // why; so does a rectangle dragged narrower than the doubles tell apart.
    void pastTheLimitsSaid()
    {
        Shown s;
        QVERIFY(s.exposed());
        s.window.setInitialView({3.5, 4.5, 0.25, 1.25});
        turnWheel(s.grafico(), 3.7, 0.3, 120 * 500);
        QCOMPARE(int(s.window.history().size()), 1);
        QCOMPARE(s.window.status(),
                 QString("Vista troppo stretta: i numeri non distinguono i suoi pixel"));
        s.window.setInitialView({3.5, 3.5 + 1e-12, 0.25, 1.25});
        s.window.setStatus({});
        dragWorld(s.grafico(), 3.5 + 1e-13, 1.0, 3.5 + 1.5e-13, 0.5);
        QCOMPARE(int(s.window.history().size()), 1);
        QCOMPARE(s.window.status(),
                 QString("Vista troppo stretta: i numeri non distinguono i suoi pixel"));
    }

    // Ends in order whose distance passes the largest double: a view too wide, said so,
    // the view as it was.
    void boxesTooWide_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("firstText");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("secondText");
        QTest::addColumn<QString>("error");
        const QString x = "la vista è troppo ampia: la distanza da x min a x max va oltre i numeri";
        const QString y = "la vista è troppo ampia: la distanza da y min a y max va oltre i numeri";
        QTest::newRow("x max 1e308, x min -1e308") << 1 << "1e308" << 0 << "-1e308" << x;
        QTest::newRow("x min -1e308, x max 1e308") << 0 << "-1e308" << 1 << "1e308" << x;
        QTest::newRow("x max largest, x min -1")
            << 1 << "1.7976931348623157e308" << 0 << "-1e300" << x;
        QTest::newRow("y max 1e308, y min -1e308") << 3 << "1e308" << 2 << "-1e308" << y;
        QTest::newRow("y min -1e308, y max 1e308") << 2 << "-1e308" << 3 << "1e308" << y;
    }
    void boxesTooWide()
    {
        QFETCH(int, first);
        QFETCH(QString, firstText);
        QFETCH(int, second);
        QFETCH(QString, secondText);
        QFETCH(QString, error);
        pin("C");
        Shown s;
        QVERIFY(s.exposed());
        s.window.viewBox(first)->setText(firstText);
        QCOMPARE(s.errors, QStringList());
        const View before = s.window.view();
        const QString shown = s.window.viewBox(second)->text();
        s.window.viewBox(second)->setText(secondText);
        QCOMPARE(s.errors, QStringList{error});
        QCOMPARE(describe(s.window.view()), describe(before));
        QCOMPARE(s.window.viewBox(second)->text(), shown);
    }

    // A touchpad's gesture (begin, turns, end) is one step; the next gesture another.
    void touchpadGestureIsOneStep()
    {
        Shown s;
        QVERIFY(s.exposed());
        turnWheel(s.grafico(), 5, 5, 0, Qt::ScrollBegin);
        for (int i = 0; i < 6; ++i)
            turnWheel(s.grafico(), 5, 5, 40, Qt::ScrollUpdate);
        turnWheel(s.grafico(), 5, 5, 0, Qt::ScrollEnd);
        QCOMPARE(int(s.window.history().size()), 2);
        // Six turns of a third of a notch: two notches in all, 10 / 1.5625 wide.
        QVERIFY(std::abs(s.window.view().width() - 6.4) < 1e-9);
        turnWheel(s.grafico(), 5, 5, 0, Qt::ScrollBegin);
        turnWheel(s.grafico(), 5, 5, 120, Qt::ScrollUpdate);
        turnWheel(s.grafico(), 5, 5, 0, Qt::ScrollEnd);
        QCOMPARE(int(s.window.history().size()), 3);
        // A gesture that comes back to where it began leaves no step.
        turnWheel(s.grafico(), 5, 5, 0, Qt::ScrollBegin);
        turnWheel(s.grafico(), 5, 5, 120, Qt::ScrollUpdate);
        turnWheel(s.grafico(), 5, 5, -120, Qt::ScrollUpdate);
        turnWheel(s.grafico(), 5, 5, 0, Qt::ScrollEnd);
        QCOMPARE(int(s.window.history().size()), 3);
        QCOMPARE(s.window.historyIndex(), 2);
    }

    // A left drag zooms to the rectangle, cut to the view; a press and release at about
    // one place is a click.
    void dragZoomsToTheRectangle_data()
    {
        QTest::addColumn<double>("x1");
        QTest::addColumn<double>("y1");
        QTest::addColumn<double>("x2");
        QTest::addColumn<double>("y2");
        QTest::addColumn<View>("expected"); // the view I when nothing changes
        QTest::addColumn<int>("clicks");

        QTest::newRow("down right") << 2.0 << 8.0 << 6.0 << 3.0 << View{2, 6, 3, 8} << 0;
        QTest::newRow("up left") << 6.0 << 3.0 << 2.0 << 8.0 << View{2, 6, 3, 8} << 0;
        QTest::newRow("out past the edges")
            << 5.0 << 5.0 << 40.0 << -30.0 << View{5, 10, 0, 5} << 0;
        QTest::newRow("a tiny drag is a click")
            << 5.0 << 5.0 << 5.001 << 5.001 << View{0, 10, 0, 10} << 1;
        QTest::newRow("flat: no view") << 1.0 << 5.0 << 9.0 << 5.0 << View{0, 10, 0, 10} << 0;
    }
    void dragZoomsToTheRectangle()
    {
        QFETCH(double, x1);
        QFETCH(double, y1);
        QFETCH(double, x2);
        QFETCH(double, y2);
        QFETCH(View, expected);
        QFETCH(int, clicks);
        Shown s;
        QVERIFY(s.exposed());
        QSignalSpy clicked(&s.window, &FinestraEsplora::clickedAt);
        dragWorld(s.grafico(), x1, y1, x2, y2);
        const View v = s.window.view();
        QVERIFY2(
            std::abs(v.xmin - expected.xmin) < 1e-9 && std::abs(v.xmax - expected.xmax) < 1e-9 &&
                std::abs(v.ymin - expected.ymin) < 1e-9 && std::abs(v.ymax - expected.ymax) < 1e-9,
            qPrintable(describe(v)));
        QCOMPARE(clicked.size(), clicks);
        QCOMPARE(int(s.window.history().size()), v == namedViews().at('I') ? 1 : 2);
    }

    // The view's boxes: a number typed and confirmed by Return moves that end of the
    // view; a bad one is refused with the error box, and the box shows the view again.
    void boxes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("box"); // 0 xmin, 1 xmax, 2 ymin, 3 ymax
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");  // the end it becomes (NaN: refused)
        QTest::addColumn<QString>("shown"); // the box's text afterwards
        QTest::addColumn<QString>("error");

        const QString notNumber = "x min: numero non valido";
        for (const QString locale : {"it", "C"}) {
            const bool it = locale == "it";
            const auto row = [&locale](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(locale + ": " + name));
            };
            row("comma") << locale << 0 << "2,5" << 2.5 << (it ? "2,5" : "2.5") << "";
            row("point") << locale << 0 << "2.5" << 2.5 << (it ? "2,5" : "2.5") << "";
            row("blanks and sign")
                << locale << 0 << " -3,25 " << -3.25 << (it ? "-3,25" : "-3.25") << "";
            row("plus") << locale << 0 << "+4" << 4.0 << "4"
                        << "";
            row("exponent") << locale << 2 << "1e-3" << 0.001 << (it ? "0,001" : "0.001") << "";
            row("capital exponent") << locale << 1 << "1E2" << 100.0 << "100"
                                    << "";
            row("negative zero") << locale << 2 << "-0" << 0.0 << "0"
                                 << "";
            row("tiny width") << locale << 1 << "1e-300" << 1e-300 << "1e-300"
                              << "";
            row("seventeen digits") << locale << 3 << "0.30000000000000004" << 0.30000000000000004
                                    << (it ? "0,30000000000000004" : "0.30000000000000004") << "";
            row("empty") << locale << 0 << "" << noNumber << "0" << notNumber;
            row("letters") << locale << 0 << "abc" << noNumber << "0" << notNumber;
            row("two separators") << locale << 0 << "2,5,1" << noNumber << "0" << notNumber;
            row("two numbers") << locale << 0 << "2 5" << noNumber << "0" << notNumber;
            row("hexadecimal") << locale << 0 << "0x10" << noNumber << "0" << notNumber;
            row("nan") << locale << 0 << "nan" << noNumber << "0" << notNumber;
            row("inf") << locale << 0 << "inf" << noNumber << "0" << notNumber;
            row("beyond the doubles") << locale << 0 << "1e400" << noNumber << "0" << notNumber;
            row("Arabic-Indic digit") << locale << 0 << "\u0663" << noNumber << "0" << notNumber;
            row("y max not a number") << locale << 3 << "-" << noNumber << "10"
                                      << "y max: numero non valido";
            row("x min at x max") << locale << 0 << "10" << noNumber << "0"
                                  << "x min deve essere minore di x max";
            row("x min past x max") << locale << 0 << "11" << noNumber << "0"
                                    << "x min deve essere minore di x max";
            row("y max below y min") << locale << 3 << "-1" << noNumber << "10"
                                     << "y min deve essere minore di y max";
            row("below the doubles' spacing") << locale << 1 << "1e-320" << noNumber << "10"
                                              << "Vista troppo stretta: i numeri non "
                                                 "distinguono i suoi pixel";
        }
    }
    void boxes()
    {
        QFETCH(QString, locale);
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QFETCH(QString, error);
        pin(locale);
        Shown s;
        QVERIFY(s.exposed());
        QLineEdit* edit = s.window.viewBox(box);
        QVERIFY(edit);
        retype(edit, text);
        // Typed, it waits for Return.
        QCOMPARE(describe(s.window.view()), describe(namedViews().at('I')));
        QTest::keyClick(edit, Qt::Key_Return);
        View expected = namedViews().at('I');
        double* ends[4] = {&expected.xmin, &expected.xmax, &expected.ymin, &expected.ymax};
        if (!std::isnan(value))
            *ends[box] = value;
        QCOMPARE(describe(s.window.view()), describe(expected));
        QCOMPARE(edit->text(), shown);
        QCOMPARE(s.errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(int(s.window.history().size()), expected == namedViews().at('I') ? 1 : 2);
    }

    // Text put in a box whole from outside is taken at once; typed text waits for Return
    // or for the focus to leave the box, and then counts once.
    void boxesTakeTheirText()
    {
        pin("it");
        Shown s;
        QVERIFY(s.exposed());
        s.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.window));
        QSignalSpy changed(&s.window, &FinestraEsplora::viewChanged);
        s.window.viewBox(1)->setText("7,5");
        QCOMPARE(s.window.view().xmax, 7.5);
        QCOMPARE(changed.size(), 1);
        QLineEdit* ymin = s.window.viewBox(2);
        ymin->setFocus();
        QVERIFY(ymin->hasFocus());
        retype(ymin, "2");
        QCOMPARE(s.window.view().ymin, 0.0);
        s.window.viewBox(3)->setFocus(); // the focus leaves: the text is taken
        QCOMPARE(s.window.view().ymin, 2.0);
        QCOMPARE(changed.size(), 2);
        // Return with nothing changed moves nothing.
        QTest::keyClick(s.window.viewBox(3), Qt::Key_Return);
        QCOMPARE(changed.size(), 2);
        // The boxes follow the history.
        s.window.back();
        QCOMPARE(ymin->text(), QString("0"));
        QCOMPARE(s.window.viewBox(1)->text(), QString("7,5"));
    }

    // An error with no handler is written in the status line.
    void errorWithoutHandlerShowsInStatus()
    {
        FinestraEsplora window("esplora", "Esplora", {});
        window.setInitialView(namedViews().at('I'));
        window.viewBox(0)->setText("abc");
        QCOMPARE(window.status(), QString("x min: numero non valido"));
        QCOMPARE(window.viewBox(0)->text(), QString("0"));
    }

    // The strip's plotting area spans the same device columns as the picture's, whatever
    // either's tick labels need.
    void stripAlignsWithThePicture_data()
    {
        QTest::addColumn<View>("view");
        QTest::addColumn<double>("stripMin");
        QTest::addColumn<double>("stripMax");

        QTest::newRow("both narrow") << View{2.75, 4, 0, 1} << -1.0 << 1.0;
        QTest::newRow("picture's labels wider")
            << View{2.75, 4, -123456.5, 654321.25} << -1.0 << 1.0;
        QTest::newRow("strip's labels wider") << View{2.75, 4, 0, 1} << -0.000123 << 0.0456;
        QTest::newRow("deep") << View{3.5699, 3.5699 + 1e-10, 0.3, 0.3 + 1e-10} << -2.0 << 0.5;
    }
    void stripAlignsWithThePicture()
    {
        QFETCH(View, view);
        QFETCH(double, stripMin);
        QFETCH(double, stripMax);
        FinestraEsplora::Parts parts;
        parts.strip = true;
        parts.linkedPanel = true;
        parts.xTitle = "a";
        parts.yTitle = "x";
        parts.stripTitle = "λ";
        Shown s(parts);
        QVERIFY(s.exposed());
        s.window.setInitialView(view);
        s.window.setStrip({}, {}, stripMin, stripMax);
        PlotView* strip = s.window.striscia();
        QCOMPARE(strip->view().xmin, view.xmin);
        QCOMPARE(strip->view().xmax, view.xmax);
        QCOMPARE(strip->view().ymin, stripMin);
        // Both areas in the window's device pixels.
        const auto columns = [&s](PlotView* plot) {
            const double r = plot->devicePixelRatioF();
            const QRect a = plot->mapping().deviceArea();
            const int at = int(std::lround(plot->mapTo(&s.window, QPoint(0, 0)).x() * r));
            return std::pair{at + a.left(), at + a.right()};
        };
        QCOMPARE(columns(strip), columns(s.grafico()));
        // And as they show: a column of the picture's image and of the strip's at the
        // same world x fall on the same device column of the window.
        QCOMPARE(strip->mapping().devicePixel(view.xmin + view.width() / 3, stripMin)->x(),
                 s.grafico()->mapping().devicePixel(view.xmin + view.width() / 3, view.ymin)->x());
        QCOMPARE(s.window.pictureSize().width(), strip->mapping().deviceArea().width());
    }

    // The picture's size is its plotting area in device pixels, and an image made at that
    // size shows pixel for pixel: a checkerboard of single device pixels stays one (at a
    // scale factor of 2 a picture of twice the logical size, not one doubled).
    void pictureShowsPixelForPixel()
    {
        Shown s;
        QVERIFY(s.exposed());
        PlotView* g = s.grafico();
        const double ratio = g->devicePixelRatioF();
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
        const QSize size = s.window.pictureSize();
        const QRectF logical = g->plotArea();
        QVERIFY(std::abs(size.width() - logical.width() * ratio) <= 1.0);
        QVERIFY(std::abs(size.height() - logical.height() * ratio) <= 1.0);
        QImage image(size, QImage::Format_RGB32);
        for (int j = 0; j < size.height(); ++j)
            for (int i = 0; i < size.width(); ++i)
                image.setPixel(i, j, (i + j) % 2 ? qRgb(0, 0, 0) : qRgb(0, 200, 0));
        s.window.setPicture({ImageLayer{image, s.window.view()}});
        const QImage shown = grabbed(g);
        QCOMPARE(shown.devicePixelRatio(), ratio);
        const QRect area = g->mapping().deviceArea();
        QCOMPARE(area.size(), size);
        int wrong = 0;
        for (int j = 0; j < size.height(); ++j)
            for (int i = 0; i < size.width(); ++i)
                wrong += shown.pixel(area.left() + i, area.top() + j) != image.pixel(i, j);
        QCOMPARE(wrong, 0);
    }

    // A new size of the picture is told, with the size; a view told is already shown at
    // the size the picture has for it.
    void pictureSizeIsTold()
    {
        Shown s;
        QVERIFY(s.exposed());
        QSignalSpy resized(&s.window, &FinestraEsplora::pictureSizeChanged);
        const QSize before = s.window.pictureSize();
        s.window.resize(700, 600);
        QTRY_VERIFY(!resized.isEmpty());
        QCOMPARE(resized.last().at(0).toSize(), s.window.pictureSize());
        QVERIFY(s.window.pictureSize() != before);
        QSize heard;
        connect(&s.window, &FinestraEsplora::viewChanged, this,
                [&] { heard = s.window.pictureSize(); });
        s.window.goTo({0.0, 1.0, -1234567.5, 7654321.5}); // wider tick labels
        QCOMPARE(heard, s.window.pictureSize());
        QCOMPARE(heard, s.grafico()->mapping().deviceArea().size());
    }

    // The overlay shows only while its box is checked, which the owner hears.
    void overlayFollowsItsBox()
    {
        FinestraEsplora::Parts parts;
        parts.overlay = "Orbite periodiche";
        Shown s(parts);
        QVERIFY(s.exposed());
        QSignalSpy toggled(&s.window, &FinestraEsplora::overlayToggled);
        LineLayer line;
        line.points = {{0.0, 5.0}, {10.0, 5.0}};
        line.color = QColor(250, 0, 250);
        line.width = 3.0;
        s.window.setOverlay({line});
        const QRgb magenta = qRgb(250, 0, 250);
        const auto count = [&] {
            const QImage image = grabbed(s.grafico());
            int n = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    n += image.pixel(x, y) == magenta;
            return n;
        };
        QCOMPARE(count(), 0);
        QTest::mouseClick(s.window.overlayBox(), Qt::LeftButton);
        QVERIFY(count() > 100);
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.last().at(0).toBool(), true);
        s.window.overlayBox()->setChecked(false);
        QCOMPARE(count(), 0);
    }

    // The pointer over the picture is told in world coordinates, and its leaving.
    void hoverAndLeave()
    {
        Shown s;
        QVERIFY(s.exposed());
        QSignalSpy hovered(&s.window, &FinestraEsplora::hovered);
        QSignalSpy left(&s.window, &FinestraEsplora::left);
        mouseAt(s.grafico(), QEvent::MouseMove, s.grafico()->positionOf(2.5, 7.5), Qt::NoButton,
                Qt::NoButton);
        QCOMPARE(hovered.size(), 1);
        QVERIFY(std::abs(hovered.last().at(0).toDouble() - 2.5) < 1e-9);
        QVERIFY(std::abs(hovered.last().at(1).toDouble() - 7.5) < 1e-9);
        mouseAt(s.grafico(), QEvent::MouseMove, QPointF(1, 1), Qt::NoButton, Qt::NoButton);
        QCOMPARE(left.size(), 1);
    }

    // The same input through Qt's test functions, which pass the window system's way:
    // a click, a drag to a rectangle (whole pixels: within a pixel of it), a wheel.
    void realWidgetInput()
    {
        Shown s;
        QVERIFY(s.exposed());
        PlotView* g = s.grafico();
        QSignalSpy clicked(&s.window, &FinestraEsplora::clickedAt);
        const QPoint at = g->positionOf(3.0, 4.0).toPoint();
        const QPointF world = *g->worldAt(at);
        QTest::mouseClick(g, Qt::LeftButton, {}, at);
        QCOMPARE(clicked.size(), 1);
        QCOMPARE(clicked.last().at(0).toDouble(), world.x());
        QCOMPARE(clicked.last().at(1).toDouble(), world.y());
        QCOMPARE(int(s.window.history().size()), 1);

        const QPoint from = g->positionOf(2.0, 8.0).toPoint(),
                     to = g->positionOf(6.0, 3.0).toPoint();
        const QPointF a = *g->worldAt(from), b = *g->worldAt(to);
        QTest::mousePress(g, Qt::LeftButton, {}, from);
        QTest::mouseMove(g, (from + to) / 2);
        QTest::mouseMove(g, to);
        QTest::mouseRelease(g, Qt::LeftButton, {}, to);
        const View v = s.window.view();
        QVERIFY2(std::abs(v.xmin - a.x()) < 1e-9 && std::abs(v.xmax - b.x()) < 1e-9 &&
                     std::abs(v.ymin - b.y()) < 1e-9 && std::abs(v.ymax - a.y()) < 1e-9,
                 qPrintable(describe(v)));
        QCOMPARE(clicked.size(), 1);

        turnWheel(g, 4.0, 5.0, 120);
        QVERIFY(std::abs(s.window.view().width() - v.width() * 0.8) < 1e-9);
        QCOMPARE(int(s.window.history().size()), 3);
    }
};

QTEST_MAIN(TestFinestraEsplora)
#include "tst_finestraesplora.moc"
