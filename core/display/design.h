#pragma once

// How a form is designed: its place and size, its caption, its controls and menus.
// Places and sizes are in twips, 15 to a pixel.

#include "palette.h"

#include <QString>

#include <optional>
#include <vector>

namespace display {

constexpr int twipsPerPixel = 15;

struct FontSpec {
    enum Family { SansSerif, TimesNewRoman, Garamond };
    Family family = SansSerif;
    double points = 8.25; // the default small font
    bool bold = false;
    bool italic = false;
};

// "MS Sans Serif 12 bold", "Times New Roman 14.25 italic": the faces as designed.
FontSpec sansSerif(double points, bool bold = false, bool italic = false);
FontSpec timesNewRoman(double points, bool bold = false, bool italic = false);

// Line and Shape are drawn on their container, beneath every other control.
enum class ControlKind { TextBox, CheckBox, Button, ScrollBar, Label, Frame, Line, Shape };
enum class Alignment { Left, Right, Center };

struct ControlDesign {
    QString name; // an element of a control array is named "name(i)"
    ControlKind kind = ControlKind::Label;
    QString caption; // a text box's initial text
    int left = 0, top = 0, width = 0, height = 0;
    FontSpec font{};
    Alignment alignment = Alignment::Left;
    int value = 0; // a check box's Value (1 checked) or a scroll bar's
    int minimum = 0, maximum = 32767;
    bool enabled = true;
    std::optional<Color> foreColor{};
    std::optional<Color> backColor{};
    QString container{}; // the frame that holds it; its place is then relative to the frame
};

struct MenuDesign {
    QString name;
    QString caption; // "&" marks the accelerator
    std::vector<MenuDesign> entries{};
    bool visible = true; // a hidden top-level menu serves as a pop-up menu
};

struct FormDesign {
    QString name;
    QString caption;
    int left = 0, top = 0, width = 0, height = 0; // the client area
    bool plot = false;                            // a plot window: white, with a persistent image
    std::vector<ControlDesign> controls{};
    std::vector<MenuDesign> menus{};
    std::optional<Color> backColor{}; // a plot window's picture is cleared to it
    bool fixedBorder = false;         // a fixed frame with a close box, no minimise or maximise
};

// Shorthands for the rows of a layout table.
ControlDesign labelAt(const QString& name, const QString& caption, int left, int top, int width,
                      int height, FontSpec font = {}, Alignment alignment = Alignment::Left);
ControlDesign textBoxAt(const QString& name, int left, int top, int width, int height,
                        FontSpec font = {});
ControlDesign checkBoxAt(const QString& name, const QString& caption, int left, int top, int width,
                         int height, int value, FontSpec font = {});
ControlDesign buttonAt(const QString& name, const QString& caption, int left, int top, int width,
                       int height, FontSpec font = {});

// A plot window: white, with a persistent image.
FormDesign plotWindowAt(const QString& name, const QString& caption, int left, int top, int width,
                        int height);

// Finds a control of a design by name, to move or restyle it before the form is built.
ControlDesign& controlIn(std::vector<ControlDesign>& controls, const QString& name);

} // namespace display
