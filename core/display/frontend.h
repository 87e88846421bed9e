#pragma once

// Where the runtime meets whoever uses the program: the desktop's own dialogs and menus,
// or a script that stands for the student and prints what the program shows. The
// runtime talks to one of them and does not ask which.

#include <QString>

namespace display {

class MenuEntry;

class Frontend {
public:
    virtual ~Frontend() = default;

    // `title` is the program's title, the caption of its boxes.
    virtual void msgBox(const QString& title, const QString& text) = 0;
    virtual void errorBox(const QString& title, const QString& text) = 0;
    // The text typed, the empty text on cancel.
    virtual QString inputBox(const QString& title, const QString& prompt,
                             const QString& defaultText) = 0;
    // Shows the menu at the pointer; the chosen entry's Click runs before this returns.
    virtual void popupMenu(MenuEntry& menu) = 0;
    // At every hand-over, after pending input has run: input that comes from elsewhere
    // than the windowing system arrives here.
    virtual void handOver() {}
};

// The desktop: modal message, error and input boxes, and pop-up menus at the pointer.
class DesktopFrontend : public Frontend {
public:
    void msgBox(const QString& title, const QString& text) override;
    void errorBox(const QString& title, const QString& text) override;
    QString inputBox(const QString& title, const QString& prompt,
                     const QString& defaultText) override;
    void popupMenu(MenuEntry& menu) override;
};

} // namespace display
