/*
 * Keeps the runtime's windows as slots in the order they were added. A slot holds either a window
 * or an announced name with a builder. The builder runs on the first lookup that needs it, and its
 * call to add fills that same slot. Because lookups by name can build windows, the slot list is
 * mutable and the lookups stay const, while windows() lists only windows already present.
 * Printers, pictures and background work sit in plain lists that are searched or walked in the
 * order they were registered.
 */
#include "widgetwindows.h"

namespace display {

void WidgetWindows::add(QWidget* window)
{
    // A window whose object name matches an announced, unbuilt slot takes that slot, so it keeps
    // the place announced; a null window, or one matching no slot, is appended at the end.
    for (Slot& slot : windows_)
        if (slot.build && !slot.window && window && slot.name == window->objectName()) {
            slot.window = window;
            // Clearing the builder marks the slot as built, so built() never runs it again.
            slot.build = nullptr;
            return;
        }
    windows_.push_back({window, {}, {}});
}

void WidgetWindows::addOnDemand(const QString& name, std::function<void()> build)
{
    windows_.push_back({nullptr, name, std::move(build)});
}

// By index: building adds the window, which fills its slot in place.
QWidget* WidgetWindows::built(std::size_t i) const
{
    if (windows_[i].build) {
        // The builder is copied out before it runs because it calls add, which may push onto
        // windows_ and move its elements; the slot is indexed afresh afterwards for the same
        // reason.
        const std::function<void()> build = windows_[i].build;
        build();
        windows_[i].build = nullptr; // once, even if it added nothing
    }
    return windows_[i].window;
}

QWidget* WidgetWindows::window(const QString& name) const
{
    for (std::size_t i = 0; i < windows_.size(); ++i) {
        const Slot& slot = windows_[i];
        // An unbuilt slot matches on its announced name and a built one on its window's current
        // name; the name is checked again after building, since the builder may produce a window
        // with another name.
        if (slot.build ? slot.name == name : slot.window && slot.window->objectName() == name)
            if (QWidget* w = built(i); w && w->objectName() == name)
                return w;
    }
    return nullptr;
}

std::vector<QWidget*> WidgetWindows::windows() const
{
    std::vector<QWidget*> all;
    for (const Slot& slot : windows_)
        if (slot.window)
            all.push_back(slot.window);
    return all;
}

QWidget* WidgetWindows::find(const QString& name) const
{
    // Only a dot after the first character splits the name: "plot.axis" looks up window "plot" and
    // then its child "axis", while ".axis" is looked up whole.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        QWidget* w = window(name.left(dot));
        return w ? w->findChild<QWidget*>(name.mid(dot + 1)) : nullptr;
    }
    // A window's own name wins over a widget of the same name in any window.
    if (QWidget* w = window(name))
        return w;
    // In order: a window not built yet is built only when no window before it holds the
    // widget.
    for (std::size_t i = 0; i < windows_.size(); ++i)
        if (QWidget* w = built(i))
            if (auto* child = w->findChild<QWidget*>(name))
                return child;
    return nullptr;
}
void WidgetWindows::setPrinter(QWidget* widget, std::function<QString()> printer)
{
    printers_.push_back({widget, std::move(printer)});
}

std::function<QString()> WidgetWindows::printer(const QWidget* widget) const
{
    // The first registration for a widget wins; a later setPrinter for the same widget is never
    // reached.
    for (const Printer& p : printers_)
        if (p.widget == widget)
            return p.print;
    return {};
}

void WidgetWindows::setPicture(QWidget* window, QWidget* picture, WorldToPosition position)
{
    pictures_.push_back({window, picture, std::move(position)});
}

WidgetWindows::Picture WidgetWindows::picture(const QWidget* window) const
{
    // A window or picture destroyed since registration reads as null through QPointer, and its
    // entry is skipped.
    for (const PictureEntry& p : pictures_)
        if (p.window && p.window == window && p.picture)
            return {p.picture, p.position};
    return {};
}

void WidgetWindows::addWork(std::function<bool()> busy, std::function<void()> stop)
{
    work_.push_back({std::move(busy), std::move(stop)});
}

bool WidgetWindows::busy() const
{
    // Busy as soon as any registered piece of work says it runs.
    for (const Work& w : work_)
        if (w.busy())
            return true;
    return false;
}

void WidgetWindows::stopAll()
{
    // Each stop cancels and waits, so the pieces stop one after another in registration order.
    for (const Work& w : work_)
        w.stop();
}

} // namespace display
