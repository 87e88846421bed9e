/*
 * Builds the window for bifurcation points. One row holds the parameter list, the pmin, pmax and
 * periodoMassimo boxes and Calcola. Below it are a table of points over a status line and a
 * smaller table of period-doubling cascades. requestCompute checks the boxes and emits
 * computeRequested, sending refusals through refuse. The owner fills the results with setRows and
 * setCascades. Both tables show QStandardItemModels owned by the window. setCascades also keeps
 * the raw fields in cascadeFields_, because the shown table joins each cascade's ratios into one
 * cell while printedCascades writes each ratio as its own field.
 */
#include "finestrapuntibif.h"

#include "screenfit.h"
#include "tabletext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace labwindows {

namespace {

// The tables are read-only and select whole rows. Their text is not wrapped, and the row-number
// header is hidden.
QTableView* tableOf(QStandardItemModel* model, const QString& name)
{
    auto* table = new QTableView;
    table->setObjectName(name);
    table->setModel(model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    return table;
}

// Each call first removes every row, then appends one row for each string list. Each cell's
// tooltip repeats its text, so a cell cut short by the column can still be read whole. A list
// shorter than the model's columns leaves the remaining cells without items.
void fill(QStandardItemModel* model, const QVector<QStringList>& rows)
{
    model->removeRows(0, model->rowCount());
    for (const QStringList& fields : rows) {
        QList<QStandardItem*> items;
        for (const QString& f : fields) {
            auto* item = new QStandardItem(f);
            item->setToolTip(f);
            items.append(item);
        }
        model->appendRow(items);
    }
}

// The text is capped at 1000 characters, and the width at a sample number's advance plus 16
// pixels.
QLineEdit* box(const QString& name, const QString& text)
{
    auto* b = new QLineEdit(text);
    b->setObjectName(name);
    b->setMaxLength(1000);
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-0,000000000")) + 16);
    return b;
}

} // namespace

// Both models are children of the window, so they are deleted with it. Their column counts (4 and
// 2) match the header labels set below.
FinestraPuntiBif::FinestraPuntiBif(QWidget* parent)
    : QWidget(parent, Qt::Window), parametro_(new QComboBox),
      pmin_(box(QStringLiteral("pmin"), {})), pmax_(box(QStringLiteral("pmax"), {})),
      periodoMassimo_(box(QStringLiteral("periodomassimo"), QString::number(defaultPeriod))),
      calcola_(new QPushButton(QStringLiteral("Calcola"))),
      points_(new QStandardItemModel(0, 4, this)), cascades_(new QStandardItemModel(0, 2, this)),
      tabella_(tableOf(points_, QStringLiteral("tabellapunti"))),
      cascate_(tableOf(cascades_, QStringLiteral("tabellacascate"))), stato_(new QLabel)
{
    setObjectName(QStringLiteral("finestrapuntibif"));
    setWindowTitle(QStringLiteral("Punti di biforcazione"));
    parametro_->setObjectName(QStringLiteral("parametro"));
    calcola_->setObjectName(QStringLiteral("calcolapunti"));
    stato_->setObjectName(QStringLiteral("statopunti"));

    points_->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Parametro"),
                                        QStringLiteral("Periodo"), QStringLiteral("Punto")});
    cascades_->setHorizontalHeaderLabels(
        {QStringLiteral("Cascata di raddoppi"), QStringLiteral("Rapporti tra le distanze")});
    QHeaderView* header = tabella_->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The first three columns fit their contents, and the point column takes the rest of the
    // width.
    header->setSectionResizeMode(3, QHeaderView::Stretch);
    cascate_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    cascate_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The cascade table is capped at six font lines high, so the points table, with stretch 1,
    // gets most of the height.
    cascate_->setMaximumHeight(cascate_->fontMetrics().height() * 6);

    auto* range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("Parametro:")));
    range->addWidget(parametro_);
    range->addSpacing(12);
    range->addWidget(new QLabel(QStringLiteral("da")));
    range->addWidget(pmin_);
    range->addWidget(new QLabel(QStringLiteral("a")));
    range->addWidget(pmax_);
    range->addSpacing(12);
    range->addWidget(new QLabel(QStringLiteral("Periodo massimo:")));
    range->addWidget(periodoMassimo_);
    range->addSpacing(12);
    range->addWidget(calcola_);
    range->addStretch();

    stato_->setWordWrap(true);
    stato_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addWidget(tabella_, 1);
    layout->addWidget(stato_);
    layout->addWidget(new QLabel(QStringLiteral("Cascate di raddoppi di periodo:")));
    layout->addWidget(cascate_);
    resizeWithinScreen(*this, QSize(760, 480));

    connect(calcola_, &QPushButton::clicked, this, &FinestraPuntiBif::requestCompute);
    // Return in any of the three boxes asks for the computation, just as the button does.
    for (QLineEdit* b : {pmin_, pmax_, periodoMassimo_})
        connect(b, &QLineEdit::returnPressed, this, &FinestraPuntiBif::requestCompute);
}

void FinestraPuntiBif::setParameters(const QStringList& names, const QString& current)
{
    // The blocker silences the combo's signals while its list is rebuilt and its choice is set.
    const QSignalBlocker block(parametro_);
    parametro_->clear();
    parametro_->addItems(names);
    parametro_->setCurrentText(current);
}

void FinestraPuntiBif::setRange(const QString& pmin, const QString& pmax)
{
    // Both boxes are silenced, so setting the range from outside fires none of their signals.
    const QSignalBlocker blockMin(pmin_), blockMax(pmax_);
    pmin_->setText(pmin);
    pmax_->setText(pmax);
}

void FinestraPuntiBif::setRows(const QVector<QStringList>& rows) { fill(points_, rows); }

void FinestraPuntiBif::setCascades(const QVector<QStringList>& cascades)
{
    cascadeFields_ = cascades;
    QVector<QStringList> shown;
    // For example, {"1 → 2 → 4", "4.6", "4.7"} shows "1 → 2 → 4" in the first column and "4.6
    // 4.7" in the second. An empty list gives two empty cells.
    for (const QStringList& c : cascades)
        shown.push_back({c.value(0), c.mid(1).join(QStringLiteral("   "))});
    fill(cascades_, shown);
}

void FinestraPuntiBif::setStatus(const QString& text) { stato_->setText(text); }

QString FinestraPuntiBif::status() const { return stato_->text(); }

int FinestraPuntiBif::rowCount() const { return points_->rowCount(); }

void FinestraPuntiBif::refuse(const QString& text)
{
    if (error_)
        error_(text);
    else
        setStatus(text);
}

void FinestraPuntiBif::requestCompute()
{
    const auto low = realNumber(pmin_->text()), high = realNumber(pmax_->text());
    // The test is written as !(low < high), so equal ends, reversed ends and a NaN end are all
    // refused.
    if (!low || !high || !(*low < *high)) {
        refuse(QStringLiteral("Intervallo del parametro non valido: pmin deve essere un numero "
                              "minore di pmax"));
        return;
    }
    const auto period = wholeNumber(periodoMassimo_->text());
    // The range check comes before the cast to int, so the value passed on is between minPeriod
    // and periodLimit.
    if (!period || *period < minPeriod || *period > periodLimit) {
        refuse(QStringLiteral("Periodo massimo non valido: da %1 a %2")
                   .arg(minPeriod)
                   .arg(periodLimit));
        return;
    }
    emit computeRequested(parametro_->currentText(), *low, *high, int(*period));
}

QString FinestraPuntiBif::printedTable() const
{
    // A row shorter than four fields has null items, which are written as empty fields. Every
    // point line therefore has exactly three tabs.
    QString out = oneLine(status()) + QLatin1Char('\n');
    for (int row = 0; row < points_->rowCount(); ++row) {
        for (int column = 0; column < 4; ++column) {
            if (column > 0)
                out += QLatin1Char('\t');
            const QStandardItem* item = points_->item(row, column);
            out += oneLine(item ? item->text() : QString());
        }
        out += QLatin1Char('\n');
    }
    return out;
}

QString FinestraPuntiBif::printedCascades() const
{
    QString out;
    // Reads the kept fields rather than the model, so each ratio is its own tab-separated field
    // instead of the joined cell.
    for (const QStringList& c : cascadeFields_) {
        QStringList fields;
        for (const QString& f : c)
            fields << oneLine(f);
        out += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

} // namespace labwindows
