#pragma once

// Any one of the suite's maps as a value, and the map a snapshot of a program describes.

#include "snapshot.h"

#include "maps/maps.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace lab {

using AnyMap = std::variant<maps::Affine, maps::CoupledLogistic, maps::Quadratic, maps::Rotation,
                            maps::Logistic, maps::Linear>;

// 1 for a map of the line, 2 for a map of the plane.
int dimension(const AnyMap& map);

// The map of the program the snapshot was taken from, its parameters read by their
// classic names (planix: a11 ... b2; pairex: mu1, mu2, eps1, eps2; varek and its builds:
// a, b; voltaro: teta; parvola and slopex: a). Empty, with the reason in `error`, for an
// unknown program or a missing parameter.
std::optional<AnyMap> mapOf(const Snapshot& snapshot, QString* error = nullptr);

// The suite's programs, by the names their snapshots give: the nine whose maps mapOf
// knows.
const QStringList& programNames();

// The map's parameters by their classic names, as a snapshot holds them.
QMap<QString, double> parametersOf(const AnyMap& map);
// The same names in the order the panel fills them.
QStringList parameterNames(const AnyMap& map);

} // namespace lab
