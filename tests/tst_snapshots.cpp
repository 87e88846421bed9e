// The snapshot of every program, as a student meets it: boxes changed on one program's
// panel, a snapshot taken, written to JSON text and read back, applied to a fresh
// program, whose panel and state then equal the first's; the map the snapshot describes
// steps as the program's own map does; a snapshot of another program is refused.

#include "lab/anymap.h"
#include "lab/snapshot.h"

#include "pairex/snapshot.h"
#include "parvola/snapshot.h"
#include "planix/snapshot.h"
#include "slopex/snapshot.h"
#include "varek/snapshot.h"
#include "voltaro/mappa.h"
#include "voltaro/snapshot.h"

#include "display/conversions.h"
#include "session.h"

#include <QtTest>

#include <memory>

using testsupport::Locale;

using Parameters = QMap<QString, double>;
// Registers geometry::View with Qt's meta-type system, which QTest::addColumn and QFETCH need
// before the view can be a data column.
Q_DECLARE_METATYPE(geometry::View)

namespace {

// One program started headless, whatever its kind, seen through what the test needs.
class Subject {
public:
    // Virtual so that the std::unique_ptr<Subject> returned by start destroys the derived program
    // as well as the session.
    virtual ~Subject() = default;
    testsupport::Session session;

    // Returns an empty string when the snapshot was applied; otherwise it returns the refusal
    // message, which the tests expect to name the target program.
    virtual lab::Snapshot take() = 0;
    virtual QString apply(const lab::Snapshot& s) = 0;
    // The program's own map (its classic mappax and mappay, or mappa) at the point.
    virtual QList<double> step(const QList<double>& point) = 0;
    // The current point of the orbit, as the state holds it.
    virtual QList<double> current() = 0;

protected:
    // The base, and so the session, is constructed before the derived class's program member,
    // which is built on session.runtime; only the three kinds below construct a Subject.
    explicit Subject(const QString& title) : session(title) {}
};

// Two-dimensional programs with a mappax/mappay pair and a state holding xvecchia and yvecchia;
// any extra arguments, such as a varek Build, go to the program's constructor.
template <typename P> class Plane : public Subject {
public:
    template <typename... Args>
    explicit Plane(const QString& title, Args&&... args)
        : Subject(title), program(session.runtime, std::forward<Args>(args)...)
    {
        // Pinned before the runtime starts, so the boxes read and show decimal commas, as in
        // "0,25"; cleanup puts the default locale back after each test.
        testsupport::pinLocale(Locale::Italian);
        session.runtime.start();
    }
    lab::Snapshot take() override { return takeSnapshot(program); }
    QString apply(const lab::Snapshot& s) override { return applySnapshot(program, s); }
    QList<double> step(const QList<double>& p) override
    {
        // Both coordinates are computed from the same old point p, so the new x does not feed into
        // the new y.
        return {program.mappax(p[0], p[1]), program.mappay(p[0], p[1])};
    }
    QList<double> current() override
    {
        // The old point is the one the next step starts from.
        return {program.explorer.stato.xvecchia, program.explorer.stato.yvecchia};
    }
    P program;
};

// One-dimensional programs whose map mappa takes x alone; the program is built from the runtime
// only.
template <typename P> class Line : public Subject {
public:
    explicit Line(const QString& title) : Subject(title), program(session.runtime)
    {
        testsupport::pinLocale(Locale::Italian);
        session.runtime.start();
    }
    lab::Snapshot take() override { return takeSnapshot(program); }
    QString apply(const lab::Snapshot& s) override { return applySnapshot(program, s); }
    QList<double> step(const QList<double>& p) override { return {program.mappa(p[0])}; }
    QList<double> current() override { return {program.explorer.stato.xvecchia}; }
    P program;
};

// voltaro's maps are free functions of its state, and its current point is xpunto and ypunto
// rather than xvecchia and yvecchia.
class Rotation : public Subject {
public:
    Rotation() : Subject(voltaro::title), program(session.runtime)
    {
        testsupport::pinLocale(Locale::Italian);
        session.runtime.start();
    }
    lab::Snapshot take() override { return takeSnapshot(program); }
    QString apply(const lab::Snapshot& s) override { return applySnapshot(program, s); }
    QList<double> step(const QList<double>& p) override
    {
        return {voltaro::mappax(program.stato(), p[0], p[1]),
                voltaro::mappay(program.stato(), p[0], p[1])};
    }
    QList<double> current() override { return {program.stato().xpunto, program.stato().ypunto}; }
    voltaro::Voltaro program;
};

// Maps a row name to a started program; varek rows match any build's title, so "varek1" starts
// that build. An unknown name gives nullptr, which roundTrip checks with QVERIFY.
std::unique_ptr<Subject> start(const QString& name)
{
    if (name == "planix")
        return std::make_unique<Plane<planix::Planix>>(planix::title);
    if (name == "pairex")
        return std::make_unique<Plane<pairex::Pairex>>(pairex::title);
    for (const varek::Build& build : varek::builds)
        if (name == build.title)
            return std::make_unique<Plane<varek::Varek>>(build.title, build);
    if (name == "parvola")
        return std::make_unique<Line<parvola::Parvola>>(parvola::title);
    if (name == "slopex")
        return std::make_unique<Line<slopex::Slopex>>(slopex::title);
    if (name == "voltaro")
        return std::make_unique<Rotation>();
    return nullptr;
}

// The boxes that show what the orbit did or where the pointer is: only steps and the
// pointer change them, never a snapshot.
bool shownOnly(const QString& box)
{
    // Matched exactly and case-sensitively, so "Mousex" and "mousex" each need an entry.
    static const QStringList names = {"xold",   "yold",   "xnew",   "ynew",  "iterazioni",
                                      "Mousex", "Mousey", "mousex", "mousey"};
    return names.contains(box);
}

// The panel's boxes that the student types into (a dialog's, named "form.box", aside).
QMap<QString, QString> typedBoxes(const lab::Snapshot& s)
{
    QMap<QString, QString> out;
    // Keys with a dot, such as "datidiagbif.vamin", belong to a dialog and are left out, along
    // with the shown-only boxes.
    for (auto it = s.boxes.begin(); it != s.boxes.end(); ++it)
        if (!shownOnly(it.key()) && !it.key().contains('.'))
            out.insert(it.key(), it.value());
    return out;
}

// The name of every box a script sets, with the text it sets.
QMap<QString, QString> setBoxes(const QString& script)
{
    QMap<QString, QString> out;
    // Only lines of exactly three space-separated words starting with "set" count, so "click next"
    // is ignored; a box set twice keeps the last text.
    for (const QString& line : script.split('\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(' ');
        if (words.size() == 3 && words[0] == "set")
            out.insert(words[1], words[2]);
    }
    return out;
}

} // namespace

class TestSnapshots : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function, so the Italian locale pinned by a Subject does not carry
    // into the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("script");        // the student's edits
        QTest::addColumn<Parameters>("parameters"); // their values, by hand
        // The view expected in the named window after the edits, given as xmin, xmax, ymin, ymax.
        QTest::addColumn<geometry::View>("view");
        QTest::addColumn<QString>("window");
        // The start point the snapshot should hold: one coordinate for the line programs, two for
        // the rest.
        QTest::addColumn<QList<double>>("start");

        using P = Parameters;
        // The edits change a12 and b2, so the remaining parameters are planix's defaults; xmi -4
        // and yma 8 give the view's xmin -4 and ymax 8.
        QTest::newRow("planix")
            << "planix"
            << "set para12 0,25\nset parb2 -1,5\nset xmi -4\nset yma 8\nset xstart 1,5\n"
               "set ystart -2\nset tma 40\nclick next\nclick next"
            << P{{"a11", 0.5}, {"a12", 0.25}, {"a21", 1}, {"a22", 0.6}, {"b1", 0}, {"b2", -1.5}}
            << geometry::View{-4, 10, -10, 8} << "pianoxy" << QList<double>{1.5, -2};
        // para11 3,1 gives both mu1 and mu2 the value 3.1, and para22 -0,2 gives both eps values
        // -0.2; the unset ystart stays at 0.2.
        QTest::newRow("pairex")
            << "pairex"
            << "set para11 3,1\nset para22 -0,2\nset xma 1,2\nset xstart 0,3\nset Transitorio 4\n"
               "click next"
            << P{{"mu1", 3.1}, {"mu2", 3.1}, {"eps1", -0.2}, {"eps2", -0.2}}
            << geometry::View{0, 1.2, 0, 0.9} << "pianoxy" << QList<double>{0.3, 0.2};
        // Each build's a and b as in varek::builds; only a is used, because the script sets b to
        // -1.25 in every row.
        const double varekDefaults[][2] = {{-0.1, -1.7}, {-0.3, -1.5}, {-1.2, -1.475}, {1, -0.59}};
        // Each build's designed view, whose ymin the script's "set ymi -1,25" then overrides.
        const geometry::View varekViews[] = {
            {-2, 2, -2.2, 2}, {-2, 2, -2.5, 2.6}, {-2.1, 1.8, -2.3, 2.6}, {-1.8, 1.2, -1, 1.6}};
        for (int row = 0; row < 4; ++row) {
            geometry::View v = varekViews[row];
            v.ymin = -1.25;
            QTest::newRow(varek::builds[row].title)
                << varek::builds[row].title
                << "set para22 -1,25\nset ymi -1,25\nset ystart 0,5\nset Transitorio 3"
                << P{{"a", varekDefaults[row][0]}, {"b", -1.25}} << v << "pianoxy"
                << QList<double>{0, 0.5};
        }
        // The dialog boxes named datidiagbif.* are checked against the snapshot's boxes, but not
        // compared as typed boxes or read from the panel.
        QTest::newRow("parvola")
            << "parvola"
            << "set para 3,2\nset xstart 0,3\nset effev 2\nset Transitorio 5\nclick next\n"
               "click diagrammbiforcazione\nset datidiagbif.vamin 3,5\n"
               "set datidiagbif.vpuntifinito 200"
            << P{{"a", 3.2}} << geometry::View{0, 1, 0, 1} << "diagscala" << QList<double>{0.3};
        QTest::newRow("slopex") << "slopex"
                                << "set para -0,5\nset xstart 3\nset tmi 5\nset ymi -4\nclick next"
                                << P{{"a", -0.5}} << geometry::View{-10, 10, -4, 10} << "diagscala"
                                << QList<double>{3};
        // The script sets no parameter, so teta is the program's default.
        QTest::newRow("voltaro")
            << "voltaro"
            << "set TextX0 0,7\nset TextY0 -0,2\nset Textxmax 3\nset TextTrans 10\n"
               "set TextRett1X1 0,1\nset TextNITCER 4"
            << P{{"teta", 0.78539}} << geometry::View{-2, 3, -2, 2} << "Grafico"
            << QList<double>{0.7, -0.2};
    }

    void roundTrip()
    {
        QFETCH(QString, program);
        QFETCH(QString, script);
        QFETCH(Parameters, parameters);
        QFETCH(geometry::View, view);
        QFETCH(QString, window);
        QFETCH(QList<double>, start);

        // Qualified because the fetched column named start hides the free function.
        const auto first = ::start(program);
        QVERIFY(first);
        first->session.run(script);
        // No errors means every line of the script ran.
        QCOMPARE(first->session.errors, QString());
        const lab::Snapshot s = first->take();
        QCOMPARE(s.program, program);
        QCOMPARE(s.version, QStringLiteral(PROJECT_VERSION));
        QCOMPARE(s.parameters, parameters);
        QCOMPARE(s.views.value(window), view);
        QCOMPARE(s.start, start);
        // Every box the student set, as it reads now.
        const QMap<QString, QString> set = setBoxes(script);
        // Each box is compared with the text exactly as typed, dialog boxes included, for example
        // "0,25" rather than a number.
        for (auto it = set.begin(); it != set.end(); ++it)
            QCOMPARE(s.boxes.value(it.key()), it.value());

        QString error;
        // Round trip through JSON text; on failure error holds the reason, which is printed.
        const auto read = lab::Snapshot::fromJsonText(s.toJsonText(), &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(*read, s);

        const auto second = ::start(program);
        QCOMPARE(second->apply(*read), QString());
        const lab::Snapshot t = second->take();
        // Only the boxes the student types into are compared, since the shown-only boxes follow
        // steps and the pointer, not the snapshot.
        QCOMPARE(typedBoxes(t), typedBoxes(s));
        QCOMPARE(t.parameters, s.parameters);
        QCOMPARE(t.views, s.views);
        QCOMPARE(t.start, s.start);
        QCOMPARE(t.transient, s.transient);
        QCOMPARE(t.settings, s.settings);
        // Dialog boxes are skipped because the second program's dialog may not be open.
        for (auto it = set.begin(); it != set.end(); ++it)
            if (!it.key().contains('.'))
                QCOMPARE(second->session.shown(it.key()), it.value());
    }

    // The map a snapshot describes steps as the program's own map does, from the start
    // point and from another point, bit for bit.
    void mapOfSnapshot_data()
    {
        QTest::addColumn<QString>("program");
        // Every program and every varek build, nine rows in all.
        for (const char* name : {"planix", "pairex", "varek", "varek1", "varek2", "varek3",
                                 "parvola", "slopex", "voltaro"})
            QTest::newRow(name) << QString(name);
    }
    void mapOfSnapshot()
    {
        QFETCH(QString, program);
        // Left at its defaults, with no script run.
        const auto p = start(program);
        const lab::Snapshot s = p->take();
        QString error;
        const auto map = lab::mapOf(s, &error);
        QVERIFY2(map, qPrintable(error));
        // The start point, then a fixed point off it, whose dimension follows that of the start
        // point.
        for (QList<double> point :
             {s.start, s.start.size() == 1 ? QList<double>{0.37} : QList<double>{0.37, -0.61}}) {
            const QList<double> expected = p->step(point);
            QList<double> got;
            std::visit(
                [&](const auto& m) {
                    // Chosen at compile time for each alternative of the variant, because the
                    // two-dimensional call would not compile for a one-dimensional map.
                    if constexpr (std::decay_t<decltype(m)>::dimension == 1) {
                        got = {maps::step(m, point[0])};
                    } else {
                        const auto q = maps::step(m, maps::Point<double>{point[0], point[1]});
                        got = {q.x, q.y};
                    }
                },
                *map);
            // QList equality compares each double with ==, so any difference in the last bit
            // fails.
            QCOMPARE(got, expected);
        }
    }

    // The first step of the defaults, worked by hand.
    void defaultsStepByHand_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QList<double>>("expected");
        // 0.5·4 − 0.5·9 = −2.5; 1·4 + 0.6·9 = 9.4
        QTest::newRow("planix") << "planix" << QList<double>{-2.5, 9.4};
        // 2.929·0.2·0.8 + 0.357·0.3 = 0.57574; 2.929·0.5·0.5 + 0.357·(−0.3) = 0.62515
        QTest::newRow("pairex") << "pairex" << QList<double>{0.57574, 0.62515};
        // 3.678574·0.1·0.9 = 0.33107166
        QTest::newRow("parvola") << "parvola" << QList<double>{0.33107166};
        // 1.2·0.2 = 0.24
        QTest::newRow("slopex") << "slopex" << QList<double>{0.24};
        // −0.1·0 + 0 = 0; 0·0 − 1.7 = −1.7
        QTest::newRow("varek") << "varek" << QList<double>{0, -1.7};
    }
    // Five programs are worked by hand; a failure prints the computed value to 17 significant
    // digits.
    void defaultsStepByHand()
    {
        QFETCH(QString, program);
        QFETCH(QList<double>, expected);
        const auto p = start(program);
        const lab::Snapshot s = p->take();
        const auto map = lab::mapOf(s);
        QVERIFY(map);
        QList<double> got;
        std::visit(
            [&](const auto& m) {
                if constexpr (std::decay_t<decltype(m)>::dimension == 1) {
                    got = {maps::step(m, s.start[0])};
                } else {
                    const auto q = maps::step(m, maps::Point<double>{s.start[0], s.start[1]});
                    got = {q.x, q.y};
                }
            },
            *map);
        // Checked first so the loop below never indexes past the end of expected.
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            QVERIFY2(std::fabs(got[i] - expected[i]) <= 1e-14,
                     qPrintable(QString::number(got[i], 'g', 17)));
    }

    // A snapshot of another program, or of another build, is refused and changes nothing.
    void otherProgramRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("planix to pairex") << "planix"
                                          << "pairex";
        QTest::newRow("varek to varek1") << "varek"
                                         << "varek1";
        QTest::newRow("parvola to slopex") << "parvola"
                                           << "slopex";
        QTest::newRow("slopex to voltaro") << "slopex"
                                           << "voltaro";
        QTest::newRow("voltaro to varek3") << "voltaro"
                                           << "varek3";
        // An empty from stands for a snapshot naming "planora", a program that start does not
        // know.
        QTest::newRow("unknown to planix") << ""
                                           << "planix";
    }
    void otherProgramRefused()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        lab::Snapshot s;
        if (!from.isEmpty()) {
            // The source's own snapshot, carrying its program name, and for varek rows its build's
            // title.
            s = start(from)->take();
            // Every box of the target named too, so that an apply would show.
            for (const char* box : {"xstart", "ystart", "xmi", "para", "para11", "TextX0"})
                s.boxes.insert(box, "0,125");
        } else {
            s.program = "planora";
        }
        const auto p = start(to);
        const lab::Snapshot before = p->take();
        const QString why = p->apply(s);
        QVERIFY(!why.isEmpty());
        // The refusal names the program it was offered to, not only the source.
        QVERIFY2(why.contains(to), qPrintable(why));
        // Equality of the whole snapshot shows that the refusal changed no box, parameter, view or
        // state.
        QCOMPARE(p->take(), before);
    }

    // A box the snapshot has no text for is written from its number, if it has one, and
    // otherwise left alone.
    void absentBoxes()
    {
        const auto first = start("planix");
        first->session.run("set para12 0,25\nset para21 2\nset xma 6");
        lab::Snapshot s = first->take();
        // With neither text nor number for a12, the box keeps the fresh program's default, -0,5.
        s.boxes.remove("para12");
        s.parameters.remove("a12");
        s.boxes.remove("para21");
        // Text gone but number changed: the box is written from 1.75 in the Italian locale, as
        // "1,75".
        s.parameters["a21"] = 1.75;
        s.boxes.remove("xma");
        // The view's number rewrites the xma box, shown as "7,5".
        s.views["pianoxy"].xmax = 7.5;
        const auto second = start("planix");
        second->session.run("set tma 50");
        // The snapshot has no text for tma, so the 50 typed on the second panel must survive the
        // apply.
        s.boxes.remove("tma");
        QCOMPARE(second->apply(s), QString());
        QCOMPARE(second->session.shown("para12"), QString("-0,5"));
        QCOMPARE(second->session.shown("para21"), QString("1,75"));
        QCOMPARE(second->session.shown("xma"), QString("7,5"));
        QCOMPARE(second->session.shown("tma"), QString("50"));
        const lab::Snapshot t = second->take();
        QCOMPARE(t.parameters.value("a12"), -0.5);
        QCOMPARE(t.parameters.value("a21"), 1.75);
        QCOMPARE(t.views.value("pianoxy").xmax, 7.5);
    }

    // Applied to a fresh panel, the start point and then the transient are typed: the
    // orbit stands where the transient leaves the start point, and the counter counts it.
    void transientFollowsTheStartPoint()
    {
        const auto first = start("slopex");
        // Slope 0.5, start 8 and three transient steps.
        first->session.run("set para 0,5\nset xstart 8\nset Transitorio 3");
        const lab::Snapshot s = first->take();
        const auto second = start("slopex");
        QCOMPARE(second->apply(s), QString());
        QCOMPARE(second->current(), QList<double>{1.0}); // 8 · 0.5³
        // The counter counts exactly the three transient steps.
        QCOMPARE(second->take().steps, qint64(3));
    }

    // parvola's sweep settings go back whether its dialog is closed or open.
    void sweepSettings_data()
    {
        QTest::addColumn<bool>("dialogOpen");
        QTest::newRow("closed") << false;
        QTest::newRow("open") << true;
    }
    void sweepSettings()
    {
        QFETCH(bool, dialogOpen);
        const auto first = start("parvola");
        // The dialog boxes are typed while the dialog is open; the snapshot stores them both as
        // numbers under amax, bx0 and btransitorio and as box text.
        first->session.run("click diagrammbiforcazione\nset datidiagbif.vamax 3,75\n"
                           "set datidiagbif.vxstart 0,4\nset datidiagbif.vtransitorio 250");
        const lab::Snapshot s = first->take();
        QCOMPARE(s.settings.value("amax"), 3.75);
        QCOMPARE(s.settings.value("bx0"), 0.4);
        QCOMPARE(s.settings.value("btransitorio"), 250.0);
        QCOMPARE(s.boxes.value("datidiagbif.vamax"), QString("3,75"));
        const auto second = start("parvola");
        // In the "open" row the second program's dialog is already showing when the snapshot
        // arrives.
        if (dialogOpen)
            second->session.run("click diagrammbiforcazione");
        QCOMPARE(second->apply(s), QString());
        // The settings must match whether or not the dialog was open during the apply.
        QCOMPARE(second->take().settings, s.settings);
        // Opened now, the dialog shows them.
        second->session.run("click diagrammbiforcazione");
        QCOMPARE(second->session.shown("datidiagbif.vamax"), QString("3,75"));
        QCOMPARE(second->session.shown("datidiagbif.vtransitorio"), QString("250"));
    }
};

QTEST_MAIN(TestSnapshots)
#include "tst_snapshots.moc"
