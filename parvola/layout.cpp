// The logistic explorer's windows: the panel at the top left, the staircase diagram at
// its right with a narrow column of visited values beside it, the time series across
// the bottom with its own column; the bifurcation diagram and its dialog open over them.

#include "layout.h"

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

namespace parvola {

using namespace display;

namespace {

// The fonts shared by the designs below: `heading` is the bold form of `text`, `smallBold` of
// `small`, and `maths` with the smaller `index` set the symbols of the formula, f^k and x0, whose
// index labels sit raised ("k" at top 1560 beside "f" at 1665) or lowered ("0" at 2460 beside "x"
// at 2205).
const FontSpec text = sansSerif(12);
const FontSpec heading = sansSerif(12, true);
const FontSpec button = sansSerif(13.5);
const FontSpec small = sansSerif(8.25);
const FontSpec smallBold = sansSerif(8.25, true);
const FontSpec maths = timesNewRoman(14.25, false, true);
const FontSpec index = timesNewRoman(9.75, false, true);

// A label from its place up to just before the control it names.
ControlDesign caption(const char* name, const char* caption, int left, int top, int upTo,
                      FontSpec font, int height = 375)
{
    // The width ends 30 units short of `upTo`, so a label never runs under its control: "xmin" at
    // 4215 up to the box at 4890 is 4890 - 4215 - 30 = 645 wide.
    return labelAt(name, caption, left, top, upTo - left - 30, height, font);
}

// A thin dark-red dividing line.
ControlDesign rule(const char* name, int left, int top, int width, int height)
{
    // An empty label whose background colour fills it; one side of 15 units makes it read as a
    // line.
    ControlDesign line = labelAt(name, "", left, top, width, height);
    line.backColor = 0x0000C0;
    return line;
}

} // namespace

// The panel's controls and menu entries are found by name at run time (effek, effev,
// diagrammbiforcazione, and the boxes the exported readings list), so a renamed one no longer
// connects.
FormDesign panelDesign()
{
    // The formula sits in the top strip, above the rule Line3 draws at 930.
    ControlDesign formula = labelAt("Label1", "x' = f(x) = ax(1-x)", 795, 255, 2130, 375, maths);
    formula.foreColor = 0x0000FF; // red
    // Line1 (down at 3840, 2820 long) and Line2 (across from 3840 at 2820) box off the staircase's
    // ranges and mouse readout at the top right; Line4 spans the whole 6240 width at 4950, above
    // the time-series settings.
    return {"mainpanel",
            "pannello di controllo: parvola",
            15,
            630,
            6240,
            6765,
            false,
            {
                formula,
                rule("Line1", 3840, 0, 15, 2820),
                rule("Line2", 3840, 2820, 2400, 15),
                rule("Line3", 0, 930, 3840, 15),
                rule("Line4", 0, 4950, 6240, 15),
                labelAt("Label2", "diagramma a scala", 3930, 15, 2370, 345, heading),
                caption("Label3", "xmin", 4215, 330, 4890, text),
                textBoxAt("xmi", 4890, 315, 1080, 375, text),
                caption("Label4", "xmax", 4140, 720, 4890, text),
                textBoxAt("xma", 4890, 705, 1080, 375, text),
                caption("Label5", "ymin", 4170, 1110, 4890, text),
                textBoxAt("ymi", 4890, 1095, 1080, 375, text),
                caption("Label6", "ymax", 4140, 1470, 4890, text),
                textBoxAt("yma", 4890, 1485, 1080, 375, text),
                caption("Label7", "parametro", 615, 1155, 2070, heading),
                labelAt("Label8", "a", 2070, 1095, 345, 420, maths),
                textBoxAt("para", 2445, 1095, 1320, 420, text),
                caption("Label9", "iterata k_esima", 45, 1725, 2085, heading),
                labelAt("Label10", "f", 2085, 1665, 195, 420, maths),
                labelAt("Label11", "k", 2280, 1560, 150, 255, index),
                textBoxAt("effek", 2445, 1665, 1320, 420, text),
                labelAt("Label12", "coordinate mouse", 4260, 1890, 1935, 210, smallBold),
                labelAt("Label13", "x", 4500, 2100, 180, 240, smallBold),
                textBoxAt("Mousex", 4695, 2085, 1332, 288, small),
                labelAt("Label14", "y", 4485, 2445, 180, 240, smallBold),
                textBoxAt("Mousey", 4710, 2445, 1332, 288, small),
                caption("Label15", "punto iniziale", 255, 2220, 2055, heading),
                labelAt("Label16", "x", 2055, 2205, 180, 420, maths),
                labelAt("Label17", "0", 2235, 2460, 150, 255, index),
                textBoxAt("xstart", 2445, 2235, 1320, 420, text),
                caption("Label18", "transitorio", 900, 2955, 2445, heading),
                textBoxAt("Transitorio", 2445, 2955, 1815, 420, text),
                buttonAt("Reset", "Reset", 4635, 2940, 1215, 495, button),
                caption("Label19", "iterazione", 780, 3390, 2445, heading),
                textBoxAt("iterazioni", 2445, 3405, 1830, 420, text),
                buttonAt("next", "Itera", 4635, 3510, 1215, 495, button),
                caption("Label20", "vecchio", 120, 3960, 1200, heading),
                textBoxAt("xold", 1200, 3945, 3060, 420, text),
                caption("Label21", "nuovo", 120, 4380, 1200, heading),
                textBoxAt("xnew", 1200, 4395, 3060, 420, text),
                buttonAt("loop", "Loop", 4365, 4080, 855, 735, button),
                buttonAt("stop", "Stop", 5280, 4080, 855, 735, button),
                labelAt("Label22", "diagramma x versus time", 1815, 5070, 3045, 420, heading),
                caption("Label23", "iterata del vertice", 450, 5655, 2970, heading),
                textBoxAt("effev", 2970, 5565, 1110, 420, text),
                checkBoxAt("linea", "linea", 4680, 5745, 1095, 375, 1, small),
                checkBoxAt("punto", "punto", 4710, 6105, 870, 375, 1, small),
                caption("Label24", "finestra temporale", 450, 6255, 2970, heading),
                textBoxAt("tma", 2970, 6180, 1110, 420, text),
            },
            {{"file",
              "&File",
              {{"diagrammbiforcazione", "diagramma biforcazione..."}, {"esci", "&esci"}}},
             analisi::menu({.velocita = true}),
             esporta::menu(),
             aiuto::menu()}};
}

// Right of the panel, which ends at 15 + 6240 = 6255.
FormDesign diagscalaDesign()
{
    return plotWindowAt("diagscala", "Diagramma a scala", 6375, 345, 7545, 7050);
}

// Across the bottom, 60 to 13950, below the staircase diagram.
FormDesign xvstDesign() { return plotWindowAt("xvst", "x versus time", 60, 7800, 13890, 3300); }

// The side columns: narrow, with a fixed frame that offers no minimise or maximise.
FormDesign xdiabif1Design()
{
    // Right of the staircase diagram (6375 + 7545 = 13920), and nearly its height: top 300, 7110
    // high against 345 and 7050.
    FormDesign d = plotWindowAt("xdiabif1", "diag. bif.", 14010, 300, 1290, 7110);
    // Set after plotWindowAt, which does not take the frame as an argument.
    d.fixedBorder = true;
    return d;
}

FormDesign xdiabif2Design()
{
    // Beside the time series (top 7785, 3330 high against 7800 and 3300); afterPreparagrafici
    // scales both columns to the staircase's vertical range.
    FormDesign d = plotWindowAt("xdiabif2", "diag.bif.", 14025, 7785, 1290, 3330);
    d.fixedBorder = true;
    return d;
}

FormDesign diagbifDesign()
{
    // Opens over the other windows; genera scales it from amin to amax across and bxmin to bxmax
    // up, then marks its pixels column by column.
    return plotWindowAt("diagbif", "Diagramma di biforcazione", 3255, 3000, 10065, 8085);
}

FormDesign datidiagbifDesign()
{
    // The dialog's smaller font; its captions pass a height of 300 to match, instead of the
    // default 375.
    const FontSpec plain = sansSerif(9.75), bold = sansSerif(9.75, true);
    // Every box and button here is looked up by name when the explorer is built, so a renamed one
    // breaks that lookup. The left column holds the start, transient and shown iterates, the right
    // one the a and x ranges; `pa` and `px` show the pointer over the bifurcation diagram only
    // while this dialog is loaded, and Genera, in bold, starts the sweep that Annulla ends.
    return {"datidiagbif",
            "parametri diagramma biforcazione",
            5085,
            345,
            7140,
            2250,
            false,
            {
                caption("Label1", "punto iniziale", 315, 113, 1710, plain, 300),
                textBoxAt("vxstart", 1710, 90, 1245, 360, sansSerif(12)),
                caption("Label2", "transitorio", 630, 664, 1725, plain, 300),
                textBoxAt("vtransitorio", 1725, 686, 1245, 360, plain),
                caption("Label3", "iterati visualizzati", 60, 1275, 1710, plain, 300),
                textBoxAt("vpuntifinito", 1710, 1282, 1245, 360, plain),
                caption("Label4", "amin", 3120, 240, 3720, plain, 300),
                textBoxAt("vamin", 3720, 240, 1275, 360, plain),
                caption("Label5", "amax", 5160, 240, 5760, plain, 300),
                textBoxAt("vamax", 5760, 240, 1275, 360, plain),
                caption("Label6", "xmin", 3120, 600, 3720, plain, 300),
                textBoxAt("vxmin", 3720, 600, 1275, 360, plain),
                caption("Label7", "xmax", 5160, 600, 5760, plain, 300),
                textBoxAt("vxmax", 5760, 600, 1275, 360, plain),
                labelAt("Label8", "coordinate mouse", 4575, 1005, 1935, 300, bold),
                caption("Label9", "a", 3795, 1320, 4035, plain, 300),
                textBoxAt("pa", 4035, 1305, 1095, 360, plain),
                caption("Label10", "x", 5505, 1350, 5730, plain, 300),
                textBoxAt("px", 5730, 1320, 1095, 360, plain),
                buttonAt("Annulla", "Annulla", 2175, 1845, 975, 375, plain),
                buttonAt("Genera", "Genera", 4590, 1845, 975, 375, bold),
            }};
}

} // namespace parvola
