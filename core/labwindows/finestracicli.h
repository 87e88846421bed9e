#pragma once

// The window "Cicli e stabilità": the student asks for the periodic orbits up to a
// period, and reads them in a table of four columns with a status line. The window
// computes nothing: it checks the box, asks for the work by a signal, and shows the
// rows and the status its owner hands it.

#include "cycletablemodel.h"
#include "entry.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace labwindows {

class FinestraCicli : public QWidget {
    Q_OBJECT
public:
    static constexpr int minPeriod = 1;
    static constexpr int periodLimit = 16;

    explicit FinestraCicli(QWidget* parent = nullptr);

    void setRows(QVector<CycleRow> rows);
    void setStatus(const QString& text);
    QString status() const;
    // Where an error in a box goes; without one it shows in the status line.
    void setErrorHandler(ErrorHandler handler) { error_ = std::move(handler); }

    const CycleTableModel& model() const { return *model_; }
    QLineEdit* periodoMassimo() const { return periodoMassimo_; }
    QPushButton* calcola() const { return calcola_; }
    QPushButton* segna() const { return segna_; }
    QTableView* tabella() const { return tabella_; }
    QLabel* stato() const { return stato_; }

    // The status line, then one line a row with its four fields separated by a tab; a
    // tab or line break inside a text reads as a blank, so that each line keeps four
    // fields. Lines end with "\n".
    QString printedTable() const;

signals:
    // The box held a period from 1 to 16.
    void computeRequested(int maxPeriod);
    void markRequested();

private:
    void requestCompute();

    CycleTableModel* model_;
    QLineEdit* periodoMassimo_;
    QPushButton* calcola_;
    QPushButton* segna_;
    QTableView* tabella_;
    QLabel* stato_;
    ErrorHandler error_;
};

} // namespace labwindows
