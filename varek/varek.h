#pragma once

// The quadratic map of the plane, x' = a x + y, y' = x² + b, on the plane-map explorer,
// with the escape-time basin of infinity. One source for four builds that differ only
// in their row of the builds table.

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

#include "builds.h"

#include "display/checked.h"
#include "plane/basins.h"
#include "plane/explorer.h"

#include "maps/maps.h"

#include <cstdint>

namespace varek {

class Varek final : public plane::Program {
public:
    Varek(display::Runtime& runtime, const Build& build);

    const Build& build;
    plane::Explorer explorer;
    double a = 0.0, b = 0.0;

    // The map with the parameters in force.
    maps::Quadratic map() const { return {.a = a, .b = b}; }

    double mappax(double x, double y) const override
    {
        return maps::nextX(map(), maps::Point<display::Real>{x, y}).value();
    }
    double mappay(double x, double y) const override
    {
        return maps::nextY(map(), maps::Point<display::Real>{x, y}).value();
    }

    // How this build's scan differs from the common one: the width left as it is, the
    // escape test on the point before each step, the build's mark colour.
    plane::BasinRules basinRules() const
    {
        return {.widthOne = false, .testBeforeStep = true, .markColour = build.markColour};
    }
    void tracciabacini();

private:
    void valoriiniziali() override;
    // Fails the step whose points cannot be drawn, before anything of it is shown.
    void afterNewPoint() override;
    display::Color startXColour(std::int16_t& contacolore) override;

    display::TextBox &para11, &para22;

public:
    // The menu "Analisi": its windows, and the work they run on snapshots of this
    // program. Made last, once everything a snapshot reads is there.
    std::unique_ptr<analisi::Analisi> menuAnalisi;
    // The menu "Esporta": pictures and data out, and files back in. Made after the menu
    // "Analisi", whose windows it reaches.
    std::unique_ptr<esporta::Esporta> menuEsporta;
    // The menu "?": the guide and "Informazioni".
    std::unique_ptr<aiuto::Aiuto> menuAiuto;
};

} // namespace varek
