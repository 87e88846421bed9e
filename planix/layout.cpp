// The panel of the affine explorer: the core's controls, shifted to make room for the
// 2 by 3 grid of coefficients that mirrors the map's matrix and constant column.

#include "layout.h"

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

namespace planix {

using namespace display;

namespace {

// Adds dx to the left edge of each named control and leaves its top and width alone; a negative dx
// moves it left.
void shift(std::vector<ControlDesign>& controls, std::initializer_list<const char*> names, int dx)
{
    for (const char* name : names)
        controlIn(controls, QString::fromLatin1(name)).left += dx;
}

// Moves a control to an absolute spot. A width of 0 or less keeps the control's own width, so of
// the calls below only tma and puntoxy change size.
void place(std::vector<ControlDesign>& controls, const char* name, int left, int top, int width = 0)
{
    ControlDesign& c = controlIn(controls, QString::fromLatin1(name));
    c.left = left;
    c.top = top;
    if (width > 0)
        c.width = width;
}

// A coefficient box with its letter and the letter's subscript at its lower right.
void coefficient(std::vector<ControlDesign>& controls, const char* box, const char* letter,
                 const char* subscript, int left, int top)
{
    // mid(3) drops the first three characters, so the b boxes get "b1" and "b2" and their labels
    // stay apart from the a boxes', as letterab1 does beside lettera11.
    const QString suffix = QString::fromLatin1(box).mid(3); // "para11" -> "11"
    // For para11 at 4260, 270, the letter spans 3780 to 4080 and the subscript spans 3990 to 4260,
    // 180 lower, so the subscript ends at the box's left edge.
    controls.push_back(labelAt(QStringLiteral("lettera") + suffix, QString::fromLatin1(letter),
                               left - 480, top, 300, 420, timesNewRoman(18, false, true)));
    controls.push_back(labelAt(QStringLiteral("pedice") + suffix, QString::fromLatin1(subscript),
                               left - 270, top + 180, 270, 255, timesNewRoman(9.75, false, true)));
    controls.push_back(textBoxAt(QString::fromLatin1(box), left, top, 1050, 420, sansSerif(12)));
}

// Captions above 10 points get a 3255 by 375 label, wide enough for a whole equation; the
// 9.75-point subscripts get a 255 by 255 one.
ControlDesign formula(const char* name, const char* caption, int left, int top, double points)
{
    ControlDesign c = labelAt(QString::fromLatin1(name), QString::fromLatin1(caption), left, top,
                              points > 10 ? 3255 : 255, points > 10 ? 375 : 255,
                              timesNewRoman(points, false, true));
    c.foreColor = 0x0000FF; // red
    return c;
}

} // namespace

std::vector<ControlDesign> panelControls()
{
    // The core's controls are moved first and the new ones are appended after, so the shifts and
    // placements touch only the core's layout.
    std::vector<ControlDesign> c = plane::commonPanelControls();
    shift(c,
          {"xstart", "ystart", "xold", "yold", "xnew", "ynew", "iterazioni", "Label3(0)",
           "pinizialex", "Label6", "Label1", "Label5(0)", "xv", "xn", "Label7"},
          135);
    shift(c, {"Label8"}, 120);
    shift(c, {"Transitorio", "Transit", "iteraz"}, 150);
    shift(c, {"next", "Reset"}, 195);
    shift(c, {"Label3(7)", "Label3(1)", "Label3(4)"}, -105);
    place(c, "tma", 13680, 1215, 990);
    place(c, "tmaxlabel", 13170, 915);
    place(c, "lineaxy", 1785, 870);
    place(c, "puntoxy", 2595, 885, 765);
    place(c, "loop", 11865, 1215);
    place(c, "stop", 11865, 1995);
    controlIn(c, "lineaxy").value = 1;
    controlIn(c, "puntoxy").value = 1;

    // Each subscript sits 120 below its equation's top (135 against 15, 480 against 360), in the
    // gaps the caption's spaces leave after each a and b.
    c.push_back(formula("Label4", "x' = a   x + a   y + b", 570, 15, 14.25));
    c.push_back(formula("Label9", "11", 1230, 135, 9.75));
    c.push_back(formula("Label12", "12", 2085, 135, 9.75));
    c.push_back(formula("Label13", "1", 2940, 135, 9.75));
    c.push_back(formula("Label2", "y' = a   x + a   y + b", 570, 360, 14.25));
    c.push_back(formula("Label11", "21", 1230, 480, 9.75));
    c.push_back(formula("Label10", "22", 2085, 480, 9.75));
    c.push_back(formula("Label14", "2", 2940, 480, 9.75));

    coefficient(c, "para11", "a", "11", 4260, 270);
    coefficient(c, "para12", "a", "12", 6285, 270);
    coefficient(c, "parb1", "b", "1", 8160, 270);
    coefficient(c, "para21", "a", "21", 4275, 720);
    coefficient(c, "para22", "a", "22", 6285, 720);
    coefficient(c, "parb2", "b", "2", 8160, 720);
    return c;
}

std::vector<MenuDesign> panelMenus()
{
    return {plane::fileMenu(), analisi::menu({.velocita = true}), esporta::menu(), aiuto::menu()};
}

} // namespace planix
