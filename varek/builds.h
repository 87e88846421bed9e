#pragma once

// The four builds of the quadratic plane explorer side by side. Everything in which
// they differ is a column here; each executable takes one row.

#include <array>

namespace varek {

// How the orbit's colour is picked when the start x changes.
enum class StartXColour {
    Cycle,  // (contacolore + 1) mod 7, as for the start y
    Random, // 15 u rounded, u the next number of the runtime's pseudo-random sequence
};

// A pixel colour that is the phase plane's own ForeColor rather than a palette index.
inline constexpr int foreColour = -1;

struct Build {
    const char* title;
    double a, b;
    double xmin, xmax, ymin, ymax;
    int planeHeight; // designed height of pianoxy, in twips
    bool planeAxes;  // whether preparagrafici draws the phase plane's axes
    int pixelColour; // palette index of the one-pixel point, or foreColour
    int markColour;  // palette index of the basin marks
    StartXColour startXColour;
};

inline constexpr std::array<Build, 4> builds{{
    {"varek", -0.1, -1.7, -2, 2, -2.2, 2, 7200, true, foreColour, 8, StartXColour::Cycle},
    {"varek1", -0.3, -1.5, -2, 2, -2.5, 2.6, 7050, true, foreColour, 5, StartXColour::Random},
    {"varek2", -1.2, -1.475, -2.1, 1.8, -2.3, 2.6, 7395, false, 9, 1, StartXColour::Cycle},
    {"varek3", 1, -0.59, -1.8, 1.2, -1, 1.6, 7395, false, 10, 2, StartXColour::Cycle},
}};

} // namespace varek
