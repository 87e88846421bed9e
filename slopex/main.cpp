#include "slopex.h"

#include "explorer/wiring.h"

// The map, as --help shows it.
constexpr const char* map = "x' = a·x";

int main(int argc, char** argv)
{
    return wiring::runProgram<slopex::Slopex>(argc, argv, {slopex::title, map, "slopex"});
}
