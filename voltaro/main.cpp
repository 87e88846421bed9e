/*
 * Runs the lab through the display layer with its title, the map's formula for --help and the
 * program name, making a Voltaro on the runtime given.
 */
#include "voltaro.h"

#include "display/requiredcontrols.h"

// The map, as --help shows it.
constexpr const char* map = "x' = x·cos(teta) − y·sin(teta), y' = x·sin(teta) + y·cos(teta)";

int main(int argc, char** argv)
{
    return display::runRequiringControls(argc, argv, {voltaro::title, map, "voltaro"}, [](display::Runtime& runtime) {
        return std::make_shared<voltaro::Voltaro>(runtime);
    });
}
