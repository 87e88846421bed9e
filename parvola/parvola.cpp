#include "parvola.h"

#include "snapshot.h"

#include "esporta/explorers/menu.h"

#include "layout.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "explorer/colours.h"
#include "explorer/rules.h"
#include "explorer/wiring.h"
#include "line/iterates.h"
#include "snapshots/snapshots.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace parvola {

using namespace display;

using wiring::find;

Parvola::DialogBoxes::DialogBoxes(Form& d)
    : vamin(find<TextBox>(d, "vamin")), vamax(find<TextBox>(d, "vamax")),
      vxmin(find<TextBox>(d, "vxmin")), vxmax(find<TextBox>(d, "vxmax")),
      vxstart(find<TextBox>(d, "vxstart")), vtransitorio(find<TextBox>(d, "vtransitorio")),
      vpuntifinito(find<TextBox>(d, "vpuntifinito")), pa(find<TextBox>(d, "pa")),
      px(find<TextBox>(d, "px")), Genera(find<Button>(d, "Genera")),
      Annulla(find<Button>(d, "Annulla"))
{}

Parvola::Parvola(Runtime& runtime)
    : explorer(runtime, *this,
               {.panel = panelDesign(), .diagscala = diagscalaDesign(), .xvst = xvstDesign()}),
      xdiabif1(runtime.declareForm(xdiabif1Design())),
      xdiabif2(runtime.declareForm(xdiabif2Design())),
      diagbif(runtime.declareForm(diagbifDesign())),
      datidiagbif(runtime.declareForm(datidiagbifDesign())),
      effek(find<TextBox>(explorer.mainpanel, "effek")),
      effev(find<TextBox>(explorer.mainpanel, "effev")), dialog(datidiagbif)
{
    analisi::Program program{explorer.runtime, explorer.mainpanel, explorer.diagscala, false,
                             [this] { return takeSnapshot(*this); }};
    program.typeParameter = [this](const QString& name, double value) {
        if (name == QLatin1String("a"))
            snapshots::typeNumber(explorer.runtime, explorer.controls.para, value);
    };
    program.typeStart = [this](double x, double) { snapshots::typeStart(explorer, x); };
    // The bifurcation diagram opens on the classic sweep's ranges, as the snapshot holds
    // them.
    program.sweepView = [](const lab::Snapshot& s,
                           const QString& parameter) -> std::optional<geometry::View> {
        const QMap<QString, double>& v = s.settings;
        if (parameter != QLatin1String("a") || !v.contains(QStringLiteral("amin")) ||
            !v.contains(QStringLiteral("amax")) || !v.contains(QStringLiteral("bxmin")) ||
            !v.contains(QStringLiteral("bxmax")))
            return std::nullopt;
        return geometry::View{v.value(QStringLiteral("amin")), v.value(QStringLiteral("amax")),
                              v.value(QStringLiteral("bxmin")), v.value(QStringLiteral("bxmax"))};
    };
    menuAnalisi = std::make_unique<analisi::Analisi>(std::move(program));

    effek.onChange = [this] { orderChanged(); };
    effev.onChange = [this] { vertexCountChanged(); };
    wiring::findMenu(explorer.mainpanel, "diagrammbiforcazione").onClick = [this] { openDialog(); };

    const DialogBoxes& d = dialog;
    rules::follow(d.vamin, amin);
    rules::follow(d.vamax, amax);
    rules::follow(d.vxmin, bxmin);
    rules::follow(d.vxmax, bxmax);
    rules::follow(d.vxstart, bx0);
    d.vtransitorio.onChange = [this] { btransitorio = toInt32(val(dialog.vtransitorio.text())); };
    d.vpuntifinito.onChange = [this] { bpunti = toInt32(val(dialog.vpuntifinito.text())); };
    d.Genera.onClick = [this] { genera(); };
    d.Annulla.onClick = [this] { cancelSweep(); };
    // The readout belongs to the dialog: while the dialog is closed the pointer leaves
    // its boxes alone, so that it opens again as designed, with `pa` and `px` empty.
    diagbif.onMouseMove = [this](int, double x, double y) {
        if (!datidiagbif.isLoaded())
            return;
        dialog.pa.setText(singleText(float(x)));
        dialog.px.setText(singleText(float(y)));
    };

    using esporta::Reading;
    const QString dialogBox = datidiagbif.name() + '.';
    menuEsporta = esporta::lineMenu(
        explorer, *this,
        {.name = QStringLiteral("parvola"),
         .snapshot = [this] { return takeSnapshot(*this); },
         .apply = [this](const lab::Snapshot& s) { return applySnapshot(*this, s); },
         .readings = {{QStringLiteral("effek"), Reading::Order},
                      {QStringLiteral("effev"), Reading::Count16},
                      {dialogBox + QStringLiteral("vamin"), Reading::Number},
                      {dialogBox + QStringLiteral("vamax"), Reading::Number},
                      {dialogBox + QStringLiteral("vxmin"), Reading::Number},
                      {dialogBox + QStringLiteral("vxmax"), Reading::Number},
                      {dialogBox + QStringLiteral("vxstart"), Reading::Number},
                      {dialogBox + QStringLiteral("vtransitorio"), Reading::Count32},
                      {dialogBox + QStringLiteral("vpuntifinito"), Reading::Count32}},
         .pictures = {&xdiabif1, &xdiabif2, &diagbif},
         .analisi = menuAnalisi.get()});
    menuAiuto = std::make_unique<aiuto::Aiuto>(
        aiuto::Program{explorer.runtime, explorer.mainpanel, QStringLiteral("parvola")});
}

void Parvola::valoriiniziali()
{
    line::statolinea& s = explorer.stato;
    const line::PanelControls& c = explorer.controls;
    using line::Explorer;
    s.xmin = 0;
    s.xmax = 1;
    s.ymin = 0;
    s.ymax = 1;
    Explorer::write(c.xmi, s.xmin);
    Explorer::write(c.xma, s.xmax);
    Explorer::write(c.ymi, s.ymin);
    Explorer::write(c.yma, s.ymax);
    nvertice = 0;
    s.tmax = 100;
    Explorer::write(c.tma, s.tmax);
    s.xvecchia = 0.1;
    Explorer::write(c.xstart, s.xvecchia);
    s.a = 3.678574;
    Explorer::write(c.para, s.a);
    effek.setText("0");
    effev.setText(numberText(nvertice));
    c.Transitorio.setText("0");
    bx0 = s.xvecchia;
    bxmin = s.xmin;
    bxmax = s.xmax;
    amin = 2.75;
    amax = 4;
    btransitorio = 500;
    bpunti = 1000;
    soglia = 10000;
}

// A new order k: up to 1 the diagrams are drawn afresh from x0; from 2 on the graphs of
// f and f^k are drawn over what is there. An order whose k - 1 does not exist is
// refused before anything is cleared, and the previous order stays.
void Parvola::orderChanged()
{
    line::statolinea& s = explorer.stato;
    const std::int16_t k = toInt16(val(effek.text()));
    (void)checkedAdd(k, std::int16_t(-1));
    s.k = k;
    if (k <= 1) {
        s.a = rules::leggivalore(explorer.controls.para.text());
        s.xvecchia = rules::leggivalore(explorer.controls.xstart.text());
        explorer.preparagrafici();
    } else {
        explorer.disegnagrafico();
    }
}

// The graph of f^k, computed whole before any of it is drawn.
void Parvola::drawIterate()
{
    const line::statolinea& s = explorer.stato;
    explorer.drawCurve(
        line::iterateGraph([this](double x) { return mappa(x); }, s.xmin, s.xmax, s.k));
}

// A new vertex count, taken when it is typed: one the box cannot hold is refused here,
// once, and the count in force stays for every later drawing of the lines.
void Parvola::vertexCountChanged()
{
    nvertice = toInt16(val(effev.text()));
    iteratevertice();
}

// The orbit of the vertex value f(1/2) = a/4: one horizontal line across the time
// series for each of the first nvertice values.
void Parvola::iteratevertice()
{
    const line::statolinea& s = explorer.stato;
    const double c = (Real(s.a) / 4.0).value();
    for (const double v : line::orbitValues([this](double x) { return mappa(x); }, c, nvertice))
        explorer.xvst.line(0, v, s.tmax, v);
}

void Parvola::afterTimeSeriesPoint()
{
    const double x = explorer.stato.xnuova;
    xdiabif1.pset(0.5, x);
    xdiabif2.pset(0.5, x);
}

void Parvola::afterNewPoint()
{
    line::statolinea& s = explorer.stato;
    if (std::fabs(s.xnuova) > double(soglia)) {
        explorer.runtime.msgBox("Possibile errore di overflow, evitare ulterori iterazioni");
        s.fermo = 1;
    }
}

// The side columns, cleared and scaled to the staircase's vertical range. They are
// ready before the vertex lines are drawn, so that a vertex orbit that overflows leaves
// them usable.
void Parvola::afterPreparagrafici()
{
    const line::statolinea& s = explorer.stato;
    for (Form* column : {&xdiabif1, &xdiabif2}) {
        column->cls();
        column->setForeColor(explorers::nearlyBlack1);
        column->scale(0, s.ymax, 1, s.ymin);
        column->show();
        column->setDrawWidth(4);
    }
    iteratevertice();
}

// The dialog opens with the stored settings, each read back by its box's handler.
void Parvola::openDialog()
{
    const DialogBoxes& d = dialog;
    d.vamin.setText(numberText(amin));
    d.vamax.setText(numberText(amax));
    d.vxmin.setText(numberText(bxmin));
    d.vxmax.setText(numberText(bxmax));
    d.vxstart.setText(numberText(bx0));
    d.vtransitorio.setText(numberText(btransitorio));
    d.vpuntifinito.setText(numberText(bpunti));
    datidiagbif.show();
}

bool Parvola::sweepWanted(std::uint32_t requestsAtStart) const
{
    return sweepEndRequests_ == requestsAtStart && diagbif.isLoaded() && diagbif.isVisible();
}

namespace {

// The dots of the sweep's columns, each where a PSet of its value at its column's
// parameter puts it. All of a column's dots fall in one pixel column, and an orbit
// settled on a cycle visits the same few pixels a thousand times: each value only flags
// the pixel row it falls in, and the rows flagged are marked once when the column is
// done (or hands over in its course), since scattered writes into the picture cost far
// more than the flags.
//
// Finding the row is where the time goes. Found the plain way, the picture's scale
// applied to the value's single-precision form (a conversion to single and back, a
// subtraction, a multiplication and a division per value), it makes the whole sweep take
// about 2.5 times as long as the bare loop of the map in bench_bifurcation; found as
// below, 1.1 to 1.4 times as long. The orbit's own arithmetic is a chain of dependent
// floating-point steps, and further floating-point work per value delays it; so the row
// is found with a single addition and integer arithmetic on its result. Adding `rounder`
// rounds the value to a grid of cells of 2^g (every value the sweep marks is within
// `bound` of 0, far inside the grid's range), and the bits of the sum, less those of
// `rounder`, count the grid's cells from 0. The cells from the top of the picture, times
// the rows per cell in 64-bit fixed point, give the row in the upper 64 bits of the
// 128-bit product and its fraction in the lower ones. This differs from where the
// picture's scale puts the value's single-precision form by less than a known sliver of
// a row; a value within that sliver of a row's edge is placed as the scale places it, so
// each dot lands where a PSet would put it.
class ColumnDots {
public:
    // What the sweep's loop calls with each value: it flags the value's row. The loop
    // copies it at each run of steps, so the flags live behind a pointer.
    struct FlagRow {
        double rounder;           // 1.5 * 2^52 cells of 2^g: the sum's last bits count cells
        std::int64_t origin;      // the bits of `rounder` plus the cells from 0 to the top
        std::int64_t rowsPerCell; // times 2^64
        std::uint64_t sliver;     // in 2^-64 of a row
        std::uint64_t rows;       // the picture's rows; the flag past them takes what is outside
        std::uint8_t* flags;
        const ScaleMapping* mapping;

        void operator()(double x) const
        {
            const std::int64_t cells = std::bit_cast<std::int64_t>(x + rounder) - origin;
            const __int128 product = __int128(cells) * rowsPerCell;
            std::uint64_t row = std::uint64_t(std::int64_t(product >> 64));
            if (std::uint64_t(product) + sliver < 2 * sliver) [[unlikely]] {
                // Within the sliver of a row's edge: the scale decides.
                const double exact = mapping->toPixel(0.0, double(float(x))).y();
                row = exact >= 0.0 && exact < double(rows) ? std::uint64_t(exact) : rows;
            }
            flags[row < rows ? row : rows] = 1;
        }
    };

    // `bound`: no value given to the rows is beyond it in magnitude.
    ColumnDots(Form& diagbif, double bound) : diagbif_(diagbif), bound_(std::max(bound, 1.0))
    {
        readScale();
    }
    // A column cut short by an error keeps the dots it reached.
    ~ColumnDots() { deliver(); }
    ColumnDots(const ColumnDots&) = delete;
    ColumnDots& operator=(const ColumnDots&) = delete;

    void startColumn(double a) { a_ = a; }
    // Kept up to date by readScale: the loop copies it at each run of steps.
    const FlagRow& flagRow() const { return flagRow_; }

    // Marks the rows flagged so far and clears their flags; a diagram already unloaded
    // is not loaded again. Every row's pixel is in the column where the scale puts the
    // single-precision a.
    void deliver()
    {
        if (!diagbif_.isLoaded())
            return;
        const double column = mapping_.toPixel(double(float(a_)), 0.0).x();
        const int px =
            column >= 0.0 && column < double(mapping_.pixels().width()) ? int(column) : -1;
        struct Marks {
            explicit Marks(Form& f) : marker(f.marker(f.foreColor())) {}
            Surface::Marker marker;
        };
        std::optional<Marks> marks; // only once there is something to mark
        const std::size_t rows = flagRow_.rows;
        // Eight flags at a time: most of a column's rows are not reached.
        for (std::size_t first = 0; first < rows; first += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, flags_.data() + first, 8);
            if (eight == 0)
                continue;
            std::memset(flags_.data() + first, 0, 8);
            for (; eight != 0; eight &= eight - 1) { // each flag is 0 or 1: its lowest bit
                const std::size_t r = first + std::size_t(std::countr_zero(eight)) / 8;
                if (r >= rows)
                    break;
                if (!marks)
                    marks.emplace(diagbif_);
                marks->marker.markPixel(px, int(r));
            }
        }
    }

    // The picture's scale as it stands, after a hand-over that may have changed it.
    void readScale()
    {
        const ScaleMapping& m = diagbif_.picture().mapping();
        if (m.left() == mapping_.left() && m.top() == mapping_.top() &&
            m.width() == mapping_.width() && m.height() == mapping_.height() &&
            m.pixels() == mapping_.pixels() && !flags_.empty())
            return;
        mapping_ = m;
        const std::size_t rows = std::size_t(std::max(m.pixels().height(), 0));
        flags_.assign((rows + 8) / 8 * 8, 0); // whole words of 8 flags, and one flag more
        const double height = double(rows);
        const double top = m.top(), bottom = m.top() + m.height();
        const double rowsPerUnit = height / m.height(); // signed
        // Cells of 2^g, with every value of the sweep within 2^(g + 50) of 0.
        const int g = std::ilogb(bound_) + 1 - 50;
        const double rounder = std::ldexp(1.5, 52 + g);
        const double topCell = std::nearbyint(std::ldexp(top, -g));
        const double rowsPerCell = std::ldexp(rowsPerUnit, 64 + g);
        // The sliver: the value's single-precision form moves it by at most 2^-24 of its
        // magnitude (taken over the picture and a row around it), the cells round the
        // value and the top by half a cell each, the rows per cell err by half a unit in
        // 2^64 over the picture's cells, and the doubles by far less than 1e-9 of a row.
        const double cellInRows = std::fabs(std::ldexp(1.0, g) * rowsPerUnit);
        const double sliver =
            (std::max(std::fabs(top), std::fabs(bottom)) * std::fabs(rowsPerUnit) + 2) * 6e-8 +
            2 * cellInRows + (height + 2) / std::max(std::fabs(rowsPerCell), 1.0) + 1e-9;
        // Until shown otherwise, every value is within the sliver: the scale places it.
        flagRow_ = FlagRow{rounder, 0, 0, 1, rows, flags_.data(), &mapping_};
        // A sliver of a quarter of a row or more, or cells too many to count in 62 bits:
        // every value stays placed by the scale.
        if (sliver < 0.25 && std::fabs(topCell) < 0x1p62 && std::fabs(rowsPerCell) < 0x1p63) {
            flagRow_.origin = std::bit_cast<std::int64_t>(rounder) + std::int64_t(topCell);
            flagRow_.rowsPerCell = std::int64_t(std::nearbyint(rowsPerCell));
            flagRow_.sliver = std::uint64_t(std::ldexp(sliver, 64));
        }
    }

private:
    Form& diagbif_;
    double bound_;
    double a_ = 0.0;
    ScaleMapping mapping_{0.0, 0.0, 0.0, 0.0, QSize(0, 0)};
    std::vector<std::uint8_t> flags_;
    FlagRow flagRow_{};
};

} // namespace

// The sweep runs on the explorer's own a, so that whatever steps meanwhile uses the
// column's parameter; a comes back however the sweep ends. It ends after the column in
// progress when Annulla, esci or the diagram's close box asks for it. The end amax and
// the settings of a column are read at every column, so that a value typed during the
// sweep takes effect at the next one; the step and the diagram's scale stay those of
// the start.
void Parvola::genera()
{
    line::statolinea& s = explorer.stato;
    diagbif.scale(amin, bxmax, amax, bxmin); // equal ends: an invalid argument
    diagbif.cls();
    diagbif.show();
    const line::SweepColumns columns(amin, amax);
    if (columns.empty())
        return;

    struct GiveBack {
        double& a;
        double kept;
        int& sweeps;
        ~GiveBack()
        {
            a = kept;
            --sweeps;
        }
    } giveBack{s.a, s.a, sweeps_};
    if (sweeps_++ == 0)
        keptParameter_ = s.a;
    const std::uint32_t requestsAtStart = sweepEndRequests_;

    s.a = columns.first();
    ColumnDots dots(diagbif, std::fabs(double(soglia)));
    // A very long column hands over in its course too, its dots so far drawn first.
    const auto handOverInColumn = [&] {
        dots.deliver();
        explorer.runtime.doEvents();
        if (!sweepWanted(requestsAtStart))
            return false;
        dots.readScale();
        return true;
    };
    do {
        const double a = s.a;
        dots.startColumn(a);
        line::bifurcationColumn([a](double x) { return logistic(a, x); }, bx0, btransitorio, bpunti,
                                soglia, dots.flagRow(), handOverInColumn);
        dots.deliver();
        if (!sweepWanted(requestsAtStart))
            break;
        explorer.runtime.doEvents();
        if (sweepWanted(requestsAtStart))
            dots.readScale();
    } while (sweepWanted(requestsAtStart) && columns.next(s.a, amax));
}

void Parvola::cancelSweep()
{
    ++sweepEndRequests_;
    diagbif.unload();
    datidiagbif.unload();
}

} // namespace parvola
