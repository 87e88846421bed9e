#pragma once

// The start of every program: a desktop run, or a headless run of a script
// (`--script FILE`, `-` for standard input).

#include <functional>
#include <memory>

class QLocale;
class QTranslator;

namespace display {

class Runtime;

// A program is whatever object declares its forms and wires their handlers; it lives
// as long as the runtime does.
using ProgramFactory = std::function<std::shared_ptr<void>(Runtime&)>;

// Qt's own texts in the locale's language (the buttons of the standard dialogs:
// "Annulla" beside "OK" in Italian); null when Qt has no translation for it.
std::unique_ptr<QTranslator> qtTranslator(const QLocale& locale);

int runProgram(int argc, char** argv, const char* title, const ProgramFactory& makeProgram);

} // namespace display
