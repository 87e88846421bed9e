#include "slopex.h"

#include "explorer/wiring.h"

int main(int argc, char** argv)
{
    return wiring::runProgram<slopex::Slopex>(argc, argv, slopex::title);
}
