#pragma once

// A pair of coupled logistic maps,
//   x' = mu1 y (1 - y) + eps1 (x - y),   y' = mu2 x (1 - x) + eps2 (y - x),
// on the plane-map explorer, with the escape-time basin scan, the critical-lines
// dialog, a text report of the parameters and pictures of the plot windows.

#include "display/checked.h"
#include "plane/explorer.h"

#include <cstdint>

namespace pairex {

inline constexpr const char* title = "pairex";

class Pairex final : public plane::Program {
public:
    explicit Pairex(display::Runtime& runtime);

    plane::Explorer explorer;
    display::Form& lcform;
    double mu1 = 0.0, mu2 = 0.0, eps1 = 0.0, eps2 = 0.0;
    // What the critical-lines dialog shows, fixed at start-up.
    double lcxmin = 0.0, lcxmax = 0.0, lcymin = 0.0, lcymax = 0.0;
    std::int16_t lcpuntior = 0, lcpuntive = 0;

    double mappax(double x, double y) const override
    {
        using display::Real;
        return (((Real(y) * mu1) * (Real(1) - y)) + ((Real(x) - y) * eps1)).value();
    }
    double mappay(double x, double y) const override
    {
        using display::Real;
        return (((Real(x) * mu2) * (Real(1) - x)) + ((Real(y) - x) * eps2)).value();
    }

    void tracciabacini();
    void stampavalori();
    void salvaImmagine(display::Form& window, const char* suffix);

private:
    void valoriiniziali() override;
    std::vector<display::Form*> ownWindows() override { return {&lcform}; }
    void apriLineeCritiche();

    // The critical-lines dialog's boxes, filled each time it opens.
    struct LcBoxes {
        explicit LcBoxes(display::Form& lcform);
        display::TextBox &lcxmi, &lcxma, &lcymi, &lcyma, &lcnpor, &lcnpve;
    };
    const LcBoxes lc;
};

} // namespace pairex
