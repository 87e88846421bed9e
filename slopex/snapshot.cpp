/*
 * Takes and applies slopex snapshots through the shared line helpers, tagged "slopex". Applying
 * also carries the `tmi` box.
 */
#include "snapshot.h"

#include "explorer/wiring.h"
#include "snapshots/snapshots.h"

namespace slopex {

namespace {

const QString program = QStringLiteral("slopex");

} // namespace

lab::Snapshot takeSnapshot(Slopex& p) { return snapshots::takeLine(p.explorer, program); }

QString applySnapshot(Slopex& p, const lab::Snapshot& s)
{
    // The extra entry finds the `tmi` box by name on the main panel.
    return snapshots::applyLine(
        p.explorer, s, program,
        {{"tmi", &wiring::find<display::TextBox>(p.explorer.mainpanel, "tmi"), std::nullopt}});
}

} // namespace slopex
