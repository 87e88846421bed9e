/*
 * Connects the four pace entries of a panel's menu to the runtime's Loop pace. Clicking an entry
 * sets its steps a second and moves the check mark to that entry alone. Wiring starts at the
 * unpaced choice, with its mark set.
 */
#include "velocita.h"

#include "display/form.h"
#include "display/requiredcontrols.h"
#include "display/runtime.h"

#include <QString>

#include <array>

namespace analisi {

namespace {

struct Choice {
    const char* entry;
    int stepsPerSecond;
};

constexpr std::array<Choice, 4> choices{{
    {"velocitamassima", display::Runtime::unpaced},
    {"velocita1000", 1000},
    {"velocita100", 100},
    {"velocita10", 10},
}};

} // namespace

void wireLoopPace(display::Runtime& runtime, display::Form& panel)
{
    if (!panel.findMenu(QStringLiteral("velocita")))
        return;
    std::array<display::MenuEntry*, choices.size()> entries{};
    for (std::size_t i = 0; i < choices.size(); ++i)
        entries[i] = &display::requireMenu(panel, QString::fromLatin1(choices[i].entry));
    for (std::size_t i = 0; i < choices.size(); ++i)
        entries[i]->onClick = [&runtime, entries, i] {
            runtime.setLoopPace(choices[i].stepsPerSecond);
            for (display::MenuEntry* entry : entries)
                entry->setChecked(entry == entries[i]);
        };
    runtime.setLoopPace(display::Runtime::unpaced);
    entries[0]->setChecked(true);
}

} // namespace analisi
