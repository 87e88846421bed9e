#include "planix.h"

#include "explorer/wiring.h"

// The map, as --help shows it.
constexpr const char* map = "x' = a11·x + a12·y + b1, y' = a21·x + a22·y + b2";

int main(int argc, char** argv)
{
    return wiring::runProgram<planix::Planix>(argc, argv, {planix::title, map, "planix"});
}
