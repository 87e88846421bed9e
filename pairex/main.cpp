#include "pairex.h"

#include "explorer/wiring.h"

// The map, as --help shows it.
constexpr const char* map = "x' = μ·y(1 − y) + ε·(x − y), y' = μ·x(1 − x) + ε·(y − x)";

int main(int argc, char** argv)
{
    return wiring::runProgram<pairex::Pairex>(argc, argv, {pairex::title, map, "pairex"});
}
