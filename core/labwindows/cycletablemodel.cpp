/*
 * Serves the cycles window's rows of text to Qt views as a flat table. setRows replaces the whole
 * list within a model reset; field gives one cell's text, empty out of range; data and headerData
 * pass those texts to the views with Italian column titles and numbered rows.
 */
#include "cycletablemodel.h"

namespace labwindows {

CycleTableModel::CycleTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void CycleTableModel::setRows(QVector<CycleRow> rows)
{
    // The reset brackets the swap so attached views drop indexes into the old rows before they
    // change.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

QString CycleTableModel::field(int row, int column) const
{
    if (row < 0 || row >= rows_.size())
        return {};
    const CycleRow& r = rows_[row];
    switch (column) {
    case Period:
        return r.period;
    case Points:
        return r.points;
    case Multipliers:
        return r.multipliers;
    case Kind:
        return r.kind;
    default:
        return {};
    }
}

int CycleTableModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows, so any valid parent has none.
    return parent.isValid() ? 0 : int(rows_.size());
}

int CycleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CycleTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // a long list of points, cut in its column, reads whole here
        return field(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // The period column is right-aligned, the others left.
        return index.column() == Period ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                        : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CycleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers count from 1: section 0 shows as 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case Period:
        return QStringLiteral("Periodo");
    case Points:
        return QStringLiteral("Punti");
    case Multipliers:
        return QStringLiteral("Moltiplicatore / autovalori");
    case Kind:
        return QStringLiteral("Tipo");
    default:
        return {};
    }
}

} // namespace labwindows
