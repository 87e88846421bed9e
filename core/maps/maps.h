#pragma once

// The maps of the suite as values: for each map a struct of its parameters and one step,
// written once and templated on the number type, so that the same definition runs with
// the checked number of the classic explorers (an overflow raises the runtime's error),
// with plain double, with the dual numbers of dual.h (the step then also gives its
// derivative or Jacobian), and with the vectors of the exploring kernels, one orbit to a
// lane. Every expression keeps the classic program's order of operations, so that each
// number type rounds exactly as the classic map does.
//
// The parameters have a number type of their own, P: double for every program and
// analysis (the names Affine, Logistic, ... below), a vector in the kernels, where each
// lane of a bifurcation diagram has its own value of the swept parameter.
//
// No state and no Qt: a step is a pure function of the parameters and the point.

#include <cmath>

namespace maps {
#include "maps-inl.h" // IWYU pragma: export
} // namespace maps
