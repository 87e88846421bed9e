/*
 * Holds the table of programs that random input is tried on, and the files each worker writes
 * before its sessions. `programs()` builds every row once: its name, its title, a factory that
 * builds the program on a runtime, and its scenario scripts. `withMenus` extends each row's
 * scenarios with the same export, reopen and guide scripts. It adds one "answer file / click apri"
 * script for each name `preparedFiles()` returns. `writePreparedFiles` must therefore have written
 * those exact names in the working folder before such a script runs. `findProgram` looks a row up
 * by name in the same table.
 */
#include "programs.h"

#include "builds.h"
#include "pairex.h"
#include "parvola.h"
#include "planix.h"
#include "slopex.h"
#include "varek.h"
#include "voltaro.h"

#include "esporta/formats.h"
#include "lab/snapshot.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <functional>
#include <memory>

namespace randominput {

namespace {

// The lambda captures nothing. One factory can build any number of programs, one per runtime it is
// handed.
template <typename Program> display::ProgramFactory factory()
{
    return [](display::Runtime& runtime) { return std::make_shared<Program>(runtime); };
}

display::ProgramFactory varekFactory(const varek::Build& build)
{
    // The lambda keeps a reference to `build`, not a copy, so that Build must outlive every call.
    // The table passes elements of `varek::builds`.
    return [&build](display::Runtime& runtime) {
        return std::make_shared<varek::Varek>(runtime, build);
    };
}

// The quadratic plane map: its basin scan ("bacino infinito") and Loop running while
// input arrives, and whole scans.
const QStringList varekScenarios{
    QStringLiteral("click mainpanel.loop"),
    QStringLiteral("click mainpanel.bacino"),
    QStringLiteral("click mainpanel.bacino\nidle {n}"),
    QStringLiteral("click mainpanel.loop\nidle {n}\nclick mainpanel.stop"),
};

// The logistic explorer: the bifurcation dialog, its sweep with input arriving (Itera,
// Loop, the panel's boxes, Annulla, closing), the pointer over the diagram, f^k and the
// vertex iterates.
const QStringList parvolaScenarios{
    QStringLiteral("click mainpanel.diagrammbiforcazione"),
    QStringLiteral("click mainpanel.diagrammbiforcazione\nclick datidiagbif.Genera"),
    QStringLiteral("click datidiagbif.Genera"),
    QStringLiteral("click datidiagbif.Genera\nidle {n}"),
    QStringLiteral("click datidiagbif.Genera\nclick mainpanel.next\nclick mainpanel.loop"),
    QStringLiteral("click datidiagbif.Genera\nclick datidiagbif.Annulla"),
    QStringLiteral("set datidiagbif.vpuntifinito {n}\nset datidiagbif.vtransitorio {n}\n"
                   "click datidiagbif.Genera"),
    QStringLiteral("set datidiagbif.vamin {x}\nset datidiagbif.vamax {y}\n"
                   "click datidiagbif.Genera"),
    QStringLiteral("set datidiagbif.vxmin {x}\nset datidiagbif.vxmax {y}\n"
                   "click datidiagbif.Genera"),
    QStringLiteral("move diagbif {x} {y}\nprint datidiagbif.pa\nprint datidiagbif.px"),
    QStringLiteral("set mainpanel.effek {n}"),
    QStringLiteral("type mainpanel.effek 2\ntype mainpanel.effek 3"),
    QStringLiteral("set mainpanel.effev {n}"),
    QStringLiteral("set mainpanel.para 4\nset mainpanel.effev 3\nclick mainpanel.loop"),
    QStringLiteral("set mainpanel.para 50000\nset mainpanel.xstart 0.5\nclick mainpanel.next"),
};

// A left press where the pointer was moved: a pick reads the pointer's readout.
#define VOLTARO_PICK "move Grafico {x} {y}\npress Grafico 1 {=x} {=y}\n"

// The rotation lab: the rectangle and circle picks armed by "Inserire Estremi", their
// sweeps under f^k, the scroll bars, the pop-up and saving; input that arrives while a
// drawing runs (held until it ends, but for "Esci"), and sweeps too long to wait for.
const QStringList voltaroScenarios{
    QStringLiteral("click Gestione.Command3\n" VOLTARO_PICK VOLTARO_PICK
                   "click Gestione.Command15"),
    QStringLiteral("click Gestione.Command4\n" VOLTARO_PICK "click Gestione.Command16"),
    QStringLiteral("click Gestione.Command3\nclick Gestione.Command4\n" VOLTARO_PICK VOLTARO_PICK
                       VOLTARO_PICK),
    QStringLiteral("click Gestione.Command15"),
    QStringLiteral("click Gestione.Command16"),
    QStringLiteral("set Gestione.TextRay {x}\nclick Gestione.Command16"),
    QStringLiteral("set Gestione.TextNITRET {n}\nclick Gestione.Command15"),
    QStringLiteral("set Gestione.TextNITCER {n}\nclick Gestione.Command16"),
    QStringLiteral("value Gestione.HScroll1 {n}"),
    QStringLiteral("value Gestione.HScroll2 {n}"),
    QStringLiteral("choose mnChiudi(1)\nmove Grafico {x} {y}\npress Grafico 2 {=x} {=y}"),
    QStringLiteral("choose Saddle\nmove Grafico {x} {y}\npress Grafico 2 {=x} {=y}"),
    QStringLiteral("press Grafico 2 {x} {y}"),
    QStringLiteral("answer Grafico{n}\nclick Gestione.SaveGraf"),
    QStringLiteral("accept\nclick Gestione.SaveGraf"),
    QStringLiteral("cancel\nclick Gestione.SaveGraf"),
    QStringLiteral("set Gestione.TextTrans {x}\nclick Gestione.Command1"),
    QStringLiteral("set Gestione.TextTot {n}\nclick Gestione.Command1"),
    QStringLiteral("set Gestione.TextNITCER {n}\nclick Gestione.Command16\n"
                   "type Gestione.TextNITCER {n}\nclick Gestione.Command1\nprint TextNITCER"),
    QStringLiteral("set Gestione.TextTot {n}000\nclick Gestione.Command1\n"
                   "move Grafico {x} {y}\nclick Gestione.Stop"),
    QStringLiteral("set Gestione.Textxmin -{n}e-9\nset Gestione.Textxmax {n}e-9\n"
                   "click Gestione.Command1\nclick Gestione.Command16"),
    QStringLiteral("set Gestione.Textxmin -1\nset Gestione.Textxmax {n}e-15\n"
                   "click Gestione.Command1\nset Gestione.TextRett1X1 -1\n"
                   "set Gestione.TextRett1Y1 -1\nset Gestione.TextRett1X2 0\n"
                   "set Gestione.TextRett1Y2 1\nclick Gestione.Command15"),
};

#undef VOLTARO_PICK

// Every program's menu "Esporta": pictures and data written and opened again, the picture
// copied, and the files the worker lays out beside the sessions (preparedFiles) offered
// to "Apri…": damaged, foreign, of another program, with values a box refuses. And its
// menu "?" (whose entries are among those clicked at random): the guide's window opened,
// its pages followed back and forth, while the program steps on.
QStringList withMenus(QStringList scenarios, const QString& step = QStringLiteral("next"))
{
    // `answer` gives the next file dialog its name, and `accept` confirms a dialog. Each export is
    // then reopened through "apri". In the last script `%1` is the step, so with the default it
    // reads "click next\nclick next\n…"; for voltaro it reads "click Command1".
    scenarios << QStringLiteral("answer riaperto.png\naccept\nclick esportapng\n"
                                "answer riaperto.png\nclick apri")
              << QStringLiteral("answer riaperto.svg\naccept\nclick esportasvg\naccept\nclick apri")
              << QStringLiteral("answer riaperto.csv\naccept\nclick esportacsv\n"
                                "answer riaperto.csv\nclick apri")
              << QStringLiteral("click copia")
              << QStringLiteral("click %1\nclick %1\naccept\nclick esportapng\naccept\nclick apri")
                     .arg(step);
    // Adds one scenario per prepared file, in the order `preparedFiles()` lists them, so the 19
    // names add 19 scripts.
    for (const QString& file : preparedFiles())
        scenarios << QStringLiteral("answer %1\nclick apri").arg(file);
    // The guide is driven while the program steps before and after it, with the same `%1` step as
    // above.
    scenarios << QStringLiteral("click guida\nclick finestraguida.guidaindietro\n"
                                "click finestraguida.guidaavanti\nprint finestraguida.testoguida")
              << QStringLiteral("click %1\nclick guida\nclick finestraguida.guidainizio\n"
                                "click informazioni\nclick %1")
                     .arg(step);
    // `scenarios` arrives by value, so a shared list such as `varekScenarios` stays unchanged.
    // Every row gets 26 scripts here: 5 export scripts, 19 file scripts and 2 guide scripts.
    return scenarios;
}

} // namespace

// Every name here is one that `writePreparedFiles` writes. A name added here without a matching
// write would be offered to "Apri…" but would not exist.
QStringList preparedFiles()
{
    return {QStringLiteral("danneggiato.png"),
            QStringLiteral("estraneo.png"),
            QStringLiteral("altro.png"),
            QStringLiteral("rifiutato.png"),
            QStringLiteral("intero.png"),
            QStringLiteral("troncato.svg"),
            QStringLiteral("troncato.csv"),
            QStringLiteral("vuoto.png"),
            QStringLiteral("passi-negativi.png"),
            QStringLiteral("passi-troppi.png"),
            QStringLiteral("orbita-lunga.png"),
            QStringLiteral("senza-caselle.png"),
            QStringLiteral("senza-passi.png"),
            QStringLiteral("senza-parametri.png"),
            QStringLiteral("storia-lunga.png"),
            QStringLiteral("vista-impossibile.png"),
            QStringLiteral("formato-sbagliato.png"),
            QStringLiteral("casella-lunga.png"),
            QStringLiteral("commenti.csv")};
}

const std::vector<ProgramEntry>& programs()
{
    // A function-local static, built on the first call only. The references and pointers handed
    // out by `findProgram` stay valid for the rest of the process. Rows with no scenarios of their
    // own get the 26 menu scripts; parvola gets 15 + 26 = 41. The four varek rows share one
    // scenario list and differ in the build they index, so `varek::builds` needs at least four
    // entries.
    static const std::vector<ProgramEntry> table{
        {QStringLiteral("planix"), planix::title, factory<planix::Planix>(), withMenus({})},
        {QStringLiteral("pairex"), pairex::title, factory<pairex::Pairex>(), withMenus({})},
        {QStringLiteral("slopex"), slopex::title, factory<slopex::Slopex>(), withMenus({})},
        {QStringLiteral("parvola"), parvola::title, factory<parvola::Parvola>(),
         withMenus(parvolaScenarios)},
        {QStringLiteral("voltaro"), voltaro::title, factory<voltaro::Voltaro>(),
         withMenus(voltaroScenarios, QStringLiteral("Command1"))},
        {QStringLiteral("varek"), varek::builds[0].title, varekFactory(varek::builds[0]),
         withMenus(varekScenarios)},
        {QStringLiteral("varek1"), varek::builds[1].title, varekFactory(varek::builds[1]),
         withMenus(varekScenarios)},
        {QStringLiteral("varek2"), varek::builds[2].title, varekFactory(varek::builds[2]),
         withMenus(varekScenarios)},
        {QStringLiteral("varek3"), varek::builds[3].title, varekFactory(varek::builds[3]),
         withMenus(varekScenarios)},
    };
    return table;
}

const ProgramEntry* findProgram(const QString& name)
{
    // Linear search. The first row whose name matches wins, and an unknown name gives nullptr.
    for (const auto& p : programs())
        if (p.name == name)
            return &p;
    return nullptr;
}

void writePreparedFiles(const QString& name)
{
    // A whole snapshot of `program` with these boxes, then `change` made to its fields.
    const auto snapshot = [](const QString& program, const QJsonObject& boxes,
                             const std::function<void(QJsonObject&)>& change = {}) {
        // Only the program and the step count are set before the snapshot becomes JSON. Every
        // other field is whatever `lab::Snapshot` holds by default.
        lab::Snapshot s;
        s.program = program;
        s.steps = 3;
        QJsonObject json = s.toJson();
        // Replaces "caselle" whole. Passing `{}` writes an empty object, not the snapshot's own
        // boxes.
        json["caselle"] = boxes;
        // `change` runs after the boxes are set, so it can remove or overwrite "caselle" too, as
        // senza-caselle and casella-lunga do.
        if (change)
            change(json);
        return QJsonDocument(json).toJson();
    };
    const auto write = [](const QString& file, const QByteArray& bytes) {
        // Relative names, so every file lands in the current working folder. WriteOnly truncates a
        // file left by an earlier run.
        QFile f(file);
        // A file that cannot be opened is skipped without a word. It is simply absent when a
        // scenario offers it.
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    };
    // One white 40×30 picture carries every PNG written below. The files differ only in the
    // snapshot attached to it.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QByteArray whole = esporta::pngFile(image, snapshot(name, {}), name);
    write(QStringLiteral("intero.png"), whole);
    // Integer arithmetic: a 3000-byte export keeps its first 2000 bytes.
    write(QStringLiteral("danneggiato.png"), whole.left(whole.size() * 2 / 3));
    QByteArray foreign;
    {
        QBuffer buffer(&foreign);
        buffer.open(QIODevice::WriteOnly);
        // Saved by `QImage::save` rather than `esporta::pngFile`, so the PNG carries no snapshot
        // attached by that call.
        image.save(&buffer, "PNG");
    }
    write(QStringLiteral("estraneo.png"), foreign);
    // pairex for every program but pairex itself, which gets planix. Either way, altro.png never
    // names the program it is offered to.
    const QString other =
        name == QLatin1String("pairex") ? QStringLiteral("planix") : QStringLiteral("pairex");
    write(QStringLiteral("altro.png"), esporta::pngFile(image, snapshot(other, {}), other));
    // Boxes whose texts include a word where a number is typed and "1e400", which is beyond the
    // range of a double.
    write(QStringLiteral("rifiutato.png"),
          esporta::pngFile(image,
                           snapshot(name, {{"Transitorio", "99999"},
                                           {"effek", "-32768"},
                                           {"TextX0", "uno"},
                                           {"xmi", "1e400"}}),
                           name));
    const QByteArray svg = esporta::svgFile(
        QSize(40, 30), [](QPainter&) {}, snapshot(name, {}), name);
    // Drops the last 20 bytes, so the document's end is missing.
    write(QStringLiteral("troncato.svg"), svg.left(svg.size() - 20));
    esporta::Table table;
    table.what = name;
    table.columns = QStringList{QStringLiteral("passo"), QStringLiteral("x")};
    const QByteArray csv = esporta::csvFile(table, snapshot(name, {}));
    // Keeps the first half: an 801-byte CSV keeps 400 bytes.
    write(QStringLiteral("troncato.csv"), csv.left(csv.size() / 2));
    write(QStringLiteral("vuoto.png"), QByteArray());

    // Files that ask more than a program takes back, or lack what their layout writes:
    // each refused, nothing changed.
    const auto hostile = [&](const QString& file, const std::function<void(QJsonObject&)>& change) {
        // Each is a full export of the program's own name. Only its snapshot JSON is changed,
        // after the boxes are set.
        write(file, esporta::pngFile(image, snapshot(name, {}, change), name));
    };
    // "passi" is written as a JSON string in these three files, not as a number.
    hostile(QStringLiteral("passi-negativi.png"), [](QJsonObject& s) { s["passi"] = "-5"; });
    hostile(QStringLiteral("passi-troppi.png"),
            [](QJsonObject& s) { s["passi"] = "1000000000000"; });
    hostile(QStringLiteral("orbita-lunga.png"), [](QJsonObject& s) { s["passi"] = "1200000"; });
    hostile(QStringLiteral("senza-caselle.png"), [](QJsonObject& s) { s.remove("caselle"); });
    hostile(QStringLiteral("senza-passi.png"), [](QJsonObject& s) { s.remove("passi"); });
    hostile(QStringLiteral("senza-parametri.png"), [](QJsonObject& s) { s.remove("parametri"); });
    const QJsonObject view{{"xmin", -1}, {"xmax", 1}, {"ymin", -1}, {"ymax", 1}};
    hostile(QStringLiteral("storia-lunga.png"), [&](QJsonObject& s) {
        QJsonArray views;
        // `<=` gives `largestHistory + 1` views, one more than the limit. Each view's xmin differs
        // (-1, -2, …), so no two views are equal.
        for (int i = 0; i <= lab::Snapshot::largestHistory; ++i)
            views.append(QJsonObject{{"xmin", -1 - i}, {"xmax", 1}, {"ymin", -1}, {"ymax", 1}});
        s["storie"] = QJsonObject{{"ritratto", QJsonObject{{"viste", views}, {"attuale", 0}}}};
    });
    hostile(QStringLiteral("vista-impossibile.png"), [&](QJsonObject& s) {
        // xmin lies above xmax. The history's current index 0 points at the drawable view, so the
        // impossible one sits second.
        const QJsonObject upsideDown{{"xmin", 1}, {"xmax", -1}, {"ymin", -1}, {"ymax", 1}};
        const QJsonObject history{{"viste", QJsonArray{view, upsideDown}}, {"attuale", 0}};
        // The same two-view history is set under three keys in "storie".
        s["storie"] =
            QJsonObject{{"ritratto", history}, {"esplorabif", history}, {"esplorabacino", history}};
    });
    // A layout number that is not whole.
    hostile(QStringLiteral("formato-sbagliato.png"), [](QJsonObject& s) { s["formato"] = 2.5; });
    hostile(QStringLiteral("casella-lunga.png"), [](QJsonObject& s) {
        // Two box values of 40000 characters each.
        s["caselle"] = QJsonObject{{"xstart", QString(40000, QLatin1Char('4'))},
                                   {"TextX0", QString(40000, QLatin1Char('4'))}};
    });
    // A CSV whose comment lines far outweigh its snapshot: read in place.
    QByteArray comments;
    // 20000 lines of 102 bytes each ('#', 100 more '#', newline) come to 2,040,000 bytes before
    // the CSV export itself.
    for (int i = 0; i < 20000; ++i)
        comments += "#" + QByteArray(100, '#') + '\n';
    write(QStringLiteral("commenti.csv"), comments + esporta::csvFile(table, snapshot(name, {})));
}

} // namespace randominput
