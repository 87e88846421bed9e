/*
 * Pairs a varek build with lab::Snapshot. Taking one adds a and b to the shared plane snapshot
 * made under the build's title, and applying one goes back through the shared plane routine.
 */
#include "snapshot.h"

#include "explorer/wiring.h"
#include "snapshots/snapshots.h"

namespace varek {

lab::Snapshot takeSnapshot(Varek& p)
{
    lab::Snapshot s = snapshots::takePlane(p.explorer, QLatin1String(p.build.title));
    s.parameters = {{"a", p.a}, {"b", p.b}};
    return s;
}

QString applySnapshot(Varek& p, const lab::Snapshot& s)
{
    display::Form& panel = p.explorer.mainpanel;
    using display::TextBox;
    // Each parameter is tied to the box it is typed into: a to para11, b to para22.
    return snapshots::applyPlane(
        p.explorer, s, QLatin1String(p.build.title),
        {{"para11", &wiring::find<TextBox>(panel, "para11"), snapshots::number(s.parameters, "a")},
         {"para22", &wiring::find<TextBox>(panel, "para22"),
          snapshots::number(s.parameters, "b")}});
}

} // namespace varek
