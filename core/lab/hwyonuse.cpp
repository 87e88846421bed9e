// Highway's two entry points that the kernels' run-time dispatch calls, with the library
// itself loaded only when they are first called. Linked as a library the program needs,
// Highway would be loaded with every program and its initialiser (which measures the
// processor's timer, a few milliseconds) would run at every start-up, though most runs
// never open an exploring window. Loaded here, on the first kernel that runs, the widest
// vector unit is chosen then. Should the library be missing, the kernels run the plain
// code compiled without target attributes, which any processor runs.

#include <hwy/targets.h>

#include <dlfcn.h>

#include <cstdint>

namespace hwy {

namespace {

struct Entries {
    std::int64_t (*supportedTargets)() = nullptr;
    ChosenTarget& (*chosenTarget)() = nullptr;
};

// The library's own entry points, found once, by their versioned names.
const Entries& entries()
{
    static const Entries found = [] {
        Entries e;
        void* library = dlopen("libhwy.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return e;
        e.supportedTargets = reinterpret_cast<std::int64_t (*)()>(
            dlvsym(library, "_ZN3hwy16SupportedTargetsEv", "HWY_0"));
        e.chosenTarget = reinterpret_cast<ChosenTarget& (*)()>(
            dlvsym(library, "_ZN3hwy15GetChosenTargetEv", "HWY_0"));
        if (!e.supportedTargets || !e.chosenTarget)
            return Entries{};
        return e;
    }();
    return found;
}

} // namespace

int64_t SupportedTargets()
{
    const Entries& e = entries();
    return e.supportedTargets ? e.supportedTargets() : int64_t(HWY_STATIC_TARGET);
}

ChosenTarget& GetChosenTarget()
{
    const Entries& e = entries();
    if (e.chosenTarget)
        return e.chosenTarget();
    static ChosenTarget plain;
    return plain;
}

} // namespace hwy
