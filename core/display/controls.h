#pragma once

// The named controls of a form and their events. Input from the user enters through
// the runtime (Runtime::raise), so that its errors are trapped; writes from program
// code raise the same events directly, nested in the handler that writes.

#include "design.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QScrollBar;
class QLabel;
class QAction;
class QMenu;

namespace display {

class Runtime;
// A text box's field (controls.cpp).
class BoxEdit;

using Handler = std::function<void()>;

class Control {
public:
    Control(Runtime& runtime, const ControlDesign& design, QWidget* widget);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const QString& name() const { return design_.name; }
    ControlKind kind() const { return design_.kind; }
    bool enabled() const;
    void setEnabled(bool enabled);
    QWidget* widget() const { return widget_; }
    // Back to the designed text, value and state, as when the form is loaded anew.
    virtual void restoreDesign();
    // What the control shows, as a script's `print` writes it: a box's text, a caption,
    // a value; nothing for a drawing.
    virtual QString printedText() const = 0;

protected:
    Runtime& runtime_;
    ControlDesign design_;
    QWidget* widget_;
};

// A text box. A text wider than the box shows its start, and the whole text as a tooltip.
//
// A write made while an event is handled takes effect at once (text() gives it, Change
// runs), but reaches the field on the screen only when the runtime shows what is pending:
// at the end of the outermost event, and before any input, box or repaint is let through.
// A Loop writes the panel's boxes at every step, far more often than a screen shows them.
class TextBox : public Control {
public:
    TextBox(Runtime& runtime, const ControlDesign& design, QWidget* parent);

    QString text() const;
    // A write that changes the text raises Change at once, nested in the caller;
    // an identical write raises nothing.
    void setText(const QString& text);
    // Gives the field the text written since it last showed one.
    void showPending();
    // The tooltip while the field shows no text: what an empty box stands for (the
    // value in force). A field with a text has the tooltip of any other.
    void setEmptyTip(const QString& tip);
    // Typing: the edit arrives as input.
    void type(const QString& text);
    void backspace();
    // The text of the last Change that ended without an error: the one whose value is in
    // force, where the box shows a text its Change refused since.
    QString acceptedText() const { return accepted_; }
    // Shows a text the box refused, as it stood after that refusal: no Change, and the
    // value in force stays the accepted text's.
    void showRefused(const QString& text);

    Handler onChange;

    void restoreDesign() override;
    QString printedText() const override { return text(); }

private:
    // Change, and the text taken as accepted once it ends without an error.
    void change();

    BoxEdit* edit_;
    QString accepted_;
    // Written and not yet in the field.
    bool pending_ = false;
    QString pendingText_;
};

class CheckBox : public Control {
public:
    CheckBox(Runtime& runtime, const ControlDesign& design, QWidget* parent);

    int value() const;
    // A new Value raises Click, as a click on the box does.
    void setValue(int value);
    bool checked() const { return value() == 1; }

    Handler onClick;

    void restoreDesign() override;
    QString printedText() const override { return QString::number(value()); }

private:
    QCheckBox* box_;
};

class Button : public Control {
public:
    Button(Runtime& runtime, const ControlDesign& design, QWidget* parent);

    QString caption() const;
    void setCaption(const QString& caption);
    void click(); // as input

    Handler onClick;

    QString printedText() const override { return caption(); }

private:
    QPushButton* button_;
};

class ScrollBar : public Control {
public:
    ScrollBar(Runtime& runtime, const ControlDesign& design, QWidget* parent);

    int value() const;
    // A new Value raises Change; out of the bar's range it is an invalid argument.
    void setValue(int value);

    Handler onChange;

    void restoreDesign() override;
    QString printedText() const override { return QString::number(value()); }

private:
    QScrollBar* bar_;
};

// A label: a caption on the form, which the program may change.
class Label : public Control {
public:
    Label(Runtime& runtime, const ControlDesign& design, QWidget* parent);

    QString caption() const;
    void setCaption(const QString& caption);

    void restoreDesign() override;
    QString printedText() const override { return caption(); }
};

class MenuEntry {
public:
    MenuEntry(Runtime& runtime, const MenuDesign& design, QWidget* owner);
    ~MenuEntry();
    MenuEntry(const MenuEntry&) = delete;
    MenuEntry& operator=(const MenuEntry&) = delete;

    const QString& name() const { return design_.name; }
    QString caption() const;
    void setCaption(const QString& caption);
    // The caption, and " [checked]" beside it while the entry is checked.
    QString printedText() const;
    bool enabled() const;
    void setEnabled(bool enabled);
    // A check mark beside the caption, set by the program alone: a click on the entry
    // leaves it as it was, for the entry's handler to decide.
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    bool visible() const { return design_.visible; }
    const std::vector<std::unique_ptr<MenuEntry>>& entries() const { return entries_; }
    MenuEntry* find(const QString& name);
    void click(); // as input

    QAction* action() const { return action_; }
    QMenu* menu() const { return menu_; } // the submenu, when there are entries

    Handler onClick;

private:
    Runtime& runtime_;
    MenuDesign design_;
    QAction* action_ = nullptr;
    QMenu* menu_ = nullptr;
    std::vector<std::unique_ptr<MenuEntry>> entries_;
    bool checked_ = false;
};

} // namespace display
