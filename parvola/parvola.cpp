#include "parvola.h"

#include "layout.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "explorer/rules.h"
#include "explorer/wiring.h"
#include "line/iterates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace parvola {

using namespace display;

using wiring::find;

Parvola::Dialogo::Dialogo(Form& d)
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
      effev(find<TextBox>(explorer.mainpanel, "effev")), dialogo(datidiagbif)
{
    effek.onChange = [this] { cambiaK(); };
    effev.onChange = [this] { iteratevertice(); };
    wiring::findMenu(explorer.mainpanel, "diagrammbiforcazione").onClick = [this] {
        apriDialogo();
    };

    const Dialogo& d = dialogo;
    rules::follow(d.vamin, amin);
    rules::follow(d.vamax, amax);
    rules::follow(d.vxmin, bxmin);
    rules::follow(d.vxmax, bxmax);
    rules::follow(d.vxstart, bx0);
    d.vtransitorio.onChange = [this] { btransitorio = toInt32(val(dialogo.vtransitorio.text())); };
    d.vpuntifinito.onChange = [this] { bpunti = toInt32(val(dialogo.vpuntifinito.text())); };
    d.Genera.onClick = [this] { genera(); };
    d.Annulla.onClick = [this] { annulla(); };
    // The readout belongs to the dialog: with the dialog gone it shows nothing, rather
    // than load a hidden dialog that would keep the program alive.
    diagbif.onMouseMove = [this](int, double x, double y) {
        if (!datidiagbif.isLoaded())
            return;
        dialogo.pa.setText(singleText(float(x)));
        dialogo.px.setText(singleText(float(y)));
    };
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
void Parvola::cambiaK()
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
    const auto punti =
        line::graficoIterata([this](double x) { return mappa(x); }, s.xmin, s.xmax, s.k);
    if (punti.empty())
        return;
    explorer.diagscala.pset(punti.front().x, punti.front().y);
    for (std::size_t i = 1; i < punti.size(); ++i)
        explorer.diagscala.lineTo(punti[i].x, punti[i].y);
}

// The orbit of the vertex value f(1/2) = a/4: one horizontal line across the time
// series for each of the first nvertice values.
void Parvola::iteratevertice()
{
    const line::statolinea& s = explorer.stato;
    const double c = (Real(s.a) / 4.0).value();
    nvertice = toInt16(val(effev.text()));
    for (const double v : line::iterati([this](double x) { return mappa(x); }, c, nvertice))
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
// ready before the vertex lines are read, so that a vertex count the box cannot hold
// leaves them usable.
void Parvola::afterPreparagrafici()
{
    const line::statolinea& s = explorer.stato;
    for (Form* colonna : {&xdiabif1, &xdiabif2}) {
        colonna->cls();
        colonna->setForeColor(1);
        colonna->scale(0, s.ymax, 1, s.ymin);
        colonna->show();
        colonna->setDrawWidth(4);
    }
    iteratevertice();
}

// The dialog opens with the stored settings, each read back by its box's handler.
void Parvola::apriDialogo()
{
    const Dialogo& d = dialogo;
    d.vamin.setText(numberText(amin));
    d.vamax.setText(numberText(amax));
    d.vxmin.setText(numberText(bxmin));
    d.vxmax.setText(numberText(bxmax));
    d.vxstart.setText(numberText(bx0));
    d.vtransitorio.setText(numberText(btransitorio));
    d.vpuntifinito.setText(numberText(bpunti));
    datidiagbif.show();
}

bool Parvola::sweepVoluto(std::uint32_t inizio) const
{
    return finiSweep_ == inizio && diagbif.isLoaded() && diagbif.isVisible();
}

namespace {

// The dots of one column of the sweep. All of a column's dots fall in one pixel
// column, and an orbit settled on a cycle visits the same few pixels a thousand times:
// the values are first sorted into the rows they fall in, and each row reached is
// marked once when the column is done (or hands over), since scattered writes into the
// picture cost far more than the sorting. A row keeps the last value that fell in it.
// The row comes from the value by a multiplication, which may differ from where the
// picture's scale puts the value's single-precision form by a known sliver of a row;
// a value within that sliver of a row's edge is placed as the scale places it, so each
// dot lands where a PSet would put it.
class PuntiColonna {
public:
    PuntiColonna(Form& diagbif, double a) : diagbif_(diagbif), a_(a) { rileggiScala(); }
    ~PuntiColonna() { consegna(); }
    PuntiColonna(const PuntiColonna&) = delete;
    PuntiColonna& operator=(const PuntiColonna&) = delete;

    void segna(double x)
    {
        // Rows are counted from 1, so that the two slots either side of the picture
        // take what falls just outside it.
        const double sotto = (x - alto_) * fattore_ + 1.0;
        if (!(sotto >= primo_ && sotto < ultimo_))
            return;
        constexpr double arrotonda = 0x1.8p52; // adding and taking it away rounds to a whole
        const double bordo = sotto - ((sotto + arrotonda) - arrotonda);
        std::size_t riga;
        if (std::fabs(bordo) < scarto_) [[unlikely]] {
            const double esatta = mapping_.toPixel(0.0, double(float(x))).y();
            if (!(esatta >= 0.0 && esatta < double(righe_.size() - 2)))
                return;
            riga = std::size_t(esatta) + 1;
        } else {
            riga = std::size_t(sotto);
        }
        righe_[riga] = std::bit_cast<std::uint64_t>(x);
    }

    // Marks the rows reached so far; a diagram already unloaded is not loaded again.
    // Every row's pixel is in the column where the scale puts the single-precision a.
    void consegna()
    {
        if (!diagbif_.isLoaded())
            return;
        const double colonna = mapping_.toPixel(double(float(a_)), 0.0).x();
        const int px =
            colonna >= 0.0 && colonna < double(mapping_.pixels().width()) ? int(colonna) : -1;
        struct Segni {
            explicit Segni(Form& f) : marker(f.marker(f.foreColor())) {}
            Surface::Marker marker;
        };
        std::optional<Segni> segni; // only once there is something to mark
        for (std::size_t r = 1; r + 1 < righe_.size(); ++r)
            if (righe_[r] != vuota) {
                if (!segni)
                    segni.emplace(diagbif_);
                segni->marker.markPixel(px, int(r) - 1);
                righe_[r] = vuota;
            }
        righe_.front() = righe_.back() = vuota;
    }

    // The picture's scale as it stands, after a hand-over that may have changed it.
    void rileggiScala()
    {
        mapping_ = diagbif_.picture().mapping();
        const double altezza = mapping_.pixels().height();
        alto_ = mapping_.toUser(QPointF(0.0, 0.0)).y();
        const double basso = mapping_.toUser(QPointF(0.0, altezza)).y();
        fattore_ = altezza / (basso - alto_);
        // Single precision moves a value in the picture by at most 2^-24 of the largest
        // magnitude there; the multiplication errs by far less than the added 1e-9 row.
        scarto_ = std::max(std::fabs(alto_), std::fabs(basso)) * std::fabs(fattore_) * 6e-8 + 1e-9;
        // With a sliver of half a row or more every value is placed by the scale.
        const bool fine = scarto_ < 0.5;
        primo_ = fine ? 0.5 : -std::numeric_limits<double>::infinity();
        ultimo_ = fine ? altezza + 1.5 : std::numeric_limits<double>::infinity();
        righe_.assign(std::size_t(mapping_.pixels().height()) + 2, vuota);
    }

private:
    static constexpr std::uint64_t vuota = ~std::uint64_t(0); // a NaN, never a dot's value

    Form& diagbif_;
    double a_;
    ScaleMapping mapping_;
    double alto_ = 0.0, fattore_ = 0.0, primo_ = 0.0, ultimo_ = 0.0, scarto_ = 0.0;
    std::vector<std::uint64_t> righe_;
};

} // namespace

// The sweep runs on the explorer's own a, so that whatever steps meanwhile uses the
// column's parameter; a comes back however the sweep ends. It ends after the column in
// progress when Annulla, esci or the diagram's close box asks for it.
void Parvola::genera()
{
    line::statolinea& s = explorer.stato;
    diagbif.scale(amin, bxmax, amax, bxmin); // equal ends: an invalid argument
    diagbif.cls();
    diagbif.show();
    const line::Colonne colonne(amin, amax);
    if (colonne.vuote())
        return;

    struct Restituisci {
        double& a;
        double tenuto;
        ~Restituisci() { a = tenuto; }
    } restituisci{s.a, s.a};
    const std::uint32_t inizio = finiSweep_;

    s.a = colonne.primo;
    do {
        const double a = s.a;
        {
            PuntiColonna punti(diagbif, a);
            line::colonnaBiforcazione([a](double x) { return logistica(a, x); }, bx0, btransitorio,
                                      bpunti, soglia, [&punti](double x) { punti.segna(x); },
                                      [&] {
                                          // A very long column hands over in its course too, its
                                          // dots so far drawn first.
                                          punti.consegna();
                                          explorer.runtime.doEvents();
                                          if (!sweepVoluto(inizio))
                                              return false;
                                          punti.rileggiScala();
                                          return true;
                                      });
        }
        if (!sweepVoluto(inizio))
            break;
        explorer.runtime.doEvents();
    } while (sweepVoluto(inizio) && colonne.avanza(s.a));
}

void Parvola::annulla()
{
    ++finiSweep_;
    diagbif.unload();
    datidiagbif.unload();
}

} // namespace parvola
