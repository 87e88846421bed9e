#pragma once

// A form: a window with named controls and menus, or a plot window with a white
// persistent image in user coordinates. Any reference to a form loads it (running its
// Load handler once); Unload hides it and puts it back as designed.

#include "controls.h"
#include "design.h"
#include "surface.h"

#include <QImage>
#include <QMargins>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace display {

class Runtime;
class FormWindow;
class Canvas;
class ControlSet;

class Form {
public:
    Form(Runtime& runtime, FormDesign design);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const QString& name() const { return design_.name; }
    bool isLoaded() const { return loaded_; }
    bool isPlot() const { return design_.plot; }
    Runtime& runtime() const { return runtime_; }

    // Place and outer size in twips, as the runtime reports them.
    int left();
    int top();
    int width();
    int height();
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);

    QString caption();
    void setCaption(const QString& caption);
    void show();
    bool isVisible() const;
    void unload();

    Control* findControl(const QString& name);
    MenuEntry* findMenu(const QString& name);
    // Every control and top-level menu as designed, for tools that walk a form's input.
    const std::vector<std::unique_ptr<Control>>& controls() const;
    const std::vector<std::unique_ptr<MenuEntry>>& menus() const;
    TextBox& textBox(const QString& name) { return control<TextBox>(name); }
    Button& button(const QString& name) { return control<Button>(name); }
    ScrollBar& scrollBar(const QString& name) { return control<ScrollBar>(name); }
    Label& label(const QString& name) { return control<Label>(name); }
    MenuEntry& menu(const QString& name);
    // A control or menu entry to attach handlers to, without loading the form.
    template <typename T> T& wire(const QString& name);
    // Shows a menu at the pointer; its entries' Click runs before this returns.
    void popupMenu(MenuEntry& menu);

    // Drawing on a plot window. A plot window closed by its own close box comes back
    // with its picture at the next drawing.
    void scale(double x1, double y1, double x2, double y2);
    void cls();
    void pset(double x, double y);
    void line(double x1, double y1, double x2, double y2);
    void lineTo(double x2, double y2);
    void circle(double x, double y, double radius);
    Color foreColor();
    void setForeColor(Color color);
    int drawWidth();
    void setDrawWidth(int width);
    void setDrawStyle(int style);
    // One-pixel marks in a colour of their own, for scans that mark many points.
    Surface::Marker marker(Color color) { return Surface::Marker(drawing(), color); }
    const Surface& picture();
    void savePicture(const QString& path);

    Handler onLoad;
    // Placement that reads the windows' outer sizes, as the start-up layout does. On a
    // desktop the window manager frames a window only once it is shown, and until then
    // the frame is guessed; this runs again when the real frames are known, so that
    // windows placed by each other's outer sizes meet edge to edge.
    Handler onFramed;
    std::function<void(int button, double x, double y)> onMouseMove;
    std::function<void(int button, double x, double y)> onMouseDown;
    Handler onClick;

    // Input from the pointer over a plot window, in user coordinates (taken to single
    // precision), from the desktop's canvas and from a script alike. A click is a left
    // button let go over the picture.
    void mouseMove(int button, double x, double y);
    void mouseDown(int button, double x, double y);
    void mouseClick();
    // A button pressed and let go at one place: MouseDown, then Click for the left one.
    void mousePress(int button, double x, double y);
    void closeBox();

    QWidget* window() const;

    // The window manager's frame, once known: seen around the shown window, or found
    // absent after waiting for it.
    std::optional<QMargins> knownFrame() const;
    void assumeFrameless() { frameless_ = true; }

private:
    void ensureLoaded();
    Surface& drawing();
    void applyGeometry();
    QMargins frameMargins() const;
    template <typename T> T& control(const QString& name)
    {
        ensureLoaded();
        return wire<T>(name);
    }

    Runtime& runtime_;
    FormDesign design_;
    bool loaded_ = false;
    bool closedByUser_ = false;
    std::unique_ptr<FormWindow> window_;
    QWidget* client_ = nullptr;
    Canvas* canvas_ = nullptr;
    std::unique_ptr<Surface> surface_;
    std::unique_ptr<ControlSet> controls_;
    int left_, top_, clientWidth_, clientHeight_; // pixels
    bool frameless_ = false;
};

// On a desktop: waits until the window manager has framed the shown windows (or, after a
// while, takes them as frameless: no window manager), then runs each form's onFramed as
// an event; again if their frames change later (a window manager that starts late), for
// a while after start-up. Does nothing headless, where windows have no frame.
void placeAgainWhenFramed(Runtime& runtime);

} // namespace display
