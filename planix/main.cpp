#include "planix.h"

#include "explorer/wiring.h"

int main(int argc, char** argv)
{
    return wiring::runProgram<planix::Planix>(argc, argv, planix::title);
}
