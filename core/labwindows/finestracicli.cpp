/*
 * Builds a window that reads a maximum period from a text box, checks it, and asks its owner for
 * the work through computeRequested. The owner sends back the rows and a status text through
 * setRows and setStatus. The Calcola button and Return in the box both run the same check; the
 * second button only forwards markRequested. printedTable reads the status line and the model back
 * as tab-separated text.
 */
#include "finestracicli.h"

#include "screenfit.h"
#include "tabletext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace labwindows {

FinestraCicli::FinestraCicli(QWidget* parent)
    : QWidget(parent, Qt::Window), model_(new CycleTableModel(this)),
      periodoMassimo_(new QLineEdit(QStringLiteral("8"))),
      calcola_(new QPushButton(QStringLiteral("Calcola"))),
      segna_(new QPushButton(QStringLiteral("Segna sul grafico"))), tabella_(new QTableView),
      stato_(new QLabel)
{
    setObjectName(QStringLiteral("finestracicli"));
    setWindowTitle(QStringLiteral("Cicli e stabilità"));
    periodoMassimo_->setObjectName(QStringLiteral("periodomassimo"));
    calcola_->setObjectName(QStringLiteral("calcola"));
    segna_->setObjectName(QStringLiteral("segna"));
    tabella_->setObjectName(QStringLiteral("tabellacicli"));
    stato_->setObjectName(QStringLiteral("statocicli"));

    periodoMassimo_->setMaxLength(1000);
    // The box is kept about seven digits wide in its own font, plus 16 pixels.
    periodoMassimo_->setMaximumWidth(
        periodoMassimo_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 16);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Periodo massimo:"), periodoMassimo_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(calcola_);
    buttons->addWidget(segna_);
    buttons->addStretch();

    tabella_->setModel(model_);
    tabella_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabella_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabella_->setWordWrap(false);
    tabella_->verticalHeader()->hide();
    QHeaderView* header = tabella_->horizontalHeader();
    // Only the Points column stretches to take the width left over; the other three fit their
    // contents.
    header->setSectionResizeMode(CycleTableModel::Period, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(CycleTableModel::Points, QHeaderView::Stretch);
    header->setSectionResizeMode(CycleTableModel::Multipliers, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(CycleTableModel::Kind, QHeaderView::ResizeToContents);

    stato_->setWordWrap(true);
    stato_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(tabella_, 1);
    layout->addWidget(stato_);
    resizeWithinScreen(*this, QSize(720, 420));

    // The button and Return both go through requestCompute, so a period is checked whichever way
    // it is asked for.
    connect(calcola_, &QPushButton::clicked, this, &FinestraCicli::requestCompute);
    connect(periodoMassimo_, &QLineEdit::returnPressed, this, &FinestraCicli::requestCompute);
    connect(segna_, &QPushButton::clicked, this, &FinestraCicli::markRequested);
}

void FinestraCicli::setRows(QVector<CycleRow> rows) { model_->setRows(std::move(rows)); }

void FinestraCicli::setStatus(const QString& text) { stato_->setText(text); }

QString FinestraCicli::status() const { return stato_->text(); }

void FinestraCicli::requestCompute()
{
    const auto value = wholeNumber(periodoMassimo_->text());
    // A text that gives no number fails, as do values outside 1 to 16: "0" or "17" are refused,
    // and "16" sends 16.
    if (!value || *value < minPeriod || *value > periodLimit) {
        const QString text = QStringLiteral("Periodo massimo non valido: da %1 a %2")
                                 .arg(minPeriod)
                                 .arg(periodLimit);
        // A set error handler takes the message instead of the status line, which then keeps its
        // old text.
        if (error_)
            error_(text);
        else
            setStatus(text);
        return;
    }
    // The check above keeps the value within 1 to 16, so it fits an int.
    emit computeRequested(int(*value));
}

QString FinestraCicli::printedTable() const
{
    QString out = oneLine(status()) + QLatin1Char('\n');
    for (int row = 0; row < model_->rowCount(); ++row) {
        for (int column = 0; column < CycleTableModel::ColumnCount; ++column) {
            // A tab goes before every field except the first, so each row of four fields holds
            // three tabs.
            if (column > 0)
                out += QLatin1Char('\t');
            out += oneLine(model_->field(row, column));
        }
        out += QLatin1Char('\n');
    }
    return out;
}

} // namespace labwindows
