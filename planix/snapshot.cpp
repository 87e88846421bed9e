/*
 * Converts a Planix to and from a lab::Snapshot. takeSnapshot adds the six coefficients to the
 * plane core's snapshot under their classic names, and applySnapshot pairs each name with its box
 * on the main panel and hands them to snapshots::applyPlane. Both walk one table, so name, box and
 * field stay together.
 */
#include "snapshot.h"

#include "explorer/wiring.h"
#include "snapshots/snapshots.h"

namespace planix {

namespace {

const QString program = QStringLiteral("planix");

// Each coefficient: its classic name, its box, its field; in the order the panel fills
// them.
struct Coefficient {
    const char* name;
    const char* box;
    double Planix::*field;
};
constexpr Coefficient coefficients[] = {
    {"a11", "para11", &Planix::a11}, {"a12", "para12", &Planix::a12},
    {"a21", "para21", &Planix::a21}, {"a22", "para22", &Planix::a22},
    {"b1", "parb1", &Planix::b1},    {"b2", "parb2", &Planix::b2},
};

} // namespace

lab::Snapshot takeSnapshot(Planix& p)
{
    lab::Snapshot s = snapshots::takePlane(p.explorer, program);
    // Reads the field through the member pointer, so the value recorded is the one map() uses.
    for (const Coefficient& c : coefficients)
        s.parameters.insert(QLatin1String(c.name), p.*c.field);
    return s;
}

QString applySnapshot(Planix& p, const lab::Snapshot& s)
{
    std::vector<snapshots::Entry> parameters;
    for (const Coefficient& c : coefficients)
        parameters.push_back({QLatin1String(c.box),
                              &wiring::find<display::TextBox>(p.explorer.mainpanel, c.box),
                              snapshots::number(s.parameters, QLatin1String(c.name))});
    return snapshots::applyPlane(p.explorer, s, program, parameters);
}

} // namespace planix
