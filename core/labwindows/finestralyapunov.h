#pragma once

// The window "Esponenti di Lyapunov": the student asks for the exponents over a number
// of steps, and reads them in two boxes (one for a map of the line) beside a plot of
// the running estimate against the step, with the zero line marked. The window computes
// nothing: it checks the box, asks for the work by a signal, and shows the numbers, the
// series and the status its owner hands it.

#include "entry.h"
#include "plot.h"

#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QFormLayout;

namespace labwindows {

class PlotView;

class FinestraLyapunov : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 stepsLimit = 100000000;

    // A map of the plane has two exponents; one of the line has one, and no `lambda2`.
    explicit FinestraLyapunov(bool planeMap, QWidget* parent = nullptr);

    bool planeMap() const { return planeMap_; }

    // The exponents as the program writes numbers (the number alone); empty clears.
    void setLambda1(const QString& text);
    void setLambda2(const QString& text);
    void setStatus(const QString& text);
    QString status() const;
    // The running estimates as (step, estimate) points, one series an exponent (the
    // second ignored for a map of the line); the plot fits its view to them.
    void setSeries(std::vector<QPointF> first, std::vector<QPointF> second = {});
    void clearResults();

    void setErrorHandler(ErrorHandler handler) { error_ = std::move(handler); }
    // How the plot's tick labels write numbers: the program's own number-to-text.
    void setNumberFormatter(NumberFormatter format);

    QLineEdit* passi() const { return passi_; }
    QPushButton* calcola() const { return calcola_; }
    QLineEdit* lambda1() const { return lambda1_; }
    QLineEdit* lambda2() const { return lambda2_; }
    QLabel* stato() const { return stato_; }
    PlotView* grafico() const { return grafico_; }

    // The view that shows these series: every step from 0 to the last, and the values
    // (with zero) once the estimate has had a twentieth of the steps to settle, so that
    // the wild first steps do not flatten what it settles to.
    static geometry::View viewFor(const std::vector<QPointF>& first,
                                  const std::vector<QPointF>& second);

signals:
    // The box held a whole number of steps from 1 to stepsLimit.
    void computeRequested(qint64 steps);

private:
    void requestCompute();

    bool planeMap_;
    QLineEdit* passi_;
    QPushButton* calcola_;
    QLineEdit* lambda1_;
    QLineEdit* lambda2_;
    QLabel* stato_;
    PlotView* grafico_;
    ErrorHandler error_;
};

} // namespace labwindows
