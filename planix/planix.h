#pragma once

// The affine map of the plane, x' = a11 x + a12 y + b1, y' = a21 x + a22 y + b2,
// on the plane-map explorer, with a warning when the orbit grows large.

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

#include "plane/explorer.h"

#include "maps/maps.h"

namespace planix {

inline constexpr const char* title = "planora";

class Planix final : public plane::Program {
public:
    explicit Planix(display::Runtime& runtime);

    plane::Explorer explorer;
    double a11 = 0.0, a12 = 0.0, b1 = 0.0;
    double a21 = 0.0, a22 = 0.0, b2 = 0.0;

    // The map with the coefficients in force.
    maps::Affine map() const { return {a11, a12, b1, a21, a22, b2}; }

    double mappax(double x, double y) const override;
    double mappay(double x, double y) const override;

private:
    void valoriiniziali() override;
    // The overflow warning, once the new point is known.
    void afterNewPoint() override;

    // The coefficient boxes, in the order the defaults fill them.
    display::TextBox &para11, &para12, &para21, &para22, &parb1, &parb2;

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

} // namespace planix
