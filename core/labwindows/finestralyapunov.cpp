/*
 * Builds the window for the Lyapunov exponents: a steps box with its Calcola button, read-only
 * boxes for λ1 and λ2, a status label and a PlotView of the running estimates. For a map of the
 * line, λ2's row is hidden. requestCompute checks the steps box and either emits computeRequested
 * or reports the refusal. The owner answers through setLambda1, setLambda2, setSeries and
 * setStatus. setSeries starts from the content grafico_ already holds, so the titles and the
 * reference line set in the constructor stay across calls, and viewFor refits the view each time.
 */
#include "finestralyapunov.h"

#include "plotview.h"
#include "screenfit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace labwindows {

namespace {

const QColor firstColour(0, 90, 190);
const QColor secondColour(200, 60, 20);

} // namespace

// Qt::Window makes this a top-level window even when it has a parent. The layouts below take over
// the child widgets built in this initialiser list.
FinestraLyapunov::FinestraLyapunov(bool planeMap, QWidget* parent)
    : QWidget(parent, Qt::Window), planeMap_(planeMap),
      passi_(new QLineEdit(QStringLiteral("100000"))),
      calcola_(new QPushButton(QStringLiteral("Calcola"))), lambda1_(new QLineEdit),
      lambda2_(new QLineEdit), stato_(new QLabel), grafico_(new PlotView)
{
    setObjectName(QStringLiteral("finestralyapunov"));
    setWindowTitle(QStringLiteral("Esponenti di Lyapunov"));
    passi_->setObjectName(QStringLiteral("passi"));
    calcola_->setObjectName(QStringLiteral("calcolalyap"));
    lambda1_->setObjectName(QStringLiteral("lambda1"));
    lambda2_->setObjectName(QStringLiteral("lambda2"));
    stato_->setObjectName(QStringLiteral("statolyap"));
    grafico_->setObjectName(QStringLiteral("graficolyap"));

    // One width serves all three boxes: the advance of a long sample number in the box's font,
    // plus 16 pixels. The λ boxes get it as both minimum and maximum, so they keep their width as
    // texts come and go.
    const int boxWidth =
        passi_->fontMetrics().horizontalAdvance(QStringLiteral("-0,000000000000000")) + 16;
    passi_->setMaxLength(1000);
    passi_->setMaximumWidth(boxWidth);
    for (QLineEdit* box : {lambda1_, lambda2_}) {
        box->setReadOnly(true);
        box->setMaximumWidth(boxWidth);
        box->setMinimumWidth(boxWidth);
    }
    stato_->setWordWrap(true);
    stato_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* steps = new QHBoxLayout;
    steps->addWidget(passi_);
    steps->addWidget(calcola_);
    steps->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Passi:"), steps);
    form->addRow(planeMap_ ? QStringLiteral("λ1:") : QStringLiteral("λ:"), lambda1_);
    form->addRow(QStringLiteral("λ2:"), lambda2_);
    // The row is only hidden, so lambda2_ still exists, and setLambda2 and clearResults still
    // write to it.
    if (!planeMap_)
        form->setRowVisible(lambda2_, false);

    PlotContent content;
    content.xTitle = QStringLiteral("passo");
    content.yTitle = QStringLiteral("stima");
    // With no points, viewFor gives {0, 1, -1, 1}: last stays 0, so x runs to 1, and low = high =
    // 0 with a zero extent, so the pad is 1.
    content.view = viewFor({}, {});
    content.references.push_back(ReferenceLine{});
    grafico_->setContent(std::move(content));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(stato_);
    layout->addWidget(grafico_, 1);
    resizeWithinScreen(*this, QSize(640, 520));

    connect(calcola_, &QPushButton::clicked, this, &FinestraLyapunov::requestCompute);
    connect(passi_, &QLineEdit::returnPressed, this, &FinestraLyapunov::requestCompute);
}

void FinestraLyapunov::setLambda1(const QString& text) { lambda1_->setText(text); }

void FinestraLyapunov::setLambda2(const QString& text) { lambda2_->setText(text); }

void FinestraLyapunov::setStatus(const QString& text) { stato_->setText(text); }

QString FinestraLyapunov::status() const { return stato_->text(); }

void FinestraLyapunov::setNumberFormatter(NumberFormatter format)
{
    grafico_->setNumberFormatter(std::move(format));
}

// Two passes over the finite points. The first finds the largest x. The second takes y only from
// points at x ≥ last/20. For example, (1, 5), (100, 0.2) and (1000, 0.3) give last 1000, so the
// point at x = 1 is ignored. low stays 0, high is 0.3, the pad is 0.024, and the view is {0, 1000,
// -0.024, 0.324}.
geometry::View FinestraLyapunov::viewFor(const std::vector<QPointF>& first,
                                         const std::vector<QPointF>& second)
{
    double last = 0.0;
    for (const auto* series : {&first, &second})
        for (const QPointF& p : *series)
            if (std::isfinite(p.x()) && std::isfinite(p.y()))
                last = std::max(last, p.x());
    double low = 0.0, high = 0.0; // zero is always in view
    for (const auto* series : {&first, &second})
        for (const QPointF& p : *series)
            if (std::isfinite(p.x()) && std::isfinite(p.y()) && p.x() >= last / 20) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
    const double extent = high - low;
    // The pad is 8% of the extent. When the extent is zero (all values 0) or not finite, the pad
    // is 1 instead.
    const double pad = extent > 0.0 && std::isfinite(extent) ? extent * 0.08 : 1.0;
    geometry::View view{0.0, last > 0.0 ? last : 1.0, low - pad, high + pad};
    // Any view that isValid rejects falls back to the default square.
    return view.isValid() ? view : geometry::View{0.0, 1.0, -1.0, 1.0};
}

void FinestraLyapunov::setSeries(std::vector<QPointF> first, std::vector<QPointF> second)
{
    if (!planeMap_)
        second.clear();
    PlotContent content = grafico_->content();
    // viewFor must read both series before `first` and `second` are moved into the line layers
    // below.
    content.view = viewFor(first, second);
    content.lines.clear();
    content.lines.push_back(LineLayer{std::move(first), firstColour, 1.5, false,
                                      planeMap_ ? QStringLiteral("λ1") : QStringLiteral("λ")});
    if (planeMap_)
        content.lines.push_back(
            LineLayer{std::move(second), secondColour, 1.5, false, QStringLiteral("λ2")});
    grafico_->setContent(std::move(content));
}

void FinestraLyapunov::clearResults()
{
    lambda1_->clear();
    lambda2_->clear();
    setSeries({}, {});
}

void FinestraLyapunov::requestCompute()
{
    // A refusal goes to the error handler if one is set, otherwise to the status line. Only a
    // value from 1 to stepsLimit reaches the signal, converted to qint64.
    const auto value = wholeNumber(passi_->text());
    if (!value || *value < 1 || *value > double(stepsLimit)) {
        const QString text =
            QStringLiteral("Numero di passi non valido: da 1 a %1").arg(stepsLimit);
        if (error_)
            error_(text);
        else
            setStatus(text);
        return;
    }
    emit computeRequested(qint64(*value));
}

} // namespace labwindows
