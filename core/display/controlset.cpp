/*
 * Builds one form's menus and controls from its design and keeps them for lookup. The constructor
 * first makes every top-level menu entry, putting only the visible ones on a menu bar it creates
 * on demand. It then makes each control, under the client area or under the frame its design names
 * as container, and records it in a name map. findControl reads that map, and findMenu searches
 * each top-level entry's own tree in design order. A frame must come before the controls it holds
 * in the design, because it is looked up while they are built.
 */
#include "controlset.h"

#include "panelparts.h"

#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <stdexcept>

namespace display {

namespace {

// The class follows the kind. Line and Shape both fall out of the switch to Figure, and so would
// any kind the switch does not list.
std::unique_ptr<Control> makeControl(Runtime& runtime, const ControlDesign& d, QWidget* parent)
{
    switch (d.kind) {
    case ControlKind::TextBox:
        return std::make_unique<TextBox>(runtime, d, parent);
    case ControlKind::CheckBox:
        return std::make_unique<CheckBox>(runtime, d, parent);
    case ControlKind::Button:
        return std::make_unique<Button>(runtime, d, parent);
    case ControlKind::ScrollBar:
        return std::make_unique<ScrollBar>(runtime, d, parent);
    case ControlKind::Label:
        return std::make_unique<Label>(runtime, d, parent);
    case ControlKind::Frame:
        return std::make_unique<Frame>(runtime, d, parent);
    case ControlKind::Line:
    case ControlKind::Shape:
        break;
    }
    return std::make_unique<Figure>(runtime, d, parent);
}

} // namespace

ControlSet::ControlSet(Runtime& runtime, const FormDesign& design, QWidget* window, QWidget* client)
{
    for (const auto& m : design.menus) {
        menus_.push_back(std::make_unique<MenuEntry>(runtime, m, window));
        // A hidden entry is still built and kept in menus_, so findMenu can reach it as a pop-up
        // menu, but it never goes on the bar.
        if (!m.visible)
            continue;
        // The bar is made only for the first visible menu, which leaves menuBar() null on a form
        // with none.
        if (!menuBar_)
            menuBar_ = new QMenuBar(window);
        MenuEntry& entry = *menus_.back();
        // An entry with a submenu goes on the bar as that menu; an entry without one goes on as
        // its bare action.
        if (entry.menu())
            menuBar_->addMenu(entry.menu());
        else
            menuBar_->addAction(entry.action());
    }
    for (const auto& d : design.controls) {
        // A control in a frame is the frame's child, placed relative to it; the frame
        // comes before it in the design.
        QWidget* parent = client;
        if (!d.container.isEmpty()) {
            Control* frame = findControl(d.container);
            // A missing or later frame is a mistake in the design, so it throws a logic_error
            // rather than a RuntimeError.
            if (!frame)
                throw std::logic_error("no frame named " + d.container.toStdString());
            parent = frame->widget();
        }
        controls_.push_back(makeControl(runtime, d, parent));
        // emplace keeps the first control under a repeated name; a later one with that name is
        // still in controls_ but unreachable by name.
        byName_.emplace(d.name, controls_.back().get());
    }
}

ControlSet::~ControlSet() = default;

Control* ControlSet::findControl(const QString& name) const
{
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

MenuEntry* ControlSet::findMenu(const QString& name) const
{
    // Top-level entries are tried in design order, so the first match at any depth wins.
    for (const auto& m : menus_)
        if (MenuEntry* found = m->find(name))
            return found;
    return nullptr;
}

void ControlSet::restoreDesign()
{
    // Only the controls are restored; menu entries keep their captions, check marks and enabled
    // states.
    for (auto& c : controls_)
        c->restoreDesign();
}

} // namespace display
