// Places and sizes in twips, relative to the form or to the frame that holds the
// control; colours as &HBBGGRR values.

#include "layout.h"

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

#include "display/panelparts.h"
#include "display/systemcolors.h"

namespace voltaro {

using namespace display;

namespace {

// Fonts shared by several captions: titolo for the two headings at the top, lettera for the
// letters a and b in Frame1, fk for the two f^k labels over the k boxes.
const FontSpec titolo = timesNewRoman(11.25, true);
const FontSpec lettera = garamond(11.25, true);
const FontSpec fk = garamond(12, true);

// colorato and centrato take the design by value and return the changed copy, so they nest around
// a constructor such as labelAt without a named temporary.
ControlDesign colorato(ControlDesign c, Color back)
{
    c.backColor = back;
    return c;
}

ControlDesign centrato(ControlDesign c)
{
    c.alignment = Alignment::Center;
    return c;
}

// The text is read as UTF-8; with the default empty text the box starts blank.
ControlDesign casella(const char* name, int left, int top, int width, int height,
                      const char* text = "")
{
    ControlDesign c = textBoxAt(name, left, top, width, height);
    c.caption = QString::fromUtf8(text);
    return c;
}

// Every bar has the same fixed size and a value range of 0 to 100, so a bar is placed only by its
// corner.
ControlDesign barra(const char* name, int left, int top)
{
    ControlDesign c{name, ControlKind::ScrollBar, QString(), left, top, 1575, 255};
    c.minimum = 0;
    c.maximum = 100;
    c.value = 0;
    return c;
}

} // namespace

FormDesign gestioneDesign()
{
    // The title is built apart from the list because its back and fore colours are set after
    // centring, before it joins the controls.
    ControlDesign voltaro =
        centrato(labelAt("Label8", "Voltaro", 5760, 480, 2295, 375, sansSerif(13.5)));
    voltaro.backColor = 0xFFC0C0;
    voltaro.foreColor = 0x0000FF;
    // arancio marks Frame1 and the rectangle's corner boxes and check box; rosa marks the circle's
    // centre and radius boxes and its check box.
    const Color arancio = 0x0080FF, rosa = 0xC0C0FF;

    // The form's name, caption, place and size; its background is set next.
    FormDesign d{"Gestione", "Gestione", 255, 945, 9165, 7635};
    d.backColor = 0xC0FFFF;
    // The control names are the keys other code finds boxes by: the snapshot's settings table
    // looks each box up on this form by name. A frame's child is placed from the frame's corner,
    // so TextX0 at 120, 480 inside Frame2 at 3360, 720 sits at 3480, 1200 on the form, the row of
    // TextY0.
    d.controls = {
        colorato(centrato(labelAt("Label3", "Transitorio", 600, 120, 1095, 375, titolo)), 0x80C0FF),
        centrato(casella("TextTrans", 1800, 120, 855, 375, "150")),
        colorato(centrato(labelAt("Label4", "Iterazioni", 2880, 120, 1095, 375, titolo)), 0x80C0FF),
        centrato(casella("TextTot", 4080, 120, 855, 375, "4500")),
        voltaro,
        centrato(labelAt("Label9", "x' = xcos(teta) - ysin(teta) ", 5400, 1200, 2895, 375,
                         sansSerif(12))),
        centrato(labelAt("Label10", "y' = xsin(teta) + ycos(teta)", 5400, 1680, 2895, 375,
                         sansSerif(12))),

        colorato(frameAt("Frame1", "Parametri", 120, 720, 2895, 2415), arancio),
        inFrame("Frame1",
                colorato(centrato(labelAt("Label1", "a", 120, 600, 375, 255, lettera)), 0xC0FFFF)),
        inFrame("Frame1", casella("Texta", 480, 600, 495, 285)),
        inFrame("Frame1", casella("Textamin", 1080, 240, 495, 285)),
        inFrame("Frame1", barra("HScroll1", 1080, 600)),
        casella("Textamax", 2280, 960, 495, 285), // on the form, over the frame
        inFrame("Frame1",
                colorato(centrato(labelAt("Label2", "b", 120, 1320, 375, 255, lettera)), 0xC0FFFF)),
        inFrame("Frame1", casella("Textb", 480, 1320, 495, 285)),
        inFrame("Frame1", casella("Textbmin", 1080, 960, 495, 285)),
        inFrame("Frame1", casella("Textbmax", 2160, 960, 495, 285)),
        inFrame("Frame1", barra("HScroll2", 1080, 1320)),

        colorato(frameAt("Frame2", "Cond.Iniziale", 3360, 720, 1815, 855), 0x80FFFF),
        inFrame("Frame2", casella("TextX0", 120, 480, 735, 285)),
        casella("TextY0", 4320, 1200, 735, 285), // on the form, over the frame

        colorato(frameAt("Frame3", "Pos.Cursore", 3360, 1800, 1815, 855), 0x80C0FF),
        inFrame("Frame3", casella("mousex", 120, 480, 735, 285)),
        inFrame("Frame3", casella("mousey", 960, 480, 735, 285)),

        colorato(checkBoxAt("Checkcerchi", "Cerchi", 3360, 2760, 1695, 255, 0), 0x80C0FF),
        colorato(checkBoxAt("CheckDel", "Cancella Grafico", 3360, 3120, 1695, 255, 1), 0x8080FF),
        buttonAt("Command1", "itera", 360, 3360, 975, 495),
        casella("Textxmin", 1680, 3480, 615, 285),
        casella("Textxmax", 2400, 3480, 615, 285),
        casella("Textymin", 1680, 3840, 615, 285),
        casella("Textymax", 2400, 3840, 615, 285),

        // The rectangle: a square drawn on the panel, its corners' boxes at its corners.
        lineAt("Line1", 840, 5400, 840, 6480),
        lineAt("Line2", 1920, 5400, 1920, 6480),
        lineAt("Line3", 840, 5400, 1920, 5400),
        lineAt("Line4", 840, 6480, 1920, 6480),
        colorato(casella("TextRett1X2", 1440, 5040, 495, 285), arancio),
        colorato(casella("TextRett1Y2", 2040, 5040, 495, 285), arancio),
        buttonAt("Command3", "Inserire Estremi", 960, 5640, 855, 615),
        colorato(casella("TextRett1X1", 240, 6600, 495, 285), arancio),
        colorato(casella("TextRett1Y1", 840, 6600, 495, 285), arancio),
        buttonAt("Command15", "Itera Rettangolo", 2400, 5880, 975, 615),
        centrato(labelAt("Label5", "f^k", 2640, 6720, 330, 270, fk)),
        centrato(casella("TextNITRET", 2400, 6960, 855, 375, "1")),
        colorato(checkBoxAt("CheckRett1", "Rettangolo", 600, 7080, 1215, 255, 1), arancio),

        // The circle: a circle drawn on the panel, its centre's boxes inside it.
        buttonAt("Command4", "Inserire Estremi", 4680, 4440, 855, 495),
        shapeAt("Shape1", CircleShape, 4080, 5040, 2175, 1695),
        colorato(centrato(casella("TextCentrX", 4680, 5640, 495, 285, "0")), rosa),
        colorato(centrato(casella("TextCentrY", 5280, 5640, 495, 285, "0")), rosa),
        labelAt("Label7", "Raggio", 6120, 5400, 735, 255),
        colorato(centrato(casella("TextRay", 6120, 5760, 735, 285, "1")), rosa),
        buttonAt("Command16", "Itera Cerchio", 6960, 5880, 855, 615),
        centrato(labelAt("Label6", "f^k", 7200, 6720, 330, 270, fk)),
        centrato(casella("TextNITCER", 6960, 6960, 855, 375, "1")),
        colorato(checkBoxAt("CheckRett2", "Cerchio", 4560, 7080, 1455, 255, 1), rosa),
    };
    // Stop and Save are the lab's own menus; the analysis menu is asked for without bifurcation
    // exploring, then the export and help menus come from their modules.
    d.menus = {
        {"Stop", "Esci"},
        {"Save",
         "Salva",
         {{"SaveGraf", "Grafico"}, {"SaveLyap", "Esp. di Lyapunov"}, {"UnidimSave", "Uni"}}},
        analisi::menu({.esplorabif = false}),
        esporta::menu(),
        aiuto::menu(),
    };
    return d;
}

FormDesign graficoDesign()
{
    // The plot window's place and size come from plotWindowAt; only its background is changed, to
    // the menu bar's system colour.
    FormDesign d = plotWindowAt("Grafico", "Grafico", 7935, 945, 6705, 6315);
    d.backColor = menuBarColor;
    // Both hidden from the window's menu bar; `mnmenu` is the plot's pop-up.
    MenuDesign quit{"quit", "Esci"};
    quit.visible = false;
    MenuDesign mnmenu{"mnmenu",
                      QString::fromUtf8("menù"),
                      {{"mnChiudi(1)", "Cond.Iniz."},
                       {"eigenvalues", "Autovalori"},
                       {"eigenvectors", "Autovettore ciclo-2"},
                       {"preimm", "Preimmagini"},
                       {"First", "Primo punto del Ciclo-2"},
                       {"second", "Secondo punto del Ciclo-2"},
                       {"Saddle", "Sella"},
                       {"eigenSaddle", "Autovettore Sella"}},
                      false};
    // The plot's only menus are the two hidden ones.
    d.menus = {quit, mnmenu};
    return d;
}

} // namespace voltaro
