#include "voltaro.h"

#include "display/program.h"

int main(int argc, char** argv)
{
    return display::runProgram(argc, argv, voltaro::title, [](display::Runtime& runtime) {
        return std::make_shared<voltaro::Voltaro>(runtime);
    });
}
