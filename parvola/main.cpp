#include "parvola.h"

#include "display/program.h"

int main(int argc, char** argv)
{
    return display::runProgram(argc, argv, parvola::title, [](display::Runtime& runtime) {
        return std::make_shared<parvola::Parvola>(runtime);
    });
}
