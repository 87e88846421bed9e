#pragma once

// Windows built from Qt's own widgets and layouts (the analysis windows), beside the
// designed forms. The runtime keeps them by name so that a script reaches them and their
// widgets, found by object name, as it reaches a form's controls; and it keeps the
// background work that such windows start, so that a script can wait for it and the
// end of the program cancels it and waits for it to stop. A handler connected to one of
// their widgets' signals enters through `Runtime::raise`, as every event does, so that a
// runtime error is shown in the error box and never unwinds through Qt's own code.

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace display {

class WidgetWindows {
public:
    // A window, by its object name; it stays the caller's. A window destroyed meanwhile
    // is no longer found.
    void add(QWidget* window);
    // A window built only when something first needs it (a script naming it or one of its
    // widgets): `name` is the object name it will have, `build` builds it and adds it,
    // which puts it in the place announced here. Until then it is not among windows().
    void addOnDemand(const QString& name, std::function<void()> build);
    // The window named `name`, or a widget named `name` in one of the windows (first
    // found, in the order they were added); `window.widget` picks one in that window.
    QWidget* find(const QString& name) const;
    QWidget* window(const QString& name) const;
    // Every window still there, in the order they were added.
    std::vector<QWidget*> windows() const;

    // The main picture of a window whose pointer commands (`move`, `press`, `wheel`,
    // `drag`) and `pixel` take world coordinates: `position` maps a world point to the
    // picture widget's own position (none when it maps nowhere). Other windows take
    // their own pixels.
    using WorldToPosition = std::function<std::optional<QPointF>(double x, double y)>;
    void setPicture(QWidget* window, QWidget* picture, WorldToPosition position);
    // The picture of `window` and its mapping, or a null picture.
    struct Picture {
        QWidget* widget = nullptr;
        WorldToPosition position;
    };
    Picture picture(const QWidget* window) const;

    // What `print` shows for a widget whose text is not its own (a table: its rows).
    void setPrinter(QWidget* widget, std::function<QString()> printer);
    // The printer of `widget`, or an empty function.
    std::function<QString()> printer(const QWidget* widget) const;

    // Background work: `busy` says whether it runs; `stop` cancels it and waits for it.
    void addWork(std::function<bool()> busy, std::function<void()> stop);
    bool busy() const;
    // Cancels every piece of work and waits for each to stop; at the end of the program.
    void stopAll();

private:
    struct Printer {
        QPointer<QWidget> widget;
        std::function<QString()> print;
    };
    struct PictureEntry {
        QPointer<QWidget> window;
        QPointer<QWidget> picture;
        WorldToPosition position;
    };
    struct Work {
        std::function<bool()> busy;
        std::function<void()> stop;
    };

    // A window added, or announced and not built yet (a null window and its builder).
    struct Slot {
        QPointer<QWidget> window;
        QString name;
        std::function<void()> build;
    };
    // The window of slot `i`, built now if it was announced and not built yet.
    QWidget* built(std::size_t i) const;

    // Building a window announced is no change any caller sees, so lookups stay const.
    mutable std::vector<Slot> windows_;
    std::vector<Printer> printers_;
    std::vector<PictureEntry> pictures_;
    std::vector<Work> work_;
};

} // namespace display
