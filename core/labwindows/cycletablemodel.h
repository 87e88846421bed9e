#pragma once

// The table of periodic orbits behind the cycles window: one row an orbit, four columns
// of text written by the program (its numbers in its own number-to-text).

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

namespace labwindows {

// One orbit as the table shows it.
struct CycleRow {
    QString period;      // the least period
    QString points;      // the orbit's points, "; " between them
    QString multipliers; // the multiplier, or the two eigenvalues
    QString kind;        // "attrattivo", "repulsivo", "sella", "neutro"
    friend bool operator==(const CycleRow&, const CycleRow&) = default;
};

class CycleTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Period, Points, Multipliers, Kind, ColumnCount };

    explicit CycleTableModel(QObject* parent = nullptr);

    void setRows(QVector<CycleRow> rows);
    const QVector<CycleRow>& rows() const { return rows_; }
    // The text of one field; empty out of range.
    QString field(int row, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVector<CycleRow> rows_;
};

} // namespace labwindows
