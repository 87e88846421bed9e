// The windows of the linear explorer tile a 1024 x 768 screen: the panel at the top
// left, the staircase diagram at its right, the time series across the bottom.

#include "layout.h"

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

namespace slopex {

using namespace display;

namespace {

// `plain` is used for captions, boxes, buttons and check boxes; `maths` for the formula and the
// symbol labels "a" and "x".
const FontSpec plain = sansSerif(12);
const FontSpec maths = timesNewRoman(14.25, false, true);

// A box's label, from its place up to just before the box.
ControlDesign caption(const char* name, const char* text, int left, int top, int boxLeft)
{
    // The caption's width stops 60 twips short of the box. For example, Label2 at 2640 with its
    // box at 3360 is 3360 - 2640 - 60 = 660 wide.
    return labelAt(name, text, left, top, boxLeft - left - 60, 375, plain);
}

} // namespace

FormDesign panelDesign()
{
    ControlDesign formula = labelAt("Label1", "f(x)=ax", 360, 120, 1695, 375, maths);
    formula.foreColor = 0x0000FF; // red
    // An empty label 15 twips high spanning the panel's full 7125 width acts as a horizontal rule.
    // It separates the step boxes above from the time-range controls at 5040 and below.
    ControlDesign rule = labelAt("Line1", "", 0, 4560, 7125, 15);
    rule.backColor = 0x0000C0; // dark red
    // The placement is left 60, top 630, width 7125, height 5940 in twips. The right edge at 7185
    // leaves a 90-twip gap before diagscala at 7275, and the bottom at 6570 lines up with
    // diagscala's.
    return {"mainpanel",
            "pannello di controllo",
            60,
            630,
            7125,
            5940,
            false,
            {
                formula,
                caption("Label2", "ymin", 2640, 0, 3360),
                textBoxAt("ymi", 3360, 0, 615, 360, plain),
                caption("Label3", "ymax", 4080, 0, 4800),
                textBoxAt("yma", 4800, 0, 735, 360, plain),
                caption("Label4", "xmin", 2760, 480, 3360),
                textBoxAt("xmi", 3360, 480, 615, 360, plain),
                caption("Label5", "xmax", 3960, 480, 4800),
                textBoxAt("xma", 4800, 480, 735, 360, plain),
                buttonAt("reset", "reset", 6000, 0, 735, 1935, plain),
                caption("Label6", "parametro", 1680, 1080, 3180),
                labelAt("Label7", "a", 3240, 960, 300, 405, maths),
                textBoxAt("para", 3600, 960, 1935, 405, plain),
                caption("Label8", "punto iniziale", 1560, 1560, 3180),
                labelAt("Label9", "x", 3180, 1560, 240, 405, maths),
                labelAt("Label10", "0", 3360, 1740, 180, 255, timesNewRoman(9.75, false, true)),
                textBoxAt("xstart", 3600, 1560, 1935, 405, plain),
                caption("Label11", "transitorio", 2280, 2400, 3600),
                textBoxAt("Transitorio", 3600, 2400, 1935, 420, plain),
                buttonAt("next", "itera", 6000, 2400, 735, 1935, plain),
                caption("Label12", "iterazione", 2160, 2880, 3600),
                textBoxAt("iterazioni", 3600, 2880, 1935, 375, plain),
                caption("Label13", "vecchio", 2400, 3480, 3600),
                textBoxAt("xold", 3600, 3360, 1935, 435, plain),
                caption("Label14", "nuovo", 2520, 3840, 3600),
                textBoxAt("xnew", 3600, 3840, 1935, 420, plain),
                rule,
                checkBoxAt("punto", "punto", 4920, 4920, 1335, 255, 1, plain),
                caption("Label15", "tmin", 360, 5040, 1320),
                textBoxAt("tmi", 1320, 5040, 1215, 390, plain),
                caption("Label16", "tmax", 2640, 5040, 3480),
                textBoxAt("tma", 3480, 5040, 1215, 360, plain),
                checkBoxAt("linea", "linea", 4920, 5400, 855, 255, 1, plain),
            },
            {{"file", "&File", {{"esci", "&esci"}}},
             analisi::menu({}),
             esporta::menu(),
             aiuto::menu()}};
}

// The window spans 7275 to 15300 across and ends at 345 + 6225 = 6570, the same right edge as xvst
// and the same bottom as the panel.
FormDesign diagscalaDesign()
{
    return plotWindowAt("diagscala", "diagramma a scala", 7275, 345, 8025, 6225);
}

// Spans the full width, 60 to 15300, and runs from 6930 down to 11430, within the 11520 twips of a
// 768-pixel screen.
FormDesign xvstDesign() { return plotWindowAt("xvst", "x versus time", 60, 6930, 15240, 4500); }

} // namespace slopex
