#pragma once

// Every control and menu entry of the lab's two windows that its handlers use, found
// once, when the program is built: a layout that lacks one (a misspelt name, a control
// of another kind) stops the program at start-up, naming it.

#include "display/form.h"

namespace voltaro {

// The panel `Gestione`.
struct PanelControls {
    explicit PanelControls(display::Form& gestione);

    display::TextBox &TextTrans, &TextTot;
    display::TextBox &Texta, &Textamin, &Textamax, &Textb, &Textbmin, &Textbmax;
    display::ScrollBar &HScroll1, &HScroll2;
    display::TextBox &TextX0, &TextY0, &mousex, &mousey;
    display::CheckBox &Checkcerchi, &CheckDel;
    display::Button& Command1;
    display::TextBox &Textxmin, &Textxmax, &Textymin, &Textymax;
    display::TextBox &TextRett1X1, &TextRett1Y1, &TextRett1X2, &TextRett1Y2;
    display::Button &Command3, &Command15;
    display::TextBox& TextNITRET;
    display::CheckBox& CheckRett1;
    display::Button& Command4;
    display::TextBox &TextCentrX, &TextCentrY, &TextRay;
    display::Button& Command16;
    display::TextBox& TextNITCER;
    display::CheckBox& CheckRett2;
    display::MenuEntry &Stop, &SaveGraf, &SaveLyap, &UnidimSave;
};

// The plot window `Grafico`: its pop-up menu and the entries that do something.
struct PlotControls {
    explicit PlotControls(display::Form& grafico);

    display::MenuEntry &mnmenu, &mnChiudi, &First, &second, &Saddle;
};

} // namespace voltaro
