#include "programs.h"

#include "pairex.h"
#include "planix.h"
#include "slopex.h"

#include <memory>

namespace randominput {

namespace {

template <typename Program> display::ProgramFactory factory()
{
    return [](display::Runtime& runtime) { return std::make_shared<Program>(runtime); };
}

} // namespace

const std::vector<ProgramEntry>& programs()
{
    static const std::vector<ProgramEntry> table{
        {QStringLiteral("planix"), planix::title, factory<planix::Planix>()},
        {QStringLiteral("pairex"), pairex::title, factory<pairex::Pairex>()},
        {QStringLiteral("slopex"), slopex::title, factory<slopex::Slopex>()},
    };
    return table;
}

const ProgramEntry* findProgram(const QString& name)
{
    for (const auto& p : programs())
        if (p.name == name)
            return &p;
    return nullptr;
}

} // namespace randominput
