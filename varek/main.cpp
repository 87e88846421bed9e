#include "varek.h"

#include "explorer/wiring.h"

// The map, as --help shows it; the four builds share it and their examples.
constexpr const char* map = "x' = a·x + y, y' = x² + b";

// VAREK_BUILD picks this executable's row of the builds table.
int main(int argc, char** argv)
{
    const varek::Build& build = varek::builds[VAREK_BUILD];
    return wiring::runProgram<varek::Varek>(argc, argv, {build.title, map, "varek"}, build);
}
