// The coupled logistic panel: the core's controls with the title, the map's formula and
// the two parameter boxes; its menus; and the critical-lines dialog.

#include "layout.h"

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

namespace pairex {

using namespace display;

namespace {

// Builds a formula label: every one shares height 375, one Times New Roman font and the same
// colours, so only name, caption, position and width differ between calls.
ControlDesign formula(const char* name, const char* caption, int left, int top, int width)
{
    ControlDesign c = labelAt(QString::fromUtf8(name), QString::fromUtf8(caption), left, top, width,
                              375, timesNewRoman(14.25, false, true));
    c.foreColor = 0x0000FF; // red
    c.backColor = 0xC0C0C0; // the system's inactive caption text colour
    return c;
}

} // namespace

std::vector<ControlDesign> panelControls()
{
    // Starts from the controls every plane explorer panel has and appends pairex's own. The names
    // para11, para22 and pixelxy are looked up by string in the program and its snapshot code, so
    // renaming one here breaks those lookups.
    std::vector<ControlDesign> c = plane::commonPanelControls();
    const FontSpec letters = timesNewRoman(18, false, true);
    c.push_back(formula("Label10", "Coupled logistics", 885, 165, 2205));
    c.push_back(formula("Label4", "x' =my(1-y)+e(x-y)", 3255, 15, 2250));
    c.push_back(formula("Label2", "y' = mx(1-x)+e(y-x)", 3255, 420, 2280));
    c.push_back(labelAt("Label3(5)", "m", 6165, 270, 360, 375, letters));
    c.push_back(textBoxAt("para11", 6585, 270, 1050, 420, sansSerif(12)));
    c.push_back(labelAt("Label3(2)", "e", 6180, 825, 300, 375, letters));
    c.push_back(textBoxAt("para22", 6585, 810, 1050, 420, sansSerif(12)));
    // The last argument starts the box checked, which the tests read back as pixelxy: 1.
    c.push_back(checkBoxAt("pixelxy", "pixel", 3615, 840, 780, 375, 1));
    return c;
}

std::vector<MenuDesign> panelMenus()
{
    // Each entry's name is the key the program's constructor passes to findMenu. The file and view
    // menus come first, then the shared Analisi, Esporta and help menus, in this order.
    return {
        {"file",
         "&File",
         {{"stampavalori", "stampavalori"},
          {"salvaimmagini",
           "salva immagini",
           {{"salvapianoxy", "salva piano xy"},
            {"salvaxversustime", "salva x versus time"},
            {"salvayversustime", "salva y versus time"}}},
          {"esci", "&esci"}}},
        {"visualizza",
         "&Visualizza",
         {{"stabilitapuntifissi", "stabilità punti fissi"},
          {"bacini", "bacini"},
          {"lc", "&linee critiche"}}},
        analisi::menu({.esplorabif = true, .esplorabacino = true, .velocita = true}),
        esporta::menu(),
        aiuto::menu(),
    };
}

// The numbers after the caption are left, top, width and height, as the tests' geometry command
// reads back 11115 5805 4125 4650.
FormDesign lcformDesign()
{
    const FontSpec plain = sansSerif(9.75), bold = sansSerif(9.75, true);
    // Built apart so it can be switched off before it joins the list; the dialog shows it
    // disabled.
    ControlDesign lci = buttonAt("lci", "LC", 120, 3480, 1815, 495, plain);
    lci.enabled = false;
    // The button named lc shares its name with the panel's menu entry lc, so scripts reach it as
    // lcform.lc.
    return {"lcform",
            "Parametri linee critiche",
            11115,
            5805,
            4125,
            4650,
            false,
            {
                labelAt("Label1", "Intervallo dove individuare LC-1", 120, 120, 3855, 300, bold),
                labelAt("Label2", "xmin", 120, 630, 615, 300, plain, Alignment::Right),
                textBoxAt("lcxmi", 840, 585, 1095, 360, plain),
                labelAt("Label3", "xmax", 2040, 630, 615, 300, plain, Alignment::Right),
                textBoxAt("lcxma", 2760, 585, 1215, 360, plain),
                labelAt("Label4", "ymin", 120, 1110, 615, 300, plain, Alignment::Right),
                textBoxAt("lcymi", 840, 1065, 1095, 360, plain),
                labelAt("Label5", "ymax", 2040, 1110, 615, 300, plain, Alignment::Right),
                textBoxAt("lcyma", 2760, 1065, 1215, 360, plain),
                labelAt("Label6", "Numero punti orizzontali", 120, 1710, 2535, 300, plain),
                textBoxAt("lcnpor", 2760, 1665, 1215, 360, plain),
                labelAt("Label7", "Numero punti verticali", 120, 2190, 2535, 300, plain),
                textBoxAt("lcnpve", 2760, 2145, 1215, 360, plain),
                buttonAt("lc", "Cerca e traccia LC-1", 120, 2820, 3855, 495, bold),
                lci,
                buttonAt("chiudi", "Chiudi", 2160, 3480, 1815, 495, plain),
            }};
}

} // namespace pairex
