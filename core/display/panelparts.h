#pragma once

// The parts of a panel that hold or decorate its other controls: a frame, which groups
// controls under its caption and places them relative to itself, and the lines and
// shapes drawn on a form or a frame. Lines and shapes take no input and lie beneath
// every other control of their container, as drawings on it.

#include "controls.h"

namespace display {

class Frame : public Control {
public:
    Frame(Runtime& runtime, const ControlDesign& design, QWidget* parent);

    QString caption() const;
    void setCaption(const QString& caption);

    void restoreDesign() override;
    QString printedText() const override { return caption(); }
};

// The shapes a shape control draws, as its Value.
enum ShapeKind {
    RectangleShape = 0,
    SquareShape = 1,
    OvalShape = 2,
    CircleShape = 3,
    RoundedRectangleShape = 4,
    RoundedSquareShape = 5,
};

// A line from (left, top) to (left + width, top + height), or a shape in the box of the
// design, drawn one pixel wide in its foreground colour (black unless given). A square
// or a circle takes the box's smaller side and sits at its centre.
class Figure : public Control {
public:
    Figure(Runtime& runtime, const ControlDesign& design, QWidget* parent);

    QString printedText() const override { return {}; }
};

FontSpec garamond(double points, bool bold = false, bool italic = false);

ControlDesign frameAt(const QString& name, const QString& caption, int left, int top, int width,
                      int height, FontSpec font = {});
// A line between two points of its container.
ControlDesign lineAt(const QString& name, int x1, int y1, int x2, int y2);
ControlDesign shapeAt(const QString& name, ShapeKind shape, int left, int top, int width,
                      int height);
// The control inside the frame, its place read relative to the frame.
ControlDesign inFrame(const QString& frame, ControlDesign control);

} // namespace display
