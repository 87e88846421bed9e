#include "pairex.h"

#include "display/program.h"

int main(int argc, char** argv)
{
    return display::runProgram(argc, argv, pairex::title, [](display::Runtime& runtime) {
        return std::make_shared<pairex::Pairex>(runtime);
    });
}
