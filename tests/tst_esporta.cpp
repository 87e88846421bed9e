// The menu "Esporta" as a student meets it, every program started as a process and
// driven by a script: a picture exported after one orbit since the Reset, opened in a
// fresh process (`PROGRAM --open FILE --script S`), gives the same boxes and the same
// pixels; the CSV holds the steps the panel showed; a damaged file, a file the suite did
// not write, one of another program, one with a value a box refuses or of a later
// format is refused with an Italian error box and changes nothing, from the command line
// and from "Apri…"; a folder that refuses the write leaves the old file whole; a file
// that exists is replaced only after a question.

#include "headlessrun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

#include <csignal>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QMap<QString, QString> programPaths() { return testsupport::programPaths(PROGRAMS); }

struct Run {
    int status = -1;
    QStringList out; // lines of standard output
    QString err;
};

// The user nobody, for a run that must meet a folder it may not write to.
constexpr uid_t nobody = 65534;

Run run(const QString& program, const QString& script, const QStringList& extra = {},
        const QString& folder = {}, bool asNobody = false,
        const std::function<void()>& inChild = {})
{
    testsupport::Launch launch;
    launch.script = script.toUtf8();
    launch.arguments = extra;
    launch.folder = folder;
    launch.inChild = [asNobody, inChild] {
        if (inChild)
            inChild();
        if (asNobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0))
            ::_exit(99);
    };
    launch.seconds = 120;
    const testsupport::Run r = testsupport::runProgram(programPaths().value(program), launch);
    return {r.status, r.out.split('\n', Qt::SkipEmptyParts), r.err};
}

QStringList matching(const QStringList& lines, const QString& prefix)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.startsWith(prefix))
            out << l;
    return out;
}

QImage pictureOf(const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }

QJsonObject snapshotOf(const QString& path)
{
    return QJsonDocument::fromJson(QImage(path).text("dynlab").toUtf8()).object();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A CSV file's lines after its comments: the header, then the rows.
QStringList csvLines(const QString& path)
{
    QStringList lines;
    for (const QByteArray& line : bytesOf(path).split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            lines << QString::fromUtf8(line);
    return lines;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A copy of a PNG whose snapshot is changed by `change`, the picture kept.
bool retagged(const QString& from, const QString& to,
              const std::function<void(QJsonObject&)>& change)
{
    QImage image(from);
    QJsonObject s = QJsonDocument::fromJson(image.text("dynlab").toUtf8()).object();
    if (s.isEmpty())
        return false;
    change(s);
    image.setText("dynlab", QString::fromUtf8(QJsonDocument(s).toJson()));
    return image.save(to, "PNG");
}

// How each program is set going: its edits and a Reset, then the steps of one orbit,
// each shown on the panel, and a second picture window.
struct Case {
    QString setup;
    int steps;
    bool planeMap;
    QString second; // empty: the program has one picture window
};

QMap<QString, Case> cases()
{
    // Each changes its start point twice before the Reset: the orbit's colour counts the
    // changes, and a reopening that typed the start point once would draw in another.
    const QString varek = "set ystart 0.1\nset ystart 0.2\nclick linea\nclick Reset\n";
    return {
        {"planix",
         {"set xstart 3\nset xstart 5\nset tma 40\nclick puntoxy\nclick Reset\n", 30, true,
          "xvst"}},
        {"pairex",
         {"set para22 -0.2\nset xstart 0.3\nset xstart 0.35\nclick Reset\n", 30, true, "yvst"}},
        {"varek", {varek, 20, true, "xvst"}},
        {"varek1", {varek, 20, true, "yvst"}},
        {"varek2", {varek, 20, true, "xvst"}},
        {"varek3", {varek, 20, true, "yvst"}},
        {"parvola",
         {"set para 3.9\nset effek 2\nset effev 2\nset xstart 0.3\nset xstart 0.2\n"
          "set tma 30\nclick Reset\n",
          40, false, "xvst"}},
        {"slopex",
         {"set para -0.9\nset xstart 4\nset xstart 3\nset Transitorio 2\nclick reset\n", 25, false,
          "xvst"}},
        {"voltaro",
         {"set TextX0 0.7\nset TextTot 500\nset TextTrans 10\nclick Command1\n", 0, true,
          QString()}},
    };
}

QString stepsScript(const Case& c)
{
    QString s;
    for (int i = 0; i < c.steps; ++i)
        s += QStringLiteral("click next\nprint iterazioni\nprint xnew\n") +
             (c.planeMap ? QStringLiteral("print ynew\n") : QString());
    return s;
}

// Exports the picture of the window used last, and of `second` once pressed on.
QString exportsScript(const QString& folder, const QString& tag, const Case& c)
{
    QString s = QStringLiteral("answer %1/%2.png\nclick esportapng\n").arg(folder, tag);
    if (!c.second.isEmpty())
        s += QStringLiteral("press %1 2 0 0\nanswer %2/%3-2.png\nclick esportapng\n")
                 .arg(c.second, folder, tag);
    return s;
}

// What the student reads on a panel, the same on every program: a few boxes.
QString printScript(const QString& program)
{
    if (program == "voltaro")
        return "print TextX0\nprint TextTot\nprint TextTrans\nprint Textxmin\n";
    if (program == "slopex" || program == "parvola")
        return "print iterazioni\nprint xold\nprint xnew\nprint xstart\nprint para\n";
    return "print iterazioni\nprint xold\nprint yold\nprint xnew\nprint ynew\nprint xstart\n";
}

// A number as the panel shows it (15 significant digits) is the CSV's, rounded so.
bool shownAs(const QString& panel, const QString& csv)
{
    bool a = false, b = false;
    const double shown = panel.toDouble(&a);
    const double exact = csv.toDouble(&b);
    return a && b && QString::number(exact, 'g', 15).toDouble() == shown;
}

} // namespace

class TestEsporta : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(programPaths().size() >= 9); }

    // Export after one orbit since the Reset, open in a fresh process: the same boxes,
    // the same snapshot, the same pixels in every window exported; from the PNG, the SVG
    // and the CSV alike.
    void reopens_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("format");
        for (const QString& program : cases().keys())
            QTest::addRow("%s png", qPrintable(program)) << program << "png";
        QTest::newRow("planix svg") << "planix"
                                    << "svg";
        QTest::newRow("planix csv") << "planix"
                                    << "csv";
        QTest::newRow("parvola csv") << "parvola"
                                     << "csv";
        QTest::newRow("voltaro svg") << "voltaro"
                                     << "svg";
    }
    void reopens()
    {
        QFETCH(QString, program);
        QFETCH(QString, format);
        const Case c = cases().value(program);
        QTemporaryDir dir;
        const QString d = dir.path();

        const QString print = printScript(program);
        const int n = int(print.count('\n'));
        const Run a = run(program, c.setup + stepsScript(c) + exportsScript(d, "a", c) +
                                       QStringLiteral("answer %1/a.svg\nclick esportasvg\n"
                                                      "answer %1/a.csv\nclick esportacsv\n")
                                           .arg(d) +
                                       print);
        QCOMPARE(a.status, 0);
        QVERIFY2(matching(a.out, "error:").isEmpty(), qPrintable(a.out.join('\n')));
        const QString file = QStringLiteral("%1/a.%2").arg(d, format);
        QVERIFY(QFile::exists(file));

        // Opened before the script's first command: the panel shows at once what the
        // first process left on it.
        const Run b = run(program, print + exportsScript(d, "b", c), {"--open", file});
        QCOMPARE(b.status, 0);
        QVERIFY2(matching(b.out, "error:").isEmpty(), qPrintable(b.out.join('\n')));
        QCOMPARE(b.out.mid(0, n), a.out.mid(a.out.size() - n));

        QCOMPARE(snapshotOf(d + "/b.png"), snapshotOf(d + "/a.png"));
        const QImage first = pictureOf(d + "/a.png"), again = pictureOf(d + "/b.png");
        QVERIFY(!first.isNull());
        QCOMPARE(again, first);
        if (!c.second.isEmpty()) {
            const QImage second = pictureOf(d + "/a-2.png");
            QVERIFY(!second.isNull());
            QVERIFY(second.size() != first.size() || second != first);
            QCOMPARE(pictureOf(d + "/b-2.png"), second);
        }
    }

    // A file of the first layout of the snapshot, which had no exploring windows' views,
    // still opens, as it was made.
    void firstLayoutOpens()
    {
        const Case c = cases().value("parvola");
        QTemporaryDir dir;
        const QString d = dir.path();
        QCOMPARE(run("parvola", c.setup + stepsScript(c) +
                                    QStringLiteral("answer %1/a.png\nclick esportapng\n").arg(d))
                     .status,
                 0);
        QVERIFY(snapshotOf(d + "/a.png").contains("storie"));
        QVERIFY(retagged(d + "/a.png", d + "/old.png", [](QJsonObject& s) {
            s["formato"] = 1;
            s.remove("storie");
        }));
        const Run b = run("parvola", QStringLiteral("answer %1/b.png\nclick esportapng\n").arg(d),
                          {"--open", d + "/old.png"});
        QCOMPARE(b.status, 0);
        QVERIFY2(matching(b.out, "error:").isEmpty(), qPrintable(b.out.join('\n')));
        QCOMPARE(pictureOf(d + "/b.png"), pictureOf(d + "/a.png"));
    }

    // The CSV of the orbit holds, after its start, a row for every step as the panel
    // showed it: the counter, the new point.
    void csvRowsAreThePanelsSteps_data()
    {
        QTest::addColumn<QString>("program");
        for (const QString& program : cases().keys())
            if (cases().value(program).steps > 0)
                QTest::newRow(qPrintable(program)) << program;
    }
    void csvRowsAreThePanelsSteps()
    {
        QFETCH(QString, program);
        const Case c = cases().value(program);
        QTemporaryDir dir;
        const Run a =
            run(program, c.setup + stepsScript(c) +
                             QStringLiteral("answer %1/o.csv\nclick esportacsv\n").arg(dir.path()));
        QCOMPARE(a.status, 0);
        const QStringList rows = csvLines(dir.path() + "/o.csv");
        QCOMPARE(rows.value(0), c.planeMap ? "passo,x,y" : "passo,x");
        QCOMPARE(rows.size(), 1 + 1 + c.steps); // the header, the start, the steps
        const QStringList counters = matching(a.out, "iterazioni: ");
        const QStringList xs = matching(a.out, "xnew: ");
        const QStringList ys = matching(a.out, "ynew: ");
        QCOMPARE(counters.size(), c.steps);
        for (int i = 0; i < c.steps; ++i) {
            const QStringList fields = rows[2 + i].split(',');
            QCOMPARE(fields.size(), c.planeMap ? 3 : 2);
            QCOMPARE(fields[0], counters[i].mid(12));
            QVERIFY2(shownAs(xs[i].mid(6), fields[1]), qPrintable(xs[i] + " | " + rows[2 + i]));
            if (c.planeMap)
                QVERIFY2(shownAs(ys[i].mid(6), fields[2]), qPrintable(ys[i] + " | " + rows[2 + i]));
        }
        // The start: where the first step's old point was.
        const QStringList start = rows[1].split(',');
        QCOMPARE(start[0].toInt() + 1, counters[0].mid(12).toInt());
    }

    // An exploring window used last: its picture exported as shown, opened in a fresh
    // process on the same view with the same way back and forth, and the same picture.
    void exploringReopens_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("walk"); // ends one step back from its last view
        QTest::newRow("bifurcations") << "parvola"
                                      << "esplorabif"
                                      << "wheel esplorabif 3.2 0.5 3\nwait\n"
                                         "wheel esplorabif 3.3 0.5 2\nwait\n";
        QTest::newRow("basin") << "pairex"
                               << "esplorabacino"
                               << "wheel esplorabacino 0.4 0.5 2\nwait\n"
                                  "wheel esplorabacino 0.45 0.5 2\nwait\n";
        QTest::newRow("portrait")
            << "planix"
            << "ritratto"
            << "wheel ritratto 1 1 2\nwait\nwheel ritratto 0.5 0.5 -3\nwait\n";
    }
    void exploringReopens()
    {
        QFETCH(QString, program);
        QFETCH(QString, window);
        QFETCH(QString, walk);
        QTemporaryDir dir;
        const QString d = dir.path();
        QString view;
        for (const char* end : {"vistaxmin", "vistaxmax", "vistaymin", "vistaymax"})
            view += QStringLiteral("print %1.%2\n").arg(window, end);
        const QString back = QStringLiteral("click %1.indietro\nwait\n").arg(window);
        const QString forward = QStringLiteral("click %1.avanti\nwait\n").arg(window);
        // The width asked for: as shown.
        const QString exportPng = QStringLiteral("answer %1/%2.png\naccept\nclick esportapng\n");

        const Run a = run(program, QStringLiteral("click %1\nwait\n").arg(window) + walk + view +
                                       back + view + exportPng.arg(d, "a"));
        QCOMPARE(a.status, 0);
        QVERIFY2(matching(a.out, "error:").isEmpty(), qPrintable(a.out.join('\n')));
        const QStringList last = a.out.mid(0, 4), shown = a.out.mid(4, 4);
        QVERIFY(last != shown);
        QCOMPARE(a.out.value(9), QStringLiteral("inputbox: Larghezza dell'immagine in pixel, "
                                                "da %1 a 4000 | %1")
                                     .arg(pictureOf(d + "/a.png").width()));

        const Run b = run(program, "wait\n" + view + exportPng.arg(d, "b") + forward + view,
                          {"--open", d + "/a.png"});
        QCOMPARE(b.status, 0);
        QVERIFY2(matching(b.out, "error:").isEmpty(), qPrintable(b.out.join('\n')));
        QCOMPARE(b.out.mid(0, 4), shown);
        QCOMPARE(b.out.mid(b.out.size() - 4), last);
        QCOMPARE(pictureOf(d + "/b.png"), pictureOf(d + "/a.png"));
    }

    // An exploring window's picture at a larger width is computed afresh, one point a
    // pixel: not the shown picture scaled, whose every dot would be a block of pixels.
    void exploringLarger()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        const Run a =
            run("parvola", QStringLiteral("click ritratto\nwait\n"
                                          "answer %1/small.png\naccept\nclick esportapng\n"
                                          "answer %1/big.png\nanswer 1600\nclick esportapng\n"
                                          "answer %1/wide.png\nanswer 5000\nclick esportapng\n")
                               .arg(d));
        QCOMPARE(a.status, 0);
        const QImage small = pictureOf(d + "/small.png"), big = pictureOf(d + "/big.png");
        QCOMPARE(big.width(), 1600);
        QCOMPARE(big.height(), int(std::lround(small.height() * 1600.0 / small.width())));
        // The orbit's dots, black, each one pixel: seldom four of them in a square. A
        // picture scaled up makes a square of pixels of every dot.
        const auto squares = [](const QImage& image) {
            const QRgb black = qRgb(0, 0, 0);
            int dots = 0, blocks = 0;
            for (int y = 0; y + 1 < image.height(); ++y)
                for (int x = 0; x + 1 < image.width(); ++x)
                    if (image.pixel(x, y) == black) {
                        ++dots;
                        blocks += image.pixel(x + 1, y) == black &&
                                  image.pixel(x, y + 1) == black &&
                                  image.pixel(x + 1, y + 1) == black;
                    }
            return std::pair{dots, blocks};
        };
        const auto [dots, blocks] = squares(big);
        const auto [scaledDots, scaledBlocks] = squares(small.scaled(big.size()));
        QVERIFY2(dots > 1000 && blocks * 10 < dots,
                 qPrintable(QString("%1 %2").arg(dots).arg(blocks)));
        QVERIFY(scaledBlocks * 3 > scaledDots);
        // Wider than the widest: refused, nothing written.
        QCOMPARE(matching(a.out, "error:"),
                 QStringList{"error: Chiamata di routine o argomento non valido: larghezza da " +
                             QString::number(small.width()) + " a 4000 pixel"});
        QVERIFY(!QFile::exists(d + "/wide.png"));
    }

    // The data of the exploring windows: the bifurcation diagram's points column by
    // column (after the transient, at a parameter where the orbit settles on the fixed
    // point 1 - 1/a, every point is on it), the basin's escape steps point by point, as
    // this test computes them.
    void exploringData()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        const Run bif = run("parvola", QStringLiteral("click esplorabif\nwait\n"
                                                      "set esplorabif.vistaxmin 2.8\n"
                                                      "set esplorabif.vistaxmax 2.9\nwait\n"
                                                      "answer %1/bif.csv\nclick esportacsv\n")
                                           .arg(d));
        QCOMPARE(bif.status, 0);
        QStringList rows = csvLines(d + "/bif.csv");
        QCOMPARE(rows.value(0), QString("a,valore"));
        QMap<double, int> columns;
        for (qsizetype i = 1; i < rows.size(); ++i) {
            const double a = rows[i].section(',', 0, 0).toDouble();
            const double x = rows[i].section(',', 1, 1).toDouble();
            QVERIFY2(a > 2.8 && a < 2.9, qPrintable(rows[i]));
            QVERIFY2(std::fabs(x - (1 - 1 / a)) < 1e-6, qPrintable(rows[i]));
            ++columns[a];
        }
        QVERIFY(columns.size() > 100);
        for (int n : columns)
            QCOMPARE(n, 1000); // the points drawn after the transient, each column
        // The columns at the pixels' centres: equally spaced, half a spacing in.
        const double step = 0.1 / columns.size();
        QVERIFY(std::fabs(columns.firstKey() - (2.8 + step / 2)) < 1e-12);

        const Run basin = run("pairex", QStringLiteral("click esplorabacino\nwait\n"
                                                       "set esplorabacino.vistaxmin -0.5\n"
                                                       "set esplorabacino.vistaxmax 1.5\n"
                                                       "set esplorabacino.vistaymin -0.5\n"
                                                       "set esplorabacino.vistaymax 1.5\nwait\n"
                                                       "answer %1/basin.csv\nclick esportacsv\n")
                                            .arg(d));
        QCOMPARE(basin.status, 0);
        rows = csvLines(d + "/basin.csv");
        QCOMPARE(rows.value(0), QString("x,y,passo"));
        QVERIFY(rows.size() > 10000);
        // pairex's defaults, the test made on the new point, as its classic scan does.
        const double mu = 2.929, eps = 0.357;
        int escaped = 0;
        for (qsizetype i = 1; i < rows.size(); i += 101) {
            double x = rows[i].section(',', 0, 0).toDouble(),
                   y = rows[i].section(',', 1, 1).toDouble();
            int expected = 0;
            for (int k = 1; k <= 30; ++k) {
                const double nx = ((y * mu) * (1.0 - y)) + ((x - y) * eps);
                const double ny = ((x * mu) * (1.0 - x)) + ((y - x) * eps);
                x = nx;
                y = ny;
                if (std::fabs(x) + std::fabs(y) > 100.0) {
                    expected = k;
                    break;
                }
            }
            escaped += expected > 0;
            QCOMPARE(rows[i].section(',', 2, 2).toInt(), expected);
        }
        QVERIFY(escaped > 10);
    }

    // The bifurcation diagram as a vector drawing: where its orbits settle, a dot a shape
    // (here the fixed point 1 - 1/a, one dot a column); over a chaotic band, more dots
    // than a vector file carries sensibly, an embedded picture. The basin, a grid of
    // colours, is always a picture.
    void exploringSvg_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("shapes");
        QTest::newRow("settled") << "parvola"
                                 << "esplorabif"
                                 << "2.8 2.9" << true;
        QTest::newRow("chaotic") << "parvola"
                                 << "esplorabif"
                                 << "3.9 4" << false;
        QTest::newRow("basin") << "pairex"
                               << "esplorabacino"
                               << "" << false;
    }
    void exploringSvg()
    {
        QFETCH(QString, program);
        QFETCH(QString, window);
        QFETCH(QString, view);
        QFETCH(bool, shapes);
        QTemporaryDir dir;
        QString script = QStringLiteral("click %1\nwait\n").arg(window);
        if (!view.isEmpty())
            script += QStringLiteral("set %1.vistaxmin %2\nset %1.vistaxmax %3\nwait\n")
                          .arg(window, view.section(' ', 0, 0), view.section(' ', 1, 1));
        const Run a =
            run(program,
                script + QStringLiteral("answer %1/a.svg\nclick esportasvg\n").arg(dir.path()));
        QCOMPARE(a.status, 0);
        QVERIFY2(matching(a.out, "error:").isEmpty(), qPrintable(a.out.join('\n')));
        const QByteArray svg = bytesOf(dir.path() + "/a.svg");
        QVERIFY(svg.contains("<metadata id=\"dynlab\">"));
        QCOMPARE(svg.contains("<image"), !shapes);
        if (shapes)
            QVERIFY2(svg.count("<rect") > 100, qPrintable(QString::number(svg.count("<rect"))));
    }

    // Files refused, from the command line and from "Apri…": an Italian error box that
    // says why, and the program as it was: the same boxes and picture as without the file.
    void refused_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("made");  // how the file is made
        QTest::addColumn<QString>("error"); // what the error box says, in part
        QTest::newRow("damaged: cut short, its snapshot still readable") << "planix"
                                                                         << "cut"
                                                                         << "è danneggiato";
        QTest::newRow("a PNG the suite did not write") << "planix"
                                                       << "foreign"
                                                       << "non è un file esportato";
        QTest::newRow("a file of another program") << "planix"
                                                   << "pairex"
                                                   << "è un file di pairex, non di planix";
        QTest::newRow("another build") << "varek1"
                                       << "varek2"
                                       << "è un file di varek2, non di varek1";
        QTest::newRow("a transient the box refuses")
            << "planix"
            << "Transitorio=99999"
            << "la casella «Transitorio» rifiuta «99999» (Overflow)";
        QTest::newRow("an order the box refuses")
            << "parvola"
            << "effek=-32768"
            << "la casella «effek» rifiuta «-32768» (Overflow)";
        QTest::newRow("a number beyond the doubles")
            << "slopex"
            << "para=1e400"
            << "la casella «para» rifiuta «1e400» (Overflow)";
        QTest::newRow("a coordinate the lab cannot read") << "voltaro"
                                                          << "TextX0=uno"
                                                          << "la casella «TextX0» rifiuta «uno»";
        QTest::newRow("ranges that cannot be drawn")
            << "pairex"
            << "xma=0"
            << "gli estremi dei grafici non si possono disegnare";
        QTest::newRow("a later format") << "planix"
                                        << "formato=99"
                                        << "formato 99 più recente";
        QTest::newRow("an empty file") << "planix"
                                       << "empty"
                                       << "non è un file esportato";
        QTest::newRow("a folder") << "planix"
                                  << "folder"
                                  << "non è un file";
        QTest::newRow("no such file") << "planix"
                                      << "missing"
                                      << "il file non esiste";
    }
    void refused()
    {
        QFETCH(QString, program);
        QFETCH(QString, made);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString d = dir.path();
        const QString good = d + "/buono.png";
        const QString from = made == "pairex" || made == "varek2" ? made : program;
        const Case c = cases().value(from);
        QCOMPARE(run(from, c.setup + stepsScript(c) +
                               QStringLiteral("answer %1\nclick esportapng\n").arg(good))
                     .status,
                 0);
        QVERIFY(QFile::exists(good));

        QString file = d + "/file.png";
        if (made == "cut") {
            const QByteArray bytes = bytesOf(good);
            QVERIFY(writeBytes(file, bytes.left(bytes.size() * 7 / 10)));
            QVERIFY(!QImageReader(file).text("dynlab").isEmpty()); // the text still reads
        } else if (made == "foreign") {
            // The same pixels, drawn afresh: no text of the suite's.
            const QImage own = pictureOf(good);
            QImage plain(own.size(), QImage::Format_RGB32);
            QPainter(&plain).drawImage(0, 0, own);
            QVERIFY(plain.textKeys().isEmpty());
            QVERIFY(plain.save(file, "PNG"));
        } else if (made == "empty") {
            QVERIFY(writeBytes(file, QByteArray()));
        } else if (made == "folder") {
            file = d;
        } else if (made == "missing") {
            file = d + "/nessuno.png";
        } else if (made == "pairex" || made == "varek2") {
            file = good;
        } else {
            const QString key = made.section('=', 0, 0), value = made.section('=', 1);
            QVERIFY(retagged(good, file, [&](QJsonObject& s) {
                if (key == "formato") {
                    s["formato"] = value.toInt();
                    return;
                }
                QJsonObject boxes = s["caselle"].toObject();
                boxes[key] = value;
                s["caselle"] = boxes;
            }));
        }

        const QString show =
            printScript(program) + QStringLiteral("answer %1/%2.png\nclick esportapng\n");
        const Run plain = run(program, show.arg(d, "plain"));
        QCOMPARE(plain.status, 0);
        // On the command line: the error box, then the program goes on with its defaults.
        const Run opened = run(program, show.arg(d, "opened"), {"--open", file});
        QCOMPARE(opened.status, 0);
        const QString name =
            made == "folder" ? QFileInfo(d).fileName() : QFileInfo(file).fileName();
        QCOMPARE(opened.out.value(0), QStringLiteral("error: Impossibile aprire «%1»: ").arg(name) +
                                          opened.out.value(0).section(QStringLiteral("»: "), 1));
        QVERIFY2(opened.out.value(0).contains(error), qPrintable(opened.out.value(0)));
        QCOMPARE(opened.out.mid(1), plain.out);
        QCOMPARE(pictureOf(d + "/opened.png"), pictureOf(d + "/plain.png"));

        // From "Apri…", after some steps: nothing of them changes.
        const QString steps = "click next\nclick next\n";
        const Run menu =
            run(program, (program == "voltaro" ? QString() : steps) + printScript(program) +
                             QStringLiteral("answer %1\nclick apri\n").arg(file) +
                             printScript(program));
        QCOMPARE(menu.status, 0);
        const int n = int(printScript(program).count('\n'));
        QCOMPARE(menu.out.size(), 2 * n + 2);
        QCOMPARE(menu.out[n], QStringLiteral("filedialog: Apri | "));
        QVERIFY2(menu.out[n + 1].contains(error), qPrintable(menu.out[n + 1]));
        QCOMPARE(menu.out.mid(n + 2), menu.out.mid(0, n));
    }

    // A folder that refuses the write: the runtime's error box, and the old file whole,
    // with no temporary file left beside it.
    void readOnlyFolder()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("sola-lettura");
        QVERIFY(QDir().mkdir(folder));
        const QString old = folder + "/planix-1.png";
        QVERIFY(writeBytes(old, "il file di prima"));
        const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(folder, readOnly));
        QVERIFY(QFile::setPermissions(dir.path(), readOnly | QFile::WriteOwner));
        // Root writes anywhere: it tries as the user nobody.
        const Run r = run("planix",
                          QStringLiteral("click next\nanswer %1\naccept\nclick esportapng\n"
                                         "answer %1\naccept\nclick esportacsv\n"
                                         "print iterazioni\n")
                              .arg(old),
                          {}, {}, ::geteuid() == 0);
        QVERIFY(QFile::setPermissions(folder, readOnly | QFile::WriteOwner));
        QCOMPARE(r.status, 0);
        const QStringList errors = matching(r.out, "error: ");
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors[0].startsWith(
                     QStringLiteral("error: Impossibile scrivere il file: «%1»: ").arg(old)),
                 qPrintable(errors[0]));
        QVERIFY2(errors[1].contains(folder + "/planix-1.png.csv"), qPrintable(errors[1]));
        QCOMPARE(bytesOf(old), QByteArray("il file di prima"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"planix-1.png"});
        // The program goes on.
        QCOMPARE(r.out.last(), QStringLiteral("iterazioni: 1"));
    }

    // Every program proposes short, plain names: its own name and a counter.
    void proposedNames_data()
    {
        QTest::addColumn<QString>("program");
        for (const QString& p : programPaths().keys())
            QTest::newRow(qPrintable(p)) << p;
    }
    void proposedNames()
    {
        QFETCH(QString, program);
        QTemporaryDir dir;
        const Run r =
            run(program, "cancel\nclick esportapng\ncancel\nclick esportacsv\n", {}, dir.path());
        QCOMPARE(r.status, 0);
        QCOMPARE(matching(r.out, "filedialog: "),
                 (QStringList{"filedialog: Esporta immagine PNG | " + program + "-1.png",
                              "filedialog: Esporta dati CSV | " + program + "-1.csv"}));
    }

    // A file that exists is replaced only after the question; names are proposed from
    // the program and a counter, past the files already there, and take the format's
    // extension.
    void namesAndQuestion()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        QVERIFY(writeBytes(d + "/slopex-1.png", "di prima"));
        const Run r = run("slopex",
                          "accept\nclick esportapng\n"                       // slopex-2.png
                          "accept\nclick esportacsv\n"                       // slopex-1.csv
                          "answer figura\nclick esportasvg\n"                // figura.svg
                          "answer slopex-1.png\ncancel\nclick esportapng\n"  // kept
                          "answer slopex-1\nanswer no\nclick esportapng\n"   // kept
                          "answer slopex-1.png\naccept\nclick esportapng\n", // replaced
                          {}, d);
        QCOMPARE(r.status, 0);
        const QString question = "question: Il file «slopex-1.png» esiste già. Sostituirlo?";
        // Once a file is written, the names are proposed in its folder.
        const QString png = "filedialog: Esporta immagine PNG | " + d + "/slopex-3.png";
        QCOMPARE(r.out, (QStringList{"filedialog: Esporta immagine PNG | slopex-2.png",
                                     "filedialog: Esporta dati CSV | " + d + "/slopex-1.csv",
                                     "filedialog: Esporta immagine SVG | " + d + "/slopex-1.svg",
                                     png, question, png, question, png, question}));
        QVERIFY(!pictureOf(d + "/slopex-2.png").isNull());
        QVERIFY(bytesOf(d + "/slopex-1.csv").startsWith("# slopex "));
        QVERIFY(bytesOf(d + "/figura.svg").contains("<metadata id=\"dynlab\">"));
        QVERIFY(!pictureOf(d + "/slopex-1.png").isNull());
        QCOMPARE(QDir(d).entryList(QDir::Files).size(), 4);
    }

    // A write that fails part way, here at a file-size limit of the process as at a full
    // disk: the error box says why, in Italian, and the file that was there stays byte for
    // byte, with no temporary file beside it. Each file would be larger than the limit.
    // The limit's signal, at its default, would end the program: it fails as a write.
    void failedWriteKeepsOldFile_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("signalIgnored");
        QTest::newRow("png") << "esportapng"
                             << "png" << true;
        QTest::newRow("svg") << "esportasvg"
                             << "svg" << true;
        QTest::newRow("csv") << "esportacsv"
                             << "csv" << true;
        QTest::newRow("csv, the limit's signal at its default") << "esportacsv"
                                                                << "csv" << false;
    }
    void failedWriteKeepsOldFile()
    {
        QFETCH(QString, entry);
        QFETCH(QString, extension);
        QFETCH(bool, signalIgnored);
        constexpr rlim_t limit = 512;
        QTemporaryDir dir;
        const QString d = dir.path();
        const QString old = QStringLiteral("%1/vecchio.%2").arg(d, extension);
        QByteArray before;
        for (int i = 0; i < 200; ++i)
            before += "il file di prima, riga " + QByteArray::number(i) + '\n';
        QVERIFY(writeBytes(old, before));
        const QString script = QStringLiteral("click next\nanswer %1\naccept\nclick %2\n"
                                              "print iterazioni\n");

        const Run whole = run("planix", script.arg(d + "/intero." + extension, entry));
        QCOMPARE(whole.status, 0);
        QVERIFY(QFileInfo(d + "/intero." + extension).size() > qint64(limit));
        QVERIFY(QFile::remove(d + "/intero." + extension));

        const Run r = run("planix", script.arg(old, entry), {}, {}, false, [signalIgnored] {
            const rlimit fileSize{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
            if (signalIgnored)
                std::signal(SIGXFSZ, SIG_IGN);
        });
        QCOMPARE(r.status, 0);
        QCOMPARE(
            matching(r.out, "error: "),
            QStringList{QStringLiteral("error: Impossibile scrivere il file: «%1»: file troppo "
                                       "grande: supera il limite di dimensione dei file")
                            .arg(old)});
        QCOMPARE(r.out.last(), QStringLiteral("iterazioni: 1")); // the program goes on
        QCOMPARE(bytesOf(old), before);
        QCOMPARE(QDir(d).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(old).fileName()});
    }

    // Why a file does not open, in Italian, from the command line and from "Apri…".
    void openReasons_data()
    {
        QTest::addColumn<QString>("made");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a program not of the suite")
            << "programma=nonesiste"
            << "non è un file di un programma del laboratorio (programma «nonesiste»)";
        QTest::newRow("a loop of symbolic links") << "loop"
                                                  << "troppi collegamenti simbolici";
        QTest::newRow("a compressed snapshot past the picture reader's limit")
            << "huge"
            << "il file è troppo grande: il testo della sua istantanea supera quanto il "
               "lettore di immagini accetta";
        QTest::newRow("a name of 300 characters") << "long"
                                                  << "il nome del file è troppo lungo";
        QTest::newRow("a file that may not be read") << "unreadable"
                                                     << "permesso negato";
    }
    void openReasons()
    {
        QFETCH(QString, made);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString d = dir.path();
        const QString good = d + "/buono.png";
        QCOMPARE(
            run("planix", QStringLiteral("click next\nanswer %1\nclick esportapng\n").arg(good))
                .status,
            0);
        QString file = d + "/file.png";
        bool asNobody = false;
        if (made == "programma=nonesiste") {
            QVERIFY(retagged(good, file, [](QJsonObject& s) { s["programma"] = "nonesiste"; }));
        } else if (made == "loop") {
            QVERIFY(QFile::link(d + "/altro.png", file));
            QVERIFY(QFile::link(file, d + "/altro.png"));
        } else if (made == "huge") {
            // Nine million characters in a box: a text the reader's limit leaves out.
            QVERIFY(retagged(good, file, [](QJsonObject& s) {
                QJsonObject boxes = s["caselle"].toObject();
                boxes["xstart"] = QString(9000000, QLatin1Char('1'));
                s["caselle"] = boxes;
            }));
            QVERIFY(QFileInfo(file).size() < 1000000);
        } else if (made == "long") {
            file = d + "/" + QString(300, QLatin1Char('a')) + ".png";
        } else if (made == "unreadable") {
            QVERIFY(QFile::copy(good, file));
            QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
            // Root reads anything: it tries as the user nobody, through a folder it may
            // enter.
            asNobody = ::geteuid() == 0;
            QVERIFY(QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ExeOwner | QFile::ExeOther));
        }
        const QString box = QStringLiteral("error: Impossibile aprire «%1»: %2")
                                .arg(QFileInfo(file).fileName(), reason);
        const Run opened = run("planix", QString(), {"--open", file}, {}, asNobody);
        QCOMPARE(opened.status, 0);
        QCOMPARE(opened.out, QStringList{box});
        const Run menu =
            run("planix", QStringLiteral("answer %1\nclick apri\n").arg(file), {}, {}, asNobody);
        QCOMPARE(menu.status, 0);
        QCOMPARE(menu.out, (QStringList{"filedialog: Apri | ", box}));
    }

    // Why a file is not written, in Italian; nothing is left in the folder.
    void writeReasons_data()
    {
        QTest::addColumn<QString>("name"); // within the test's folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("a name of 300 characters") << QString(300, QLatin1Char('a')) + ".csv"
                                                  << "il nome del file è troppo lungo";
        QTest::newRow("a folder that is not there") << "nessuna/dati.csv"
                                                    << "la cartella non esiste";
        QTest::newRow("a loop of symbolic links") << "giro.csv"
                                                  << "troppi collegamenti simbolici";
        QTest::newRow("a folder that may not be written") << "chiusa/dati.csv"
                                                          << "permesso negato";
    }
    void writeReasons()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString d = dir.path();
        QVERIFY(QFile::link(d + "/anello.csv", d + "/giro.csv"));
        QVERIFY(QFile::link(d + "/giro.csv", d + "/anello.csv"));
        QVERIFY(QDir(d).mkdir("chiusa"));
        const QFile::Permissions enter = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                         QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(d + "/chiusa", enter));
        QVERIFY(QFile::setPermissions(d, enter | QFile::WriteOwner));
        const QStringList before =
            QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        const QString path = d + "/" + name;
        // Root writes anywhere: it tries as the user nobody.
        const Run r = run("planix",
                          QStringLiteral("click next\nanswer %1\nclick esportacsv\n"
                                         "print iterazioni\n")
                              .arg(path),
                          {}, {}, ::geteuid() == 0);
        QVERIFY(QFile::setPermissions(d + "/chiusa", enter | QFile::WriteOwner));
        QCOMPARE(r.status, 0);
        QCOMPARE(
            matching(r.out, "error: "),
            QStringList{
                QStringLiteral("error: Impossibile scrivere il file: «%1»: %2").arg(path, reason)});
        QCOMPARE(r.out.last(), QStringLiteral("iterazioni: 1"));
        QCOMPARE(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
        QVERIFY(
            QDir(d + "/chiusa")
                .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }

    // A headless run prints on its standard error only what the program reports: none of
    // Qt's notes about the platform or the environment (here without a runtime folder).
    void quietHeadless_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("err");
        for (const QString& program : programPaths().keys())
            QTest::newRow(qPrintable(program)) << program << QString() << QString();
        QTest::newRow("parvola, an exploring window opened") << "parvola"
                                                             << "click esplorabif\nwait\n"
                                                             << QString();
        QTest::newRow("pairex, an exploring window opened") << "pairex"
                                                            << "click esplorabacino\nwait\n"
                                                            << QString();
        QTest::newRow("a script's fault, reported") << "planix"
                                                    << "print iterazioni\nnessuno\n"
                                                    << "script line 2: unknown command nessuno\n";
    }
    void quietHeadless()
    {
        QFETCH(QString, program);
        QFETCH(QString, script);
        QFETCH(QString, err);
        const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        const Run r = run(program, script);
        if (!runtimeFolder.isEmpty())
            qputenv("XDG_RUNTIME_DIR", runtimeFolder);
        QCOMPARE(r.status, err.isEmpty() ? 0 : 2);
        QCOMPARE(r.err, err);
    }

    // A file that asks more than the program takes back, or lacks what its layout
    // writes, is refused before anything changes, from the command line and from
    // "Apri…": the error box says which field and why.
    void hostileRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value"); // undefined: the field taken out
        QTest::addColumn<QString>("error");
        const QString steps = "il campo «passi» vale «%1»: deve essere un intero da 0 a 2147483647";
        QTest::newRow("passi -5") << "passi" << QJsonValue("-5") << steps.arg("-5");
        QTest::newRow("passi 10^12")
            << "passi" << QJsonValue("1000000000000") << steps.arg("1000000000000");
        QTest::newRow("passi 2^31")
            << "passi" << QJsonValue("2147483648") << steps.arg("2147483648");
        QTest::newRow("passi beyond the record, with no record")
            << "passi" << QJsonValue("1200000")
            << "il campo «passi» vale «1200000»: senza il campo «registro» si rifanno al più "
               "1000000 passi";
        for (const char* field : {"caselle", "passi", "parametri"})
            QTest::addRow("without %s", field)
                << field << QJsonValue(QJsonValue::Undefined)
                << QStringLiteral("manca il campo «%1», che il formato 3 richiede").arg(field);
        QJsonArray views;
        for (int i = 0; i <= 1000; ++i)
            views.append(QJsonObject{{"xmin", -10 - i}, {"xmax", 10}, {"ymin", -10}, {"ymax", 10}});
        QTest::newRow("a history of 1001 views")
            << "storie"
            << QJsonValue(QJsonObject{{"ritratto", QJsonObject{{"viste", views}, {"attuale", 0}}}})
            << "la storia delle viste «ritratto» ha 1001 viste: una finestra ne tiene al più 1000";
        const QJsonObject wide{{"xmin", -10}, {"xmax", 10}, {"ymin", -10}, {"ymax", 10}};
        const QJsonObject reversed{{"xmin", 1}, {"xmax", 0}, {"ymin", -10}, {"ymax", 10}};
        const QJsonObject narrow{
            {"xmin", 1}, {"xmax", 1.0000000000000002}, {"ymin", 0}, {"ymax", 1}};
        QTest::newRow("a history view that cannot be drawn")
            << "storie"
            << QJsonValue(
                   QJsonObject{{"ritratto", QJsonObject{{"viste", QJsonArray{wide, reversed}},
                                                        {"attuale", 0}}}})
            << "la vista 1 della storia «ritratto» non si può disegnare: gli estremi devono "
               "essere finiti, xmin minore di xmax e ymin di ymax";
        QTest::newRow("a history view too narrow to draw")
            << "storie"
            << QJsonValue(QJsonObject{
                   {"ritratto", QJsonObject{{"viste", QJsonArray{wide, narrow}}, {"attuale", 1}}}})
            << "la vista 1 della storia «ritratto» non si può disegnare: è troppo stretta";
        const QString format = "il campo «formato» vale «%1»: deve essere un intero da 1 a 3";
        QTest::newRow("formato 0") << "formato" << QJsonValue(0) << format.arg("0");
        QTest::newRow("formato -1") << "formato" << QJsonValue(-1) << format.arg("-1");
        QTest::newRow("formato 2.5") << "formato" << QJsonValue(2.5) << format.arg("2.5");
        QTest::newRow("formato due") << "formato" << QJsonValue("due") << format.arg("due");
        QTest::newRow("a box of 40000 characters")
            << "caselle" << QJsonValue(QJsonObject{{"xstart", QString(40000, '4')}})
            << "la casella «xstart» accetta al più 32767 caratteri";
    }
    void hostileRefused()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString d = dir.path();
        const Case c = cases().value("planix");
        QCOMPARE(run("planix", c.setup + stepsScript(c) +
                                   QStringLiteral("answer %1/buono.png\nclick esportapng\n").arg(d))
                     .status,
                 0);
        const QString file = d + "/ostile.png";
        QVERIFY(retagged(d + "/buono.png", file, [&](QJsonObject& s) {
            if (value.isUndefined())
                s.remove(field);
            else
                s[field] = value;
        }));
        const QString show =
            printScript("planix") + QStringLiteral("answer %1/%2.png\nclick esportapng\n");
        const Run plain = run("planix", show.arg(d, "plain"));
        const Run opened = run("planix", show.arg(d, "opened"), {"--open", file});
        QCOMPARE(opened.status, 0);
        QVERIFY2(opened.out.value(0).startsWith("error: Impossibile aprire «ostile.png»: ") &&
                     opened.out.value(0).contains(error),
                 qPrintable(opened.out.value(0)));
        QCOMPARE(opened.out.mid(1), plain.out);
        QCOMPARE(pictureOf(d + "/opened.png"), pictureOf(d + "/plain.png"));

        // From "Apri…", after some steps: nothing of them changes.
        const QString steps = "click next\nclick next\n";
        const Run menu = run("planix", steps + printScript("planix") +
                                           QStringLiteral("answer %1\nclick apri\n").arg(file) +
                                           printScript("planix"));
        const int n = int(printScript("planix").count('\n'));
        QCOMPARE(menu.out.size(), 2 * n + 2);
        QVERIFY2(menu.out[n + 1].contains(error), qPrintable(menu.out[n + 1]));
        QCOMPARE(menu.out.mid(n + 2), menu.out.mid(0, n));
    }

    // An orbit longer than the program keeps comes back from where its record starts:
    // the counter and the point as saved, only the steps after that row run again, and
    // its data say that the orbit's first steps are left out. Here the rotation by a
    // right angle, x' = -y, y' = x, exact in floating point: from (4, 9) at step
    // 1 199 997, three steps give (-9, 4), (-4, -9), (9, -4).
    void longOrbitReopens()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        const Case c = cases().value("planix");
        QCOMPARE(run("planix", c.setup + QStringLiteral("click next\n"
                                                        "answer %1/a.png\nclick esportapng\n")
                                             .arg(d))
                     .status,
                 0);
        QVERIFY(retagged(d + "/a.png", d + "/lunga.png", [](QJsonObject& s) {
            QJsonObject boxes = s["caselle"].toObject();
            boxes["para11"] = "0";
            boxes["para12"] = "-1";
            boxes["para21"] = "1";
            boxes["para22"] = "0";
            s["caselle"] = boxes;
            s["passi"] = "1200000";
            s["registro"] = QJsonObject{{"passo", "1199997"}, {"punto", QJsonArray{4, 9}}};
        }));
        const Run b =
            run("planix",
                printScript("planix") + QStringLiteral("answer %1/b.csv\nclick esportacsv\n"
                                                       "answer %1/b.png\nclick esportapng\n")
                                            .arg(d),
                {"--open", d + "/lunga.png"});
        QCOMPARE(b.status, 0);
        QVERIFY2(matching(b.out, "error:").isEmpty(), qPrintable(b.out.join('\n')));
        QCOMPARE(b.out.mid(0, 5), (QStringList{"iterazioni: 1200000", "xold: -4", "yold: -9",
                                               "xnew: 9", "ynew: -4"}));
        // The record: the row it starts from, then the steps run again.
        QCOMPARE(csvLines(d + "/b.csv"), (QStringList{"passo,x,y", "1199997,4,9", "1199998,-9,4",
                                                      "1199999,-4,-9", "1200000,9,-4"}));
        QVERIFY(bytesOf(d + "/b.csv").contains("# orbita tagliata: ne mancano i primi "));
        // Written again, the file says where its record starts.
        QCOMPARE(snapshotOf(d + "/b.png").value("registro").toObject(),
                 (QJsonObject{{"passo", "1199997"}, {"punto", QJsonArray{4, 9}}}));
    }

    // A file a program wrote reopens in it, in the same locale, whatever its boxes show:
    // a box that shows a text it refused (the value before it in force) comes back
    // showing that text, on the value in force, with no error box again.
    void refusedBoxReopens_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("setup"); // ends with the refusal's error box
        QTest::addColumn<QString>("print");
        QTest::newRow("voltaro: a comma under the C locale")
            << "voltaro"
            << "set Texta 0,8\nclick Command1\n"
            << "print Texta\nprint TextX0\nprint TextTot\n";
        QTest::newRow("planix: a coefficient beyond the doubles")
            << "planix"
            << "click next\nset para11 1e400\n"
            << "print para11\nclick next\nprint iterazioni\nprint xnew\nprint ynew\n";
        QTest::newRow("slopex: a transient the box refuses")
            << "slopex"
            << "set Transitorio 3\nset Transitorio 99999\n"
            << "print Transitorio\nprint iterazioni\nclick next\nprint xnew\n";
    }
    void refusedBoxReopens()
    {
        QFETCH(QString, program);
        QFETCH(QString, setup);
        QFETCH(QString, print);
        QTemporaryDir dir;
        const QString d = dir.path();
        const Run a = run(
            program, setup + QStringLiteral("answer %1/a.png\nclick esportapng\n").arg(d) + print);
        QCOMPARE(a.status, 0);
        QCOMPARE(matching(a.out, "error:").size(), 1); // the refusal, as typed
        const QJsonObject inForce = snapshotOf(d + "/a.png").value("invigore").toObject();
        QCOMPARE(inForce.size(), 1);

        const Run b =
            run(program, QStringLiteral("answer %1/b.png\nclick esportapng\n").arg(d) + print,
                {"--open", d + "/a.png"});
        QCOMPARE(b.status, 0);
        QVERIFY2(matching(b.out, "error:").isEmpty(), qPrintable(b.out.join('\n')));
        const int n = int(print.count(QStringLiteral("print ")));
        QCOMPARE(b.out.mid(b.out.size() - n), a.out.mid(a.out.size() - n));
        QCOMPARE(pictureOf(d + "/b.png"), pictureOf(d + "/a.png"));
        // And written again from there, the same snapshot.
        QCOMPARE(snapshotOf(d + "/b.png"), snapshotOf(d + "/a.png"));
    }
    // The programs' own files, a picture or the report, are written whole or not at all
    // too: a file-size limit that stops the write leaves the old file byte for byte, and
    // the error box says which file and why; the program goes on.
    void classicWriteKeepsOldFile_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("script"); // %1 the answer for the file's name
        QTest::addColumn<QString>("answer"); // %1 the folder
        QTest::addColumn<QString>("file");   // as the error box names it; %1 the folder
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("print");
        QTest::newRow("pairex, the phase plane's picture")
            << "pairex"
            << "click next\nanswer %1\nclick salvapianoxy\n"
            << "%1/vecchio.bmp"
            << "%1/vecchio.bmp" << 512 << "para11";
        QTest::newRow("pairex, the picture of x against time")
            << "pairex"
            << "click next\nanswer %1\nclick salvaxversustime\n"
            << "%1/vecchio.bmp"
            << "%1/vecchio.bmp" << 512 << "para11";
        QTest::newRow("pairex, the report of the parameters")
            << "pairex"
            << "click stampavalori\n"
            << ""
            << "Twisted Coupled Logisticvalori.txt" << 100 << "para11";
        QTest::newRow("voltaro, the plot") << "voltaro"
                                           << "click Command1\nanswer %1\nclick SaveGraf\n"
                                           << "%1/vecchio"
                                           << "%1/vecchio.bmp" << 512 << "TextTot";
    }
    void classicWriteKeepsOldFile()
    {
        QFETCH(QString, program);
        QFETCH(QString, script);
        QFETCH(QString, answer);
        QFETCH(QString, file);
        QFETCH(int, limit);
        QFETCH(QString, print);
        QTemporaryDir dir;
        const QString d = dir.path();
        const QString written = QString(file).replace("%1", d);
        const QString path = QFileInfo(written).isAbsolute() ? written : d + "/" + written;
        QByteArray before;
        for (int i = 0; i < 200; ++i)
            before += "il file di prima, riga " + QByteArray::number(i) + '\n';
        const QString commands = QString(script).replace("%1", QString(answer).replace("%1", d)) +
                                 "print " + print + "\n";

        // Without the limit the file is replaced, and is longer than the limit.
        QVERIFY(writeBytes(path, before));
        const Run whole = run(program, commands, {}, d);
        QCOMPARE(whole.status, 0);
        QVERIFY2(matching(whole.out, "error: ").isEmpty(), qPrintable(whole.out.join('\n')));
        QVERIFY(bytesOf(path) != before);
        QVERIFY(QFileInfo(path).size() > qint64(limit));

        QVERIFY(writeBytes(path, before));
        const Run r = run(program, commands, {}, d, false, [limit] {
            const rlimit fileSize{rlim_t(limit), rlim_t(limit)};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
        });
        QCOMPARE(r.status, 0);
        QCOMPARE(
            matching(r.out, "error: "),
            QStringList{QStringLiteral("error: Impossibile scrivere il file: «%1»: file troppo "
                                       "grande: supera il limite di dimensione dei file")
                            .arg(written)});
        QVERIFY(r.out.last().startsWith(print + ": ")); // the program goes on
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(QDir(d).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QFileInfo(path).fileName()});
    }
};

QTEST_MAIN(TestEsporta)
#include "tst_esporta.moc"
