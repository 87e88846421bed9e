#pragma once

// The linear map of the line, x' = a x, on the line-map explorer in its plainest form:
// panel, staircase diagram and time series tiling a 1024 x 768 screen.

#include "aiuto/aiuto.h"
#include "analisi/analisi.h"
#include "esporta/esporta.h"

#include "line/explorer.h"

#include "maps/maps.h"

namespace slopex {

inline constexpr const char* title = "slopex";

class Slopex final : public line::Program {
public:
    explicit Slopex(display::Runtime& runtime);

    line::Explorer explorer;
    double tmin = 0.0; // left end of the time axis

    double mappa(double x) const override;

private:
    void valoriiniziali() override;
    double timeAxisStart() const override { return tmin; }

    display::TextBox& tmi;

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

} // namespace slopex
