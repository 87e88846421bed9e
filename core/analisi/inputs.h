#pragma once

// Whether the inputs of a computation have changed: the numbers a snapshot holds,
// compared so that a value that is no number and stays so is no change.

#include "lab/snapshot.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cmath>

namespace analisi {

inline bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The same parameters, but for those named in `except`.
inline bool sameParameters(const QMap<QString, double>& a, const QMap<QString, double>& b,
                           const QStringList& except = {})
{
    if (a.keys() != b.keys())
        return false;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j)
        if (!except.contains(i.key()) && !same(i.value(), j.value()))
            return false;
    return true;
}

inline bool sameView(const geometry::View& a, const geometry::View& b)
{
    return same(a.xmin, b.xmin) && same(a.xmax, b.xmax) && same(a.ymin, b.ymin) &&
           same(a.ymax, b.ymax);
}

inline bool sameStart(const QList<double>& a, const QList<double>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i]))
            return false;
    return true;
}

} // namespace analisi
