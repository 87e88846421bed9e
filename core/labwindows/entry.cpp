#include "entry.h"

#include <QRegularExpression>

#include <cmath>

namespace labwindows {

std::optional<double> realNumber(const QString& text)
{
    // ASCII digits only: QString's reading would also take other scripts' digits, which
    // the panels' boxes do not.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+-]?[0-9]+)?$"));
    QString plain = text.trimmed();
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value + 0.0; // -0 reads as 0
}

std::optional<double> wholeNumber(const QString& text)
{
    const std::optional<double> value = realNumber(text);
    if (!value || *value != std::floor(*value))
        return std::nullopt;
    return value;
}

} // namespace labwindows
