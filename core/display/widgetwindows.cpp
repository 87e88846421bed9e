#include "widgetwindows.h"

namespace display {

void WidgetWindows::add(QWidget* window) { windows_.emplace_back(window); }

QWidget* WidgetWindows::window(const QString& name) const
{
    for (const QPointer<QWidget>& w : windows_)
        if (w && w->objectName() == name)
            return w;
    return nullptr;
}

std::vector<QWidget*> WidgetWindows::windows() const
{
    std::vector<QWidget*> all;
    for (const QPointer<QWidget>& w : windows_)
        if (w)
            all.push_back(w);
    return all;
}

QWidget* WidgetWindows::find(const QString& name) const
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        QWidget* w = window(name.left(dot));
        return w ? w->findChild<QWidget*>(name.mid(dot + 1)) : nullptr;
    }
    if (QWidget* w = window(name))
        return w;
    for (const QPointer<QWidget>& w : windows_)
        if (w)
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
    for (const Work& w : work_)
        if (w.busy())
            return true;
    return false;
}

void WidgetWindows::stopAll()
{
    for (const Work& w : work_)
        w.stop();
}

} // namespace display
