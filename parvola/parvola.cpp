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
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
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
    effek.onChange = [this] { cambiaK(); };
    effev.onChange = [this] { iteratevertice(); };
    wiring::findMenu(explorer.mainpanel, "diagrammbiforcazione").onClick = [this] {
        apriDialogo();
    };

    const DialogBoxes& d = dialog;
    rules::follow(d.vamin, amin);
    rules::follow(d.vamax, amax);
    rules::follow(d.vxmin, bxmin);
    rules::follow(d.vxmax, bxmax);
    rules::follow(d.vxstart, bx0);
    d.vtransitorio.onChange = [this] { btransitorio = toInt32(val(dialog.vtransitorio.text())); };
    d.vpuntifinito.onChange = [this] { bpunti = toInt32(val(dialog.vpuntifinito.text())); };
    d.Genera.onClick = [this] { genera(); };
    d.Annulla.onClick = [this] { annulla(); };
    // The readout belongs to the dialog: with the dialog gone it shows nothing, rather
    // than load a hidden dialog that would keep the program alive.
    diagbif.onMouseMove = [this](int, double x, double y) {
        if (!datidiagbif.isLoaded())
            return;
        dialog.pa.setText(singleText(float(x)));
        dialog.px.setText(singleText(float(y)));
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

bool Parvola::sweepVoluto(std::uint32_t inizio) const
{
    return finiSweep_ == inizio && diagbif.isLoaded() && diagbif.isVisible();
}

namespace {

// The dots of a sweep's columns. All of a column's dots fall in one pixel column, and
// an orbit settled on a cycle visits the same few pixels a thousand times: each value
// only flags the row it falls in, and the rows flagged are marked once when the column
// is done (or hands over), since scattered writes into the picture cost far more.
//
// The orbit's own arithmetic is a chain of dependent floating-point steps, and any
// further floating-point work per value delays it; so the row is found with a single
// addition and integer arithmetic on its result. Adding `magia` rounds the value to a
// grid of 2^g (every value the sweep marks is within `limite` of 0, far inside the
// grid's range), and the bits of the sum, less those of `magia`, count the grid's cells
// from 0. The cells from the top of the picture, times the rows per cell in 64-bit fixed
// point, give the row in the upper 64 bits of the product and its fraction in the lower
// ones. This differs from where the picture's scale puts the value's single-precision
// form by less than a known sliver of a row; a value within that sliver of a row's edge
// is placed as the scale places it, so each dot lands where a PSet would put it.
class PuntiColonna {
public:
    // What the sweep's loop needs to flag a value's row, copied into it by value.
    struct Segno {
        double magia;          // 1.5 * 2^52 cells of 2^g: the sum's last bits count cells
        std::int64_t origine;  // the bits of magia plus the cells from 0 to the top
        std::int64_t passo;    // rows per cell, times 2^64
        std::uint64_t margine; // the sliver, in 2^-64 of a row
        std::uint64_t righe;   // the picture's rows; flags beyond take what falls outside
        std::uint8_t* segni;
        const ScaleMapping* scala;

        void operator()(double x) const
        {
            const std::int64_t celle = std::bit_cast<std::int64_t>(x + magia) - origine;
            const __int128 prodotto = __int128(celle) * passo;
            std::uint64_t riga = std::uint64_t(std::int64_t(prodotto >> 64));
            if (std::uint64_t(prodotto) + margine < 2 * margine) [[unlikely]] {
                const double esatta = scala->toPixel(0.0, double(float(x))).y();
                riga = esatta >= 0.0 && esatta < double(righe) ? std::uint64_t(esatta) : righe;
            }
            segni[riga < righe ? riga : righe] = 1;
        }
    };

    // `limite`: no value given to the rows is beyond it in magnitude.
    PuntiColonna(Form& diagbif, double limite) : diagbif_(diagbif), limite_(std::max(limite, 1.0))
    {
        rileggiScala();
    }
    ~PuntiColonna() { consegna(); }
    PuntiColonna(const PuntiColonna&) = delete;
    PuntiColonna& operator=(const PuntiColonna&) = delete;

    void colonna(double a) { a_ = a; }
    // Kept up to date by rileggiScala: the loop copies it at each run of steps.
    Segno& segno() { return segno_; }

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
        const std::size_t righe = segno_.righe;
        for (std::size_t r0 = 0; r0 < righe; r0 += 8) {
            std::uint64_t otto;
            std::memcpy(&otto, segni_.data() + r0, 8);
            if (otto == 0)
                continue;
            std::memset(segni_.data() + r0, 0, 8);
            for (; otto != 0; otto &= otto - 1) { // each flag is 0 or 1: its lowest bit
                const std::size_t r = r0 + std::size_t(std::countr_zero(otto)) / 8;
                if (r >= righe)
                    break;
                if (!segni)
                    segni.emplace(diagbif_);
                segni->marker.markPixel(px, int(r));
            }
        }
    }

    // The picture's scale as it stands, after a hand-over that may have changed it.
    void rileggiScala()
    {
        const ScaleMapping& m = diagbif_.picture().mapping();
        if (m.left() == mapping_.left() && m.top() == mapping_.top() &&
            m.width() == mapping_.width() && m.height() == mapping_.height() &&
            m.pixels() == mapping_.pixels() && !segni_.empty())
            return;
        mapping_ = m;
        const std::size_t righe = std::size_t(std::max(m.pixels().height(), 0));
        segni_.assign((righe + 8) / 8 * 8, 0); // a whole number of 8-flag words, and one more
        const double altezza = double(righe);
        const double alto = m.top(), basso = m.top() + m.height();
        const double fattore = altezza / m.height(); // rows per unit, signed
        // Cells of 2^g, with every value of the sweep within 2^(g + 50) of 0.
        const int g = std::ilogb(limite_) + 1 - 50;
        const double magia = std::ldexp(1.5, 52 + g);
        const double cellaAlto = std::nearbyint(std::ldexp(alto, -g));
        const double passo = std::ldexp(fattore, 64 + g);
        // The sliver: the value's single-precision form moves it by at most 2^-24 of its
        // magnitude (taken over the picture and a row around it), the cells round the
        // value and the top by half a cell each, the rows per cell err by half a unit in
        // 2^64 over the picture's cells, and the doubles by far less than 1e-9 of a row.
        const double rigaCelle = std::fabs(std::ldexp(1.0, g) * fattore);
        const double sliver =
            (std::max(std::fabs(alto), std::fabs(basso)) * std::fabs(fattore) + 2) * 6e-8 +
            2 * rigaCelle + (altezza + 2) / std::max(std::fabs(passo), 1.0) + 1e-9;
        segno_ = Segno{magia, 0, 0, 1, righe, segni_.data(), &mapping_};
        // A sliver of a quarter of a row or more, or cells too many to count in 62 bits:
        // every value is placed by the scale.
        if (sliver < 0.25 && std::fabs(cellaAlto) < 0x1p62 && std::fabs(passo) < 0x1p63) {
            segno_.origine = std::bit_cast<std::int64_t>(magia) + std::int64_t(cellaAlto);
            segno_.passo = std::int64_t(std::nearbyint(passo));
            segno_.margine = std::uint64_t(std::ldexp(sliver, 64));
        }
    }

private:
    Form& diagbif_;
    double limite_;
    double a_ = 0.0;
    ScaleMapping mapping_{0.0, 0.0, 0.0, 0.0, QSize(0, 0)};
    std::vector<std::uint8_t> segni_;
    Segno segno_{};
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
    PuntiColonna punti(diagbif, std::fabs(double(soglia)));
    do {
        const double a = s.a;
        punti.colonna(a);
        line::colonnaBiforcazione([a](double x) { return logistica(a, x); }, bx0, btransitorio,
                                  bpunti, soglia, punti.segno(),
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
        punti.consegna();
        if (!sweepVoluto(inizio))
            break;
        explorer.runtime.doEvents();
        if (sweepVoluto(inizio))
            punti.rileggiScala();
    } while (sweepVoluto(inizio) && colonne.avanza(s.a));
}

void Parvola::annulla()
{
    ++finiSweep_;
    diagbif.unload();
    datidiagbif.unload();
}

} // namespace parvola
