/*
 * Looks up, by name and kind, each control and menu entry that the handlers of the panel and the
 * plot window use, and binds each one to a reference member. Handlers then reach them through
 * these structs with no lookup of their own. Controls go through require and menu entries through
 * requireMenu.
 */
#include "controls.h"

#include "display/requiredcontrols.h"

namespace voltaro {

using display::Button;
using display::CheckBox;
using display::require;
using display::requireMenu;
using display::ScrollBar;
using display::TextBox;

// The list follows the order the members are declared in controls.h, which is the order they are
// initialized in. A reference member cannot be left unbound, so every name has to resolve here.
PanelControls::PanelControls(display::Form& f)
    : TextTrans(require<TextBox>(f, "TextTrans")), TextTot(require<TextBox>(f, "TextTot")),
      Texta(require<TextBox>(f, "Texta")), Textamin(require<TextBox>(f, "Textamin")),
      Textamax(require<TextBox>(f, "Textamax")), Textb(require<TextBox>(f, "Textb")),
      Textbmin(require<TextBox>(f, "Textbmin")), Textbmax(require<TextBox>(f, "Textbmax")),
      HScroll1(require<ScrollBar>(f, "HScroll1")), HScroll2(require<ScrollBar>(f, "HScroll2")),
      TextX0(require<TextBox>(f, "TextX0")), TextY0(require<TextBox>(f, "TextY0")),
      mousex(require<TextBox>(f, "mousex")), mousey(require<TextBox>(f, "mousey")),
      Checkcerchi(require<CheckBox>(f, "Checkcerchi")), CheckDel(require<CheckBox>(f, "CheckDel")),
      Command1(require<Button>(f, "Command1")), Textxmin(require<TextBox>(f, "Textxmin")),
      Textxmax(require<TextBox>(f, "Textxmax")), Textymin(require<TextBox>(f, "Textymin")),
      Textymax(require<TextBox>(f, "Textymax")), TextRett1X1(require<TextBox>(f, "TextRett1X1")),
      TextRett1Y1(require<TextBox>(f, "TextRett1Y1")),
      TextRett1X2(require<TextBox>(f, "TextRett1X2")),
      TextRett1Y2(require<TextBox>(f, "TextRett1Y2")), Command3(require<Button>(f, "Command3")),
      Command15(require<Button>(f, "Command15")), TextNITRET(require<TextBox>(f, "TextNITRET")),
      CheckRett1(require<CheckBox>(f, "CheckRett1")), Command4(require<Button>(f, "Command4")),
      TextCentrX(require<TextBox>(f, "TextCentrX")), TextCentrY(require<TextBox>(f, "TextCentrY")),
      TextRay(require<TextBox>(f, "TextRay")), Command16(require<Button>(f, "Command16")),
      TextNITCER(require<TextBox>(f, "TextNITCER")), CheckRett2(require<CheckBox>(f, "CheckRett2")),
      Stop(requireMenu(f, "Stop")), SaveGraf(requireMenu(f, "SaveGraf")),
      SaveLyap(requireMenu(f, "SaveLyap")), UnidimSave(requireMenu(f, "UnidimSave"))
{}

// The close entry is looked up as "mnChiudi(1)", index included, while the member is plain
// mnChiudi. The string must match the layout's name exactly.
PlotControls::PlotControls(display::Form& f)
    : mnmenu(requireMenu(f, "mnmenu")), mnChiudi(requireMenu(f, "mnChiudi(1)")),
      First(requireMenu(f, "First")), second(requireMenu(f, "second")),
      Saddle(requireMenu(f, "Saddle"))
{}

} // namespace voltaro
