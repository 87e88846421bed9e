/*
 * Builds varek's main panel by taking the plane core's common controls, moving Loop and Stop
 * beside each other, and adding the title, the two formula lines with a raised exponent, the a and
 * b boxes, the pixel check box and the basin button. The menus pair the core's file menu with an
 * analysis menu that enables basin exploration and speed, then export and help.
 */
#include "layout.h"

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

namespace varek {

using namespace display;

namespace {

// Red italic Times New Roman on the system's inactive caption text colour.
ControlDesign formula(const char* name, const char* caption, int left, int top, int width,
                      int height, double points)
{
    // Built like any label, then recoloured: the fore colour set below stands for red, and
    // 0xC0C0C0 is the back colour.
    ControlDesign c = labelAt(QString::fromLatin1(name), QString::fromLatin1(caption), left, top,
                              width, height, timesNewRoman(points, false, true));
    c.foreColor = 0x0000FF; // red
    c.backColor = 0xC0C0C0;
    return c;
}

void place(std::vector<ControlDesign>& controls, const char* name, int left, int top)
{
    // Looked up by name in the common controls and moved in place, so size and other properties
    // stay as the core designed them.
    ControlDesign& c = controlIn(controls, QString::fromLatin1(name));
    c.left = left;
    c.top = top;
}

} // namespace

std::vector<ControlDesign> panelControls()
{
    std::vector<ControlDesign> c = plane::commonPanelControls();
    // Same top for both buttons, with Stop 915 twips to the right of Loop.
    place(c, "loop", 11490, 1275);
    place(c, "stop", 12405, 1275);

    // The 18-point italic letters naming the two parameter boxes.
    const FontSpec letters = timesNewRoman(18, false, true);
    c.push_back(formula("Label10", "Mappa di Varek", 885, 165, 2205, 375, 14.25));
    c.push_back(formula("Label4", "x' = a x + y", 3255, 15, 2250, 375, 14.25));
    c.push_back(formula("Label2", "y' = b + x", 3255, 420, 1455, 375, 14.25));
    // The exponent of the x that ends Label2, raised above it: y' = b + x².
    c.push_back(formula("Label9", "2", 4410, 360, 210, 210, 9.75));
    c.push_back(labelAt("Label3(5)", "a", 6165, 270, 360, 375, letters));
    c.push_back(textBoxAt("para11", 6585, 270, 1050, 420, sansSerif(12)));
    c.push_back(labelAt("Label3(2)", "b", 6180, 825, 300, 375, letters));
    c.push_back(textBoxAt("para22", 6585, 810, 1050, 420, sansSerif(12)));
    c.push_back(checkBoxAt("pixelxy", "pixel", 3615, 840, 780, 375, 1));
    // Placed under Loop and Stop, at the same left as Loop.
    c.push_back(
        buttonAt("bacino", "bacino infinito", 11490, 2265, 1785, 510, sansSerif(9.75, true)));
    return c;
}

std::vector<MenuDesign> panelMenus()
{
    return {plane::fileMenu(), analisi::menu({.esplorabacino = true, .velocita = true}),
            esporta::menu(), aiuto::menu()};
}

} // namespace varek
