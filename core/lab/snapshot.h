#pragma once

// What defines what the student sees in a program, as one value: the program, the map's
// parameters, the views' ranges, the start point, the transient, the step count, the
// program's own settings, the texts of its panel's boxes and the views its exploring
// windows walked. Computations run on a snapshot, never on a program's live state; a
// snapshot is written to and read from JSON, whose "formato" field says which layout of
// the fields it follows: 1 without the exploring windows' views, 2 with them.

#include "view.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace lab {

// The views an exploring window walked, in order, and the one it shows.
struct ViewHistory {
    QList<View> views;
    int current = 0;

    friend bool operator==(const ViewHistory&, const ViewHistory&) = default;
};

struct Snapshot {
    // The layout of the JSON text written now; a text of a later layout is refused, one
    // of an earlier layout read as far as it goes.
    static constexpr int formatVersion = 2;

    QString program;                      // the program's name: "planix", "varek2", ...
    QString version;                      // the program's version, as --version gives it
    QMap<QString, double> parameters;     // the map's parameters by their classic names
    QMap<QString, View> views;            // each plot's ranges, by the window's name
    QList<double> start;                  // the start point: x, or x and y
    double transient = 0.0;               // the transient, in steps
    qint64 steps = 0;                     // the step count: the counter, or the orbit's length
    QMap<QString, double> settings;       // the program's own settings (a sweep's, shapes')
    QMap<QString, QString> boxes;         // the panel's box texts, by the box's name
    QMap<QString, ViewHistory> histories; // the exploring windows' views, by the window's name

    friend bool operator==(const Snapshot&, const Snapshot&) = default;

    // A copy that shares no data with this one, to hand to another thread. Qt's
    // containers and strings share their data between copies, and a copy decides that
    // it may write in place by a relaxed load of the share count: a thread writing its
    // copy just after a job dropped the other is then unordered with the job's reads.
    Snapshot isolated() const;

    QJsonObject toJson() const;
    QByteArray toJsonText() const;
    // The snapshot a JSON object or text describes; empty, with the reason (Italian, as
    // a student may read it) in `error`, when it is not one.
    static std::optional<Snapshot> fromJson(const QJsonObject& json, QString* error = nullptr);
    static std::optional<Snapshot> fromJsonText(const QByteArray& text, QString* error = nullptr);
};

} // namespace lab
