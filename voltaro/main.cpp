#include "voltaro.h"

#include "display/requiredcontrols.h"

int main(int argc, char** argv)
{
    return display::runRequiringControls(argc, argv, voltaro::title, [](display::Runtime& runtime) {
        return std::make_shared<voltaro::Voltaro>(runtime);
    });
}
