#pragma once

// The named controls and menus of one form, built from its design: the widgets in the
// form's client area and on its menu bar, and the lookup by name that handlers use.

#include "controls.h"
#include "design.h"

#include <QHashFunctions> // std::hash of a QString
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class QMenuBar;
class QWidget;

namespace display {

class Runtime;

class ControlSet {
public:
    // Controls go into `client`; menus belong to `window`, the visible ones on a menu bar.
    ControlSet(Runtime& runtime, const FormDesign& design, QWidget* window, QWidget* client);
    ~ControlSet();
    ControlSet(const ControlSet&) = delete;
    ControlSet& operator=(const ControlSet&) = delete;

    Control* findControl(const QString& name) const;
    // A menu entry at any depth.
    MenuEntry* findMenu(const QString& name) const;
    // Every control, and every top-level menu, in the order of the design.
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }
    const std::vector<std::unique_ptr<MenuEntry>>& menus() const { return menus_; }
    // Null when the form has no visible menu.
    QMenuBar* menuBar() const { return menuBar_; }

    // Every control back to its design, as when the form is loaded anew.
    void restoreDesign();

private:
    std::vector<std::unique_ptr<Control>> controls_;
    std::unordered_map<QString, Control*> byName_; // handlers look controls up by name
    std::vector<std::unique_ptr<MenuEntry>> menus_;
    QMenuBar* menuBar_ = nullptr;
};

} // namespace display
