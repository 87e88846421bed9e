#include "parvola.h"

#include "explorer/wiring.h"

int main(int argc, char** argv)
{
    return wiring::runProgram<parvola::Parvola>(argc, argv, parvola::title);
}
