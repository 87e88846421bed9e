#pragma once

// The start of every program: a desktop run, or a headless run of a script
// (`--script FILE`, `-` for standard input).

#include <functional>
#include <memory>

namespace display {

class Runtime;

// A program is whatever object declares its forms and wires their handlers; it lives
// as long as the runtime does.
using ProgramFactory = std::function<std::shared_ptr<void>(Runtime&)>;

int runProgram(int argc, char** argv, const char* title, const ProgramFactory& makeProgram);

} // namespace display
