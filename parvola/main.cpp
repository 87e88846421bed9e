#include "parvola.h"

#include "explorer/wiring.h"

// The map, as --help shows it.
constexpr const char* map = "x' = a·x(1 − x)";

int main(int argc, char** argv)
{
    return wiring::runProgram<parvola::Parvola>(argc, argv, {parvola::title, map, "parvola"});
}
