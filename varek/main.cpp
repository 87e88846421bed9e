#include "varek.h"

#include "explorer/wiring.h"

// VAREK_BUILD picks this executable's row of the builds table.
int main(int argc, char** argv)
{
    const varek::Build& build = varek::builds[VAREK_BUILD];
    return wiring::runProgram<varek::Varek>(argc, argv, build.title, build);
}
