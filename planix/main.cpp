#include "planix.h"

#include "display/program.h"

int main(int argc, char** argv)
{
    return display::runProgram(argc, argv, planix::title, [](display::Runtime& runtime) {
        return std::make_shared<planix::Planix>(runtime);
    });
}
