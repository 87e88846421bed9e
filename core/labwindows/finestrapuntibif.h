#pragma once

// The window "Punti di biforcazione": the student picks a parameter, its range and the
// largest period, asks for the points where the periodic orbits bifurcate, and reads
// them in a table of four columns (the kind, the parameter, the period, a point of the
// orbit), with a status line and, under it, the cascades of period doublings with the
// ratios of their gaps. The window computes nothing: it checks the boxes, asks for the
// work by a signal, and shows the texts its owner hands it.

#include "entry.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace labwindows {

class FinestraPuntiBif : public QWidget {
    Q_OBJECT
public:
    static constexpr int minPeriod = 1;
    static constexpr int periodLimit = 12;
    static constexpr int defaultPeriod = 8;

    explicit FinestraPuntiBif(QWidget* parent = nullptr);

    // The parameters the list offers, `current` chosen; no signal follows.
    void setParameters(const QStringList& names, const QString& current);
    // The range's boxes, as texts; no signal follows.
    void setRange(const QString& pmin, const QString& pmax);
    // One row a point: the kind, the parameter, the period, the point.
    void setRows(const QVector<QStringList>& rows);
    // One row a cascade: the periods ("1 → 2 → 4 → 8"), then each ratio.
    void setCascades(const QVector<QStringList>& cascades);
    void setStatus(const QString& text);
    QString status() const;
    // Where an error in a box goes; without one it shows in the status line.
    void setErrorHandler(ErrorHandler handler) { error_ = std::move(handler); }

    QComboBox* parametro() const { return parametro_; }
    QLineEdit* pmin() const { return pmin_; }
    QLineEdit* pmax() const { return pmax_; }
    QLineEdit* periodoMassimo() const { return periodoMassimo_; }
    QPushButton* calcola() const { return calcola_; }
    QTableView* tabella() const { return tabella_; }
    QTableView* tabellaCascate() const { return cascate_; }
    QLabel* stato() const { return stato_; }
    int rowCount() const;

    // The status line, then one line a point with its four fields separated by a tab.
    // Lines end with "\n".
    QString printedTable() const;
    // One line a cascade: the periods, then the ratios, separated by tabs.
    QString printedCascades() const;

signals:
    // The boxes held a range (pmin below pmax) and a period from 1 to 12.
    void computeRequested(const QString& parameter, double pmin, double pmax, int maxPeriod);

private:
    void requestCompute();
    void refuse(const QString& text);

    QComboBox* parametro_;
    QLineEdit* pmin_;
    QLineEdit* pmax_;
    QLineEdit* periodoMassimo_;
    QPushButton* calcola_;
    QStandardItemModel* points_;
    QStandardItemModel* cascades_;
    QTableView* tabella_;
    QTableView* cascate_;
    QLabel* stato_;
    QVector<QStringList> cascadeFields_;
    ErrorHandler error_;
};

} // namespace labwindows
