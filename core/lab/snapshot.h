#pragma once

// What defines what the student sees in a program, as one value: the program, the map's
// parameters, the views' ranges, the start point, the transient, the step count, the
// program's own settings, the texts of its panel's boxes and the views its exploring
// windows walked. Computations run on a snapshot, never on a program's live state; a
// snapshot is written to and read from JSON, whose "formato" field says which layout of
// the fields it follows: 1 without the exploring windows' views, 2 with them, 3 with the
// values in force of the boxes that show a text they refused, and where the orbit's
// record starts when it keeps only the orbit's last steps.
//
// A text is read only within what a program can take back: a step count within the
// counter's range, at most as many views in a history as an exploring window keeps,
// box texts no longer than a box holds, and every field its layout writes.

#include "geometry/view.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace lab {

// The views an exploring window walked, in order, and the one it shows.
struct ViewHistory {
    QList<geometry::View> views;
    int current = 0;

    friend bool operator==(const ViewHistory&, const ViewHistory&) = default;
};

// Where the record of an orbit starts when it keeps only the orbit's last steps: the
// counter and the point of its first row.
struct RecordStart {
    qint64 step = 0;
    QList<double> point;

    friend bool operator==(const RecordStart&, const RecordStart&) = default;
};

struct Snapshot {
    // The layout of the JSON text written now; a text of a later layout is refused, one
    // of an earlier layout read as far as it goes.
    static constexpr int formatVersion = 3;
    // The largest step count: the panels' counter is a 32-bit integer.
    static constexpr qint64 largestSteps = 2147483647;
    // The most views a history holds: as many as an exploring window keeps.
    static constexpr int largestHistory = 1000;
    // The longest text a box holds.
    static constexpr int longestBoxText = 32767;

    QString program;                     // the program's name: "planix", "varek2", ...
    QString version;                     // the program's version, as --version gives it
    QMap<QString, double> parameters;    // the map's parameters by their classic names
    QMap<QString, geometry::View> views; // each plot's ranges, by the window's name
    QList<double> start;                 // the start point: x, or x and y
    double transient = 0.0;              // the transient, in steps
    qint64 steps = 0;                    // the step count: the counter, or the orbit's length
    QMap<QString, double> settings;      // the program's own settings (a sweep's, shapes')
    QMap<QString, QString> boxes;        // the panel's box texts, by the box's name
    // For a box that shows a text it refused, the text of the value still in force.
    QMap<QString, QString> inForce;
    QMap<QString, ViewHistory> histories; // the exploring windows' views, by the window's name
    // Set when the orbit's record keeps only its last steps.
    std::optional<RecordStart> recordStart;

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

// The doubles a JSON number cannot hold as such (no infinities, no NaN, and, as Qt reads
// numbers back, no negative zero), as the files write them: "nan", "inf", "-inf", "-0";
// empty for every other value.
QString specialDoubleText(double value);

// A text as a refusal quotes it: its first 40 characters, then "…" where it goes on.
QString shortened(const QString& text);
// Why a box refuses the text a snapshot holds for it: "la casella «NAME» rifiuta «TEXT»
// (WHY)".
QString boxRefusal(const QString& box, const QString& text, const QString& why);

} // namespace lab
