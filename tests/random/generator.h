#pragma once

// Random student input for a program: what the program offers (its forms, controls and
// menus, found through the display layer) and a seeded script of driver commands that
// uses all of it with hostile as well as ordinary values.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace display {
class Runtime;
}

namespace randominput {

// Every place a student can put input, as script names ("form.control").
struct Inventory {
    struct FormInfo {
        QString name;
        bool plot = false;
    };
    std::vector<FormInfo> forms;
    QStringList textBoxes, buttons, checkBoxes, scrollBars, comboBoxes, readable;
    QStringList menuEntries;  // entries of the menu bars, submenus included
    QStringList popupEntries; // entries of the hidden menus shown at the pointer
    // The windows built from Qt's widgets (the analysis windows), whose boxes, buttons
    // and readable widgets join the lists above; their pictures are read by `pixel`.
    QStringList widgetWindows;
    // Those with a main picture, which the pointer's commands reach at its world
    // coordinates (the wheel and a drag among them): the exploring windows, each opened
    // by the menu entry of its own name.
    QStringList pictureWindows;
    // The entries that open them, with which their own scenarios start.
    QStringList analysisEntries;
    // The entry of "Punti di biforcazione", where the program has one.
    QStringList pointsEntries;
};

// Walks the declared forms of a program that has been made but not necessarily started.
Inventory inventoryOf(display::Runtime& runtime);

// A script of about `actions` commands, the same for the same seed. `scenarios` are the
// program's own ways into its deeper work (a dialog, a sweep, a pick): each a few command
// lines, "{x}" and "{y}" standing for coordinates in and near a window, "{n}" for a count.
QStringList generateScript(const Inventory& inventory, std::uint64_t seed, int actions,
                           const QStringList& scenarios);

} // namespace randominput
