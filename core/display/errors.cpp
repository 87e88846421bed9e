/*
 * Turns a RuntimeError code into the Italian text of the error box. The raise helpers throw a
 * RuntimeError by value, and only a type mismatch carries a detail: the refused text in quotes.
 */
#include "errors.h"

namespace display {

QString RuntimeError::message() const
{
    QString name;
    switch (code_) {
    case InvalidArgument:
        name = QStringLiteral("Chiamata di routine o argomento non valido");
        break;
    case Overflow:
        name = QStringLiteral("Overflow");
        break;
    case DivisionByZero:
        name = QStringLiteral("Divisione per zero");
        break;
    case TypeMismatch:
        name = QStringLiteral("Tipo non corrispondente");
        break;
    case OutOfStackSpace:
        name = QStringLiteral("Spazio dello stack esaurito");
        break;
    case FileAccess:
        name = QStringLiteral("Impossibile scrivere il file");
        break;
    case SweepTooLong:
        name = QStringLiteral("Disegno troppo lungo");
        break;
    }
    // With a detail the name is followed by ": " and the detail, e.g. a type mismatch on abc gives
    // Tipo non corrispondente: "abc".
    return detail_.isEmpty() ? name : name + QStringLiteral(": ") + detail_;
}

void raiseOverflow() { throw RuntimeError(RuntimeError::Overflow); }
void raiseDivisionByZero() { throw RuntimeError(RuntimeError::DivisionByZero); }
void raiseInvalidArgument() { throw RuntimeError(RuntimeError::InvalidArgument); }
void raiseTypeMismatch(const QString& text)
{
    throw RuntimeError(RuntimeError::TypeMismatch, QLatin1Char('"') + text + QLatin1Char('"'));
}

} // namespace display
