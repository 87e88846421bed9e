#include "pairex.h"

#include "snapshot.h"

#include "esporta/explorers/menu.h"

#include "layout.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "display/textfile.h"
#include "explorer/rules.h"
#include "explorer/wiring.h"
#include "plane/basins.h"
#include "snapshots/snapshots.h"

namespace pairex {

using display::MenuEntry;
using display::TextBox;
using wiring::find;
using wiring::findMenu;

Pairex::LcBoxes::LcBoxes(display::Form& f)
    : lcxmi(find<TextBox>(f, "lcxmi")), lcxma(find<TextBox>(f, "lcxma")),
      lcymi(find<TextBox>(f, "lcymi")), lcyma(find<TextBox>(f, "lcyma")),
      lcnpor(find<TextBox>(f, "lcnpor")), lcnpve(find<TextBox>(f, "lcnpve"))
{}

Pairex::Pairex(display::Runtime& runtime)
    : explorer(runtime, *this,
               {.panelControls = panelControls(), .panelMenus = panelMenus(), .sizes = sizes}),
      lcform(runtime.declareForm(lcformDesign())), lc(lcform),
      para11(find<TextBox>(explorer.mainpanel, "para11")),
      para22(find<TextBox>(explorer.mainpanel, "para22"))
{
    display::Form& panel = explorer.mainpanel;

    analisi::Program program{explorer.runtime, explorer.mainpanel, explorer.pianoxy, true,
                             [this] { return takeSnapshot(*this); }};
    // The panel has one box for mu1 and mu2 and one for eps1 and eps2: either name types
    // into its pair's box, which sets both.
    program.typeParameter = [this](const QString& name, double value) {
        if (name == QLatin1String("mu1") || name == QLatin1String("mu2"))
            snapshots::typeNumber(explorer.runtime, para11, value);
        else if (name == QLatin1String("eps1") || name == QLatin1String("eps2"))
            snapshots::typeNumber(explorer.runtime, para22, value);
    };
    program.typeStart = [this](double x, double y) { snapshots::typeStart(explorer, x, y); };
    menuAnalisi = std::make_unique<analisi::Analisi>(std::move(program));
    menuEsporta = esporta::planeMenu(
        explorer, {.name = QStringLiteral("pairex"),
                   .snapshot = [this] { return takeSnapshot(*this); },
                   .apply = [this](const lab::Snapshot& s) { return applySnapshot(*this, s); },
                   .analisi = menuAnalisi.get()});
    menuAiuto = std::make_unique<aiuto::Aiuto>(
        aiuto::Program{explorer.runtime, explorer.mainpanel, QStringLiteral("pairex")});

    para11.onChange = [this] {
        mu1 = mu2 = rules::leggivalore(para11.text());
        mostraValoriInUso();
    };
    para22.onChange = [this] {
        eps1 = eps2 = rules::leggivalore(para22.text());
        mostraValoriInUso();
    };

    findMenu(panel, "stampavalori").onClick = [this] { stampavalori(); };
    findMenu(panel, "salvapianoxy").onClick = [this] {
        salvaImmagine(explorer.pianoxy, "pianoxy.bmp");
    };
    findMenu(panel, "salvaxversustime").onClick = [this] {
        salvaImmagine(explorer.xvst, "xvst.bmp");
    };
    findMenu(panel, "salvayversustime").onClick = [this] {
        salvaImmagine(explorer.yvst, "yvst.bmp");
    };
    findMenu(panel, "bacini").onClick = [this] { tracciabacini(); };
    findMenu(panel, "lc").onClick = [this] { apriLineeCritiche(); };
    find<display::Button>(lcform, "chiudi").onClick = [this] { lcform.unload(); };
}

void Pairex::valoriiniziali()
{
    explorer.writeCommonDefaults({.nomemappa = "Twisted Coupled Logistic",
                                  .xmin = 0,
                                  .xmax = 0.9,
                                  .ymin = 0,
                                  .ymax = 0.9,
                                  .tmax = 100,
                                  .xstart = 0.5,
                                  .ystart = 0.2});
    // The parameter boxes stay empty: the map runs on these until the student types.
    mu1 = 2.929;
    eps1 = 0.357;
    mu2 = 2.929;
    eps2 = 0.357;
    mostraValoriInUso();
    explorer.controls.Transitorio.setText("0");
    const plane::statopiano& s = explorer.stato;
    lcxmin = s.xmin;
    lcxmax = s.xmax;
    lcymin = s.ymin;
    lcymax = s.ymax;
    lcpuntior = 100;
    lcpuntive = 1000;
}

// An empty box leaves the map on the value in force, which the student reads by
// pointing at the box: "in uso: 2,929", written as the boxes write numbers.
void Pairex::mostraValoriInUso()
{
    para11.setEmptyTip(QStringLiteral("in uso: ") + display::numberText(mu1));
    para22.setEmptyTip(QStringLiteral("in uso: ") + display::numberText(eps1));
}

void Pairex::tracciabacini() { plane::tracciabacini(explorer, *this); }

// The dialog shows the values stored at start-up, whatever was typed into it since.
void Pairex::apriLineeCritiche()
{
    using display::numberText;
    lc.lcxmi.setText(numberText(lcxmin));
    lc.lcxma.setText(numberText(lcxmax));
    lc.lcymi.setText(numberText(lcymin));
    lc.lcyma.setText(numberText(lcymax));
    lc.lcnpor.setText(numberText(lcpuntior));
    lc.lcnpve.setText(numberText(lcpuntive));
    lcform.show();
}

// The report of the parameters, always to the same file in the working directory.
void Pairex::stampavalori()
{
    using display::printedNumber;
    const QString& nome = explorer.stato.nomemappa;
    display::OutputFile report(nome + "valori.txt");
    report.printLine("Valori parametri e output mappa di " + nome);
    report.printLine("Parametri");
    report.printLine("mu1=" + printedNumber(mu1));
    report.printLine("mu2=" + printedNumber(mu2));
    report.printLine("eps1=" + printedNumber(eps1));
    report.printLine("eps2=" + printedNumber(eps2));
    report.printLine("Punti fissi");
    report.printLine("");
    report.printLine("");
    report.close();
}

// Saves a plot window's picture where the student says; a cancel writes nothing.
void Pairex::salvaImmagine(display::Form& window, const char* suffix)
{
    const QString path =
        explorer.runtime.inputBox("scegli il nome del file (.bmp)", "Salva immagine su file",
                                  explorer.stato.nomemappa + QString::fromLatin1(suffix));
    if (path.isEmpty())
        return;
    window.savePicture(path);
}

} // namespace pairex
