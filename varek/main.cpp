#include "varek.h"

#include "display/program.h"

// VAREK_BUILD picks this executable's row of the builds table.
int main(int argc, char** argv)
{
    const varek::Build& build = varek::builds[VAREK_BUILD];
    return display::runProgram(argc, argv, build.title, [&build](display::Runtime& runtime) {
        return std::make_shared<varek::Varek>(runtime, build);
    });
}
