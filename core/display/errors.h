#pragma once

#include <QString>

namespace display {

// The runtime's errors. A handler that meets one is abandoned; the error box shows
// the message and the program, its state and its pictures stay alive.
class RuntimeError {
public:
    enum Code {
        InvalidArgument = 5,
        Overflow = 6,
        DivisionByZero = 11,
        TypeMismatch = 13,
        OutOfStackSpace = 28,
        FileAccess = 75,
        SweepTooLong = 1000, // the suite's own: a sweep or drawing too long to wait for
    };

    RuntimeError(Code code, QString detail = {}) : code_(code), detail_(std::move(detail)) {}

    Code code() const { return code_; }
    // The Italian text of the error box: the fault's name, and the detail if any.
    QString message() const;

private:
    Code code_;
    QString detail_;
};

[[noreturn]] void raiseOverflow();
[[noreturn]] void raiseDivisionByZero();
[[noreturn]] void raiseInvalidArgument();
[[noreturn]] void raiseTypeMismatch(const QString& text);

} // namespace display
