/*
 * Turns a snapshot's program name into the matching map type and fills that map from the
 * snapshot's parameters by name; the other functions read a map's parameters back out. Each relies
 * on the map type's static parameters, which hands each named field to a callback.
 */
#include "anymap.h"

namespace lab {

int dimension(const AnyMap& map)
{
    return std::visit([](const auto& m) { return std::decay_t<decltype(m)>::dimension; }, map);
}

namespace {

template <class M> std::optional<AnyMap> read(const Snapshot& s, QString* error)
{
    // Fields the snapshot gives overwrite the default-constructed values; extra parameters in the
    // snapshot are ignored.
    M m;
    QString missing;
    M::parameters(m, [&](const char* name, double& v) {
        const auto it = s.parameters.find(QLatin1String(name));
        if (it == s.parameters.end()) {
            // Only the first missing name, in the order parameters visits them, goes into the
            // message.
            if (missing.isEmpty())
                missing = QLatin1String(name);
        } else {
            v = *it;
        }
    });
    if (!missing.isEmpty()) {
        if (error)
            *error = QStringLiteral("manca il parametro «%1»").arg(missing);
        return std::nullopt;
    }
    return AnyMap(m);
}

} // namespace

std::optional<AnyMap> mapOf(const Snapshot& s, QString* error)
{
    const QString& p = s.program;
    if (p == QLatin1String("planix"))
        return read<maps::Affine>(s, error);
    if (p == QLatin1String("pairex"))
        return read<maps::CoupledLogistic>(s, error);
    if (p == QLatin1String("varek") || p == QLatin1String("varek1") ||
        p == QLatin1String("varek2") || p == QLatin1String("varek3"))
        return read<maps::Quadratic>(s, error);
    if (p == QLatin1String("voltaro"))
        return read<maps::Rotation>(s, error);
    if (p == QLatin1String("parvola"))
        return read<maps::Logistic>(s, error);
    if (p == QLatin1String("slopex"))
        return read<maps::Linear>(s, error);
    if (error)
        *error = QStringLiteral("programma sconosciuto «%1»").arg(p);
    return std::nullopt;
}

const QStringList& programNames()
{
    // Built once; it must list the same names that mapOf accepts.
    static const QStringList names{
        QStringLiteral("planix"),  QStringLiteral("pairex"),  QStringLiteral("varek"),
        QStringLiteral("varek1"),  QStringLiteral("varek2"),  QStringLiteral("varek3"),
        QStringLiteral("voltaro"), QStringLiteral("parvola"), QStringLiteral("slopex")};
    return names;
}

QMap<QString, double> parametersOf(const AnyMap& map)
{
    // A QMap sorts by name, so this order is alphabetical; parameterNames keeps the visiting
    // order.
    QMap<QString, double> out;
    // Each alternative is taken by copy, so parameters can hand out non-const references without
    // touching the caller's map.
    std::visit(
        [&](auto m) {
            decltype(m)::parameters(
                m, [&](const char* name, double& v) { out.insert(QLatin1String(name), v); });
        },
        map);
    return out;
}

QStringList parameterNames(const AnyMap& map)
{
    QStringList names;
    std::visit(
        [&](auto m) {
            decltype(m)::parameters(
                m, [&](const char* name, double&) { names << QLatin1String(name); });
        },
        map);
    return names;
}

} // namespace lab
