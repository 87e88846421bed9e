/*
 * Captures pairex's state as a plane snapshot tagged with the program name, adding its four
 * parameters. It writes a snapshot back through the plane helper, which refuses one tagged
 * otherwise.
 */
#include "snapshot.h"

#include "explorer/wiring.h"
#include "snapshots/snapshots.h"

namespace pairex {

namespace {

// Used both to tag and to check snapshots.
const QString program = QStringLiteral("pairex");

} // namespace

lab::Snapshot takeSnapshot(Pairex& p)
{
    lab::Snapshot s = snapshots::takePlane(p.explorer, program);
    s.parameters = {{"mu1", p.mu1}, {"mu2", p.mu2}, {"eps1", p.eps1}, {"eps2", p.eps2}};
    return s;
}

QString applySnapshot(Pairex& p, const lab::Snapshot& s)
{
    display::Form& panel = p.explorer.mainpanel;
    using display::TextBox;
    return snapshots::applyPlane(p.explorer, s, program,
                                 {{"para11", &wiring::find<TextBox>(panel, "para11"),
                                   snapshots::number(s.parameters, "mu1")},
                                  {"para22", &wiring::find<TextBox>(panel, "para22"),
                                   snapshots::number(s.parameters, "eps1")}});
}

} // namespace pairex
