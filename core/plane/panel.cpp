/*
 * Builds the common design of a plane explorer's main panel and its File menu. commonPanelControls
 * returns one list of labels, text boxes, check boxes and buttons, each placed by name, caption,
 * left, top, width and height in twips, then font and alignment where given. A program takes this
 * list, moves or adds controls and hands it to its explorer through Settings. The explorer finds
 * the boxes, buttons and the menu entry its handlers need by these names, and a missing one stops
 * the program when the explorer is built.
 */
#include "explorer.h"

namespace plane {

using namespace display;

std::vector<ControlDesign> commonPanelControls()
{
    // The fonts the panel shares: bold and plain 12-point sans serif for labels and boxes,
    // 13.5-point for the buttons, an 18-point Times face for the letters x and y beside the start
    // boxes and a 9.75-point one for their subscript "0" labels.
    const FontSpec bold12 = sansSerif(12, true), plain12 = sansSerif(12), buttons = sansSerif(13.5),
                   letters = timesNewRoman(18, false, true),
                   subscripts = timesNewRoman(9.75, false, true);
    const Alignment right = Alignment::Right;
    // The list runs roughly row by row down the panel; the two "0" labels (Label1 at 5640 and
    // Label5(0) at 7470) sit just right of and below the letters at 5490 and 7350, so the start
    // boxes read as x0 and y0.
    return {
        labelAt("Label3(1)", "parametri mappa", 5865, -30, 2175, 330, bold12, right),
        labelAt("Label3(7)", "diagrammi", 13695, -60, 1290, 375, bold12),
        labelAt("Transit", "Transitorio", 9825, 120, 1365, 405, bold12, right),
        buttonAt("Reset", "Reset", 11490, 15, 1215, 495, buttons),
        labelAt("Label3(4)", "x e y versus time", 13245, 300, 2115, 375, bold12),
        textBoxAt("Transitorio", 9645, 420, 1695, 420, plain12),
        buttonAt("next", "Itera", 11490, 600, 1215, 495, buttons),
        labelAt("Label3(6)", "piano x y", 240, 870, 1170, 375, bold12),
        checkBoxAt("lineaxy", "linea", 1800, 840, 780, 375, 0),
        checkBoxAt("puntoxy", "punto", 2700, 840, 780, 375, 0),
        labelAt("iteraz", "Iterazione", 9795, 900, 1365, 405, bold12, right),
        labelAt("tmaxlabel", "finestra temporale", 13290, 855, 1935, 255, sansSerif(9.75, true),
                right),
        labelAt("xminlabel", "xmin", 210, 1380, 495, 255, plain12, right),
        textBoxAt("xmi", 810, 1380, 855, 360, plain12),
        labelAt("xmaxlabel", "xmax", 1785, 1380, 615, 255, plain12, right),
        textBoxAt("xma", 2505, 1380, 855, 360, plain12),
        labelAt("Label3(0)", "punto iniziale", 3705, 1395, 1695, 375, bold12, right),
        labelAt("pinizialex", "x", 5490, 1365, 375, 375, letters),
        textBoxAt("xstart", 5850, 1365, 1380, 420, plain12),
        labelAt("Label6", "y", 7350, 1365, 375, 375, letters),
        textBoxAt("ystart", 7695, 1365, 1380, 420, plain12),
        textBoxAt("iterazioni", 9660, 1215, 1695, 420, plain12),
        buttonAt("loop", "Loop", 11670, 1230, 855, 735, buttons),
        textBoxAt("tma", 13725, 1215, 975, 420, plain12),
        labelAt("yminlabel", "ymin", 90, 1770, 615, 255, plain12, right),
        textBoxAt("ymi", 810, 1785, 855, 360, plain12),
        labelAt("ymaxlabel", "ymax", 1785, 1785, 615, 255, plain12, right),
        textBoxAt("yma", 2505, 1785, 855, 360, plain12),
        labelAt("Label1", "0", 5640, 1605, 255, 255, subscripts),
        labelAt("Label5(0)", "0", 7470, 1650, 255, 375, subscripts),
        checkBoxAt("punto", "punto", 13950, 1770, 870, 375, 1),
        labelAt("xv", "vecchia x", 3405, 1950, 1230, 375, bold12, right),
        textBoxAt("xold", 4650, 1920, 2775, 420, plain12),
        labelAt("Label8", "vecchia y", 7290, 1965, 1275, 375, bold12, right),
        textBoxAt("yold", 8580, 1920, 2775, 420, plain12),
        buttonAt("stop", "Stop", 11670, 2040, 855, 735, buttons),
        labelAt("cursoremouse", "coordinate mouse", 1260, 2235, 1575, 255, sansSerif(8.25, true)),
        textBoxAt("xnew", 4650, 2385, 2775, 420, plain12),
        labelAt("Label7", "nuova y", 7590, 2385, 975, 375, bold12, right),
        textBoxAt("ynew", 8580, 2385, 2775, 420, plain12),
        checkBoxAt("linea", "linea", 13950, 2250, 780, 375, 1),
        labelAt("ascissa", "x", 135, 2445, 210, 255, sansSerif(12, true, true)),
        textBoxAt("Mousex", 360, 2475, 1332, 288),
        labelAt("ordinata", "y", 1800, 2460, 255, 255, sansSerif(9.75, true, true)),
        textBoxAt("Mousey", 2025, 2475, 1332, 288),
        labelAt("xn", "nuova x", 3645, 2400, 975, 375, bold12, right),
    };
}

// The single entry is named "esci" because PanelControls looks that name up for the exit handler;
// the "&" in a caption marks its access key.
MenuDesign fileMenu() { return {"file", "&File", {{"esci", "&esci"}}}; }

} // namespace plane
