#include "slopex.h"

#include "display/program.h"

int main(int argc, char** argv)
{
    return display::runProgram(argc, argv, slopex::title, [](display::Runtime& runtime) {
        return std::make_shared<slopex::Slopex>(runtime);
    });
}
