#include "pairex.h"

#include "explorer/wiring.h"

int main(int argc, char** argv)
{
    return wiring::runProgram<pairex::Pairex>(argc, argv, pairex::title);
}
