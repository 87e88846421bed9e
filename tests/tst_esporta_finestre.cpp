// The menu "Esporta" over every kind of window a program has, in one process, as the
// student meets it: "Copia" and Ctrl+C put the picture on the clipboard (an exploring
// window's too); a window of Qt's widgets once opened is the one exported (the
// exponents' plot as a PNG of its own pixels, as an SVG of shapes, as the CSV of its
// series; the cycles' table as CSV); a window that has no picture leaves the picture
// entries to the last one that has; an exploring window's picture computed afresh at a
// larger width can be cancelled.

#include "pairex/pairex.h"
#include "planix/planix.h"

#include "analisi/esplora.h"
#include "labwindows/finestracicli.h"
#include "labwindows/finestraesplora.h"
#include "labwindows/finestralyapunov.h"
#include "labwindows/plotview.h"

#include "session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using testsupport::Locale;
using testsupport::ProgramSession;

namespace {

QImage loaded(const QString& path) { return QImage(path).convertToFormat(QImage::Format_RGB32); }

QImage rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The data rows of a CSV file: every line after the comments and the header.
QList<QByteArray> dataRows(const QString& path)
{
    QList<QByteArray> rows;
    bool header = true;
    for (const QByteArray& line : bytesOf(path).split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (header) {
            header = false;
            continue;
        }
        rows << line;
    }
    return rows;
}

// The shapes of an SVG file: every element that draws.
int shapes(const QByteArray& svg)
{
    int n = 0;
    for (const char* element :
         {"<path", "<image", "<rect", "<circle", "<ellipse", "<polyline", "<polygon", "<line"})
        n += svg.count(element);
    return n;
}

// A new view for an exploring window, a tenth narrower from the left: its computation
// starts at once, coarse first.
QString narrowed(const QString& window, const geometry::View& view)
{
    return QStringLiteral("set %1.vistaxmin %2\n")
        .arg(window, QString::number(view.xmin + view.width() / 10, 'g', 17));
}

analisi::Esplorazione* exploring(pairex::Pairex& program, const QString& name)
{
    if (name == "esplorabif")
        return program.menuAnalisi->esplorabif();
    if (name == "esplorabacino")
        return program.menuAnalisi->esplorabacino();
    return program.menuAnalisi->ritratto();
}

const QString waitingText = QStringLiteral("progress: Calcolo dell'immagine in corso…\n");

// Clicks "Annulla" on the progress dialog over `window` as soon as it shows, once it is
// seen to be modal, to say `label` and to offer that one button; `seen` then holds.
void cancelWhenAsked(QWidget* window, const QString& label, bool* seen)
{
    auto* progress = window->findChild<QProgressDialog*>();
    if (!progress) {
        QTimer::singleShot(5, [=] { cancelWhenAsked(window, label, seen); });
        return;
    }
    *seen = true;
    QCOMPARE(progress->windowModality(), Qt::ApplicationModal);
    QCOMPARE(progress->labelText(), label);
    const QList<QPushButton*> buttons = progress->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons[0]->text(), QString("Annulla"));
    buttons[0]->click();
}

} // namespace

class TestEsportaFinestre : public QObject {
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }

    // On the desktop the names come from Qt's file dialog, and the question is a box with
    // "Sì" and "No", "No" the default.
    void desktopDialogs()
    {
        QTemporaryDir dir;
        display::Runtime runtime("planora");
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QString("Esporta immagine PNG"));
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            dialog->selectFile(dir.filePath("scelto.png"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QCOMPARE(runtime.fileDialog("Esporta immagine PNG", "planix-1.png", "Immagini PNG (*.png)",
                                    true),
                 dir.filePath("scelto.png"));

        for (const QString& answer : {QString("Sì"), QString("No")}) {
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                QVERIFY(box);
                QCOMPARE(box->text(), QString("Sostituirlo?"));
                QCOMPARE(box->defaultButton()->text(), QString("No"));
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == answer)
                        b->click();
            });
            QCOMPARE(runtime.question("Sostituirlo?"), answer == "Sì");
        }
    }

    // "Copia" copies the picture of the window used last; Ctrl+C on a picture window
    // copies that window's. The clipboard's PNG carries the snapshot too.
    void copy()
    {
        ProgramSession<planix::Planix> s("planora", Locale::Italian);
        s.run("click next\nclick next\nclick next\nclick copia");
        const QImage plane = rgb(s.program.explorer.pianoxy.picture().image());
        QCOMPARE(rgb(QGuiApplication::clipboard()->image()), plane);
        const QByteArray png = QGuiApplication::clipboard()->mimeData()->data("image/png");
        QVERIFY(QImage::fromData(png).text("dynlab").contains("\"programma\": \"planix\""));

        QWidget* window = s.program.explorer.yvst.window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        const QImage series = rgb(s.program.explorer.yvst.picture().image());
        QCOMPARE(rgb(QGuiApplication::clipboard()->image()), series);
        QVERIFY(series != plane);
        // And yvst is now the window used last.
        s.run("click copia");
        QCOMPARE(rgb(QGuiApplication::clipboard()->image()), series);
    }

    // Ctrl+C on an exploring window copies its plot as it shows it, and makes it the
    // window used last.
    void exploringCopied()
    {
        ProgramSession<pairex::Pairex> s(pairex::title, Locale::Italian);
        s.run("click esplorabacino\nwait");
        QCOMPARE(s.errors, QString());
        labwindows::FinestraEsplora& window = s.program.menuAnalisi->esplorabacino()->window();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
        const labwindows::PlotView* plot = window.grafico();
        const QImage shown = rgb(plot->picture(plot->devicePixelRatioF()));
        QCOMPARE(rgb(QGuiApplication::clipboard()->image()), shown);
        QGuiApplication::clipboard()->clear();
        s.run("click copia");
        QCOMPARE(rgb(QGuiApplication::clipboard()->image()), shown);
    }

    // A picture computed afresh runs on a worker while a modal dialog shows its
    // progress; "Annulla" stops it and nothing is written. (The basin of a view where
    // every orbit stays, at the most steps: long work at every pixel.)
    void exploringCancelled()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        ProgramSession<pairex::Pairex> s(pairex::title, Locale::English);
        s.run("click esplorabacino\nwait\nset esplorabacino.passimassimi 20\n"
              "set esplorabacino.vistaxmin 0.3\nset esplorabacino.vistaxmax 0.7\n"
              "set esplorabacino.vistaymin 0.3\nset esplorabacino.vistaymax 0.7\nwait 300\n"
              "set esplorabacino.passimassimi 1000\nwait 300");
        QCOMPARE(s.errors, QString());
        QWidget* window = &s.program.menuAnalisi->esplorabacino()->window();

        bool seen = false;
        QTimer::singleShot(
            0, [&] { cancelWhenAsked(window, "Calcolo dell'immagine larga 4000 pixel…", &seen); });
        s.run(QStringLiteral("answer %1/annullato.png\nanswer 4000\nclick esportapng").arg(d));
        QVERIFY(seen);
        QCOMPARE(s.errors, QString());
        QVERIFY(!QFile::exists(d + "/annullato.png"));
        QVERIFY(!window->findChild<QProgressDialog*>());

        // Not cancelled: written, at the width asked for.
        s.run(QStringLiteral("set esplorabacino.passimassimi 20\nwait 300\n"
                             "answer %1/intero.png\nanswer 1200\nclick esportapng")
                  .arg(d));
        QCOMPARE(s.errors, QString());
        QCOMPARE(loaded(d + "/intero.png").width(), 1200);
    }

    // An entry taken while an exploring window computes its picture (a view changed and
    // the entry at once) waits for the whole picture, then takes it as the window shows
    // it once whole: the PNG and the clipboard hold its pixels, the SVG as many shapes
    // as the same picture exported later, the basin's CSV a row for every point of the
    // full grid. A script sees the progress dialog.
    void entriesWaitForWholePicture_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("entry");
        for (const char* w : {"esplorabacino", "ritratto", "esplorabif"})
            for (const char* e : {"png", "svg", "copia", "ctrl+c"})
                QTest::addRow("%s %s", w, e) << QString(w) << QString(e);
        QTest::newRow("esplorabacino csv") << "esplorabacino"
                                           << "csv";
        QTest::newRow("esplorabif csv") << "esplorabif"
                                        << "csv";
    }
    void entriesWaitForWholePicture()
    {
        QFETCH(QString, window);
        QFETCH(QString, entry);
        QTemporaryDir dir;
        const QString d = dir.path();
        ProgramSession<pairex::Pairex> s(pairex::title, Locale::English);
        s.run(QStringLiteral("click %1\nwait").arg(window));
        // A basin with orbits that escape, at various steps, and orbits that stay.
        if (window == "esplorabacino")
            s.run("set esplorabacino.vistaxmin -0.5\nset esplorabacino.vistaxmax 1.5\n"
                  "set esplorabacino.vistaymin -0.5\nset esplorabacino.vistaymax 1.5\nwait");
        QCOMPARE(s.errors, QString());
        analisi::Esplorazione* e = exploring(s.program, window);
        labwindows::FinestraEsplora& w = e->window();
        const labwindows::PlotView* plot = w.grafico();
        if (entry == "ctrl+c") {
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
        }
        const QString kind = entry == "copia" || entry == "ctrl+c" ? QString("png") : entry;
        QString take;
        if (entry == "copia")
            take = "click copia";
        else if (entry == "png")
            take = QStringLiteral("answer %1/a.png\naccept\nclick esportapng").arg(d);
        else if (entry != "ctrl+c")
            take = QStringLiteral("answer %1/a.%2\nclick esporta%2").arg(d, entry);
        const QString out = s.run(narrowed(window, w.view()) + take);
        if (entry == "ctrl+c")
            QTest::keyClick(&w, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(s.errors, QString());
        const QImage copied = rgb(QGuiApplication::clipboard()->image());
        const bool wholeThen = e->progress().complete();

        // Nothing changes once it is whole: the same entry now takes what it took then.
        s.run("wait");
        const QImage whole = rgb(plot->picture(plot->devicePixelRatioF()));
        if (entry == "copia" || entry == "ctrl+c") {
            QCOMPARE(copied, whole);
        } else if (entry == "png") {
            QCOMPARE(loaded(d + "/a.png"), whole);
        } else {
            s.run(QStringLiteral("answer %1/b.%2\nclick esporta%2").arg(d, kind));
            QCOMPARE(s.errors, QString());
            if (entry == "svg") {
                const QByteArray svg = bytesOf(d + "/a.svg");
                QVERIFY(shapes(svg) > 1);
                QCOMPARE(shapes(svg), shapes(bytesOf(d + "/b.svg")));
                QCOMPARE(svg, bytesOf(d + "/b.svg")); // the basin's grid too, embedded

            } else {
                const QList<QByteArray> rows = dataRows(d + "/a.csv");
                QCOMPARE(rows, dataRows(d + "/b.csv"));
                if (window == "esplorabacino") {
                    const QSize full = w.pictureSize();
                    QCOMPARE(rows.size(), qsizetype(full.width()) * full.height());
                }
            }
        }
        QVERIFY(wholeThen);
        if (entry != "ctrl+c")
            QVERIFY2(out.contains(waitingText), qPrintable(out));
    }

    // "Annulla" on the progress dialog of an entry waiting for a picture ends the entry:
    // no file written, the clipboard as it was. A script cancels it by a `cancel` queued.
    void entryCancelledWhileWaiting_data()
    {
        QTest::addColumn<QString>("entry");
        for (const char* e : {"png", "svg", "csv", "copia"})
            QTest::newRow(e) << QString(e);
    }
    void entryCancelledWhileWaiting()
    {
        QFETCH(QString, entry);
        QTemporaryDir dir;
        const QString d = dir.path();
        ProgramSession<pairex::Pairex> s(pairex::title, Locale::English);
        s.run("click esplorabacino\nwait");
        labwindows::FinestraEsplora& w = s.program.menuAnalisi->esplorabacino()->window();
        const QString take =
            entry == "copia"
                ? QString("cancel\nclick copia")
                : QStringLiteral("answer %1/c.%2\ncancel\nclick esporta%2").arg(d, entry);
        const QString out = s.run(narrowed("esplorabacino", w.view()) + take);
        QCOMPARE(s.errors, QString());
        QVERIFY(!QFile::exists(d + "/c." + entry));
        QVERIFY(QGuiApplication::clipboard()->image().isNull());
        QVERIFY2(out.contains(waitingText), qPrintable(out));
        // The cancel was the dialog's: the next box takes its own answer.
        s.run(QStringLiteral("wait\nanswer %1/dopo.csv\nclick esportacsv").arg(d));
        QVERIFY(QFile::exists(d + "/dopo.csv"));
    }

    // On the desktop the student cancels with the dialog's own button, while the picture
    // computes (the basin of a view where every orbit stays, at the most steps).
    void entryCancelledByButton()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        ProgramSession<pairex::Pairex> s(pairex::title, Locale::English);
        s.run("click esplorabacino\nwait\nset esplorabacino.vistaxmin 0.3\n"
              "set esplorabacino.vistaxmax 0.7\nset esplorabacino.vistaymin 0.3\n"
              "set esplorabacino.vistaymax 0.7\nwait 300\nset esplorabacino.passimassimi 1000");
        QCOMPARE(s.errors, QString());
        QWidget* window = &s.program.menuAnalisi->esplorabacino()->window();
        bool seen = false;
        QTimer::singleShot(
            0, [&] { cancelWhenAsked(window, "Calcolo dell'immagine in corso…", &seen); });
        s.run(QStringLiteral("answer %1/annullato.svg\nclick esportasvg").arg(d));
        QVERIFY(seen);
        QCOMPARE(s.errors, QString());
        QVERIFY(!QFile::exists(d + "/annullato.svg"));
        QVERIFY(!window->findChild<QProgressDialog*>());
    }

    // The exponents' window, opened: its plot's own pixels, its curves as shapes, its
    // series step by step.
    void exponents()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        ProgramSession<planix::Planix> s("planora", Locale::English);
        s.run("click lyapunov\nset finestralyapunov.passi 200\nclick finestralyapunov.calcolalyap\n"
              "wait");
        QCOMPARE(s.errors, QString());
        s.run(QStringLiteral("answer %1/l.png\nclick esportapng\nanswer %1/l.svg\nclick "
                             "esportasvg\nanswer %1/l.csv\nclick esportacsv")
                  .arg(d));
        QCOMPARE(s.errors, QString());
        const labwindows::PlotView* plot = s.program.menuAnalisi->lyapunovWindow().grafico();
        QCOMPARE(loaded(d + "/l.png"), rgb(plot->picture(plot->devicePixelRatioF())));

        const QByteArray svg = bytesOf(d + "/l.svg");
        QVERIFY2(svg.contains("<path") || svg.contains("<polyline"), svg.left(400));
        QVERIFY(!svg.contains("<image"));
        QVERIFY(svg.contains("<metadata id=\"dynlab\">"));

        const QList<QByteArray> rows = dataRows(d + "/l.csv");
        const std::vector<QPointF>& first = plot->content().lines.at(0).points;
        const std::vector<QPointF>& second = plot->content().lines.at(1).points;
        QCOMPARE(rows.size(), qsizetype(first.size()));
        QVERIFY(rows.size() > 10);
        for (qsizetype i = 0; i < rows.size(); i += rows.size() / 7) {
            const QList<QByteArray> f = rows[i].split(',');
            QCOMPARE(f.size(), 3);
            QCOMPARE(f[0].toDouble(), first[i].x());
            QCOMPARE(f[1].toDouble(), first[i].y());
            QCOMPARE(f[2].toDouble(), second[i].y());
        }
        QVERIFY(bytesOf(d + "/l.csv").startsWith("# planix 1.0.0: stima degli esponenti"));
    }

    // The windows of the menu "Analisi" are built when first needed: by their entry, by a
    // script naming them or one of their widgets, by an export that takes them; a program
    // that needs none builds none.
    void windowsBuiltWhenNeeded_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("built");
        QTest::newRow("none needed") << "set para11 0.5" << QStringList{};
        QTest::newRow("entry") << "click lyapunov" << QStringList{"finestralyapunov"};
        QTest::newRow("window and widget named")
            << "set finestralyapunov.passi 200" << QStringList{"finestralyapunov"};
        QTest::newRow("widget named alone")
            << "set periodomassimo 3" << QStringList{"finestracicli"};
        QTest::newRow("window named") << "print finestracicli" << QStringList{"finestracicli"};
        QTest::newRow("exploring entry") << "click ritratto" << QStringList{"ritratto"};
        QTest::newRow("two, in the menu's order")
            << "click ritratto\nclick cicli" << QStringList{"finestracicli", "ritratto"};
    }
    void windowsBuiltWhenNeeded()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, built);
        ProgramSession<planix::Planix> s("planora", Locale::Italian);
        QStringList before;
        for (const QWidget* w : s.runtime.widgetWindows().windows())
            before << w->objectName();
        QCOMPARE(before, QStringList{});
        s.run(script);
        QCOMPARE(s.errors, QString());
        QStringList after;
        for (const QWidget* w : s.runtime.widgetWindows().windows())
            after << w->objectName();
        QCOMPARE(after, built);
    }

    // The cycles' window, opened: its table as CSV, row for row; a picture asked for
    // meanwhile is the last window's that has one.
    void cycles()
    {
        QTemporaryDir dir;
        const QString d = dir.path();
        ProgramSession<planix::Planix> s("planora", Locale::Italian);
        s.run("click cicli\nclick finestracicli.calcola\nwait");
        QCOMPARE(s.errors, QString());
        s.run(QStringLiteral("answer %1/c.csv\nclick esportacsv\nanswer %1/p.png\nclick esportapng")
                  .arg(d));
        const auto& model = s.program.menuAnalisi->cyclesWindow().model();
        QVERIFY(model.rowCount() > 0);
        const QList<QByteArray> rows = dataRows(d + "/c.csv");
        QCOMPARE(rows.size(), qsizetype(model.rowCount()));
        for (int r = 0; r < model.rowCount(); ++r) {
            // The fields hold the window's texts; those with a comma are quoted.
            QString expected;
            for (int c = 0; c < 4; ++c) {
                const QString f = model.field(r, c);
                expected += (c ? "," : "") + (f.contains(',') ? '"' + f + '"' : f);
            }
            QCOMPARE(QString::fromUtf8(rows[r]), expected);
        }
        QCOMPARE(loaded(d + "/p.png"), rgb(s.program.explorer.pianoxy.picture().image()));
    }
};

QTEST_MAIN(TestEsportaFinestre)
#include "tst_esporta_finestre.moc"
