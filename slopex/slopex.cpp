#include "slopex.h"

#include "layout.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "explorer/rules.h"

namespace slopex {

Slopex::Slopex(display::Runtime& runtime)
    : explorer(runtime, panelDesign(), diagscalaDesign(), xvstDesign(),
               {.axes = false, .diagonalStyle = display::Surface::Dotted})
{
    explorer.mappa = [this](double x) { return mappa(x); };
    explorer.valoriiniziali = [this] { valoriiniziali(); };
    explorer.inizioTempo = [this] { return tmin; };
    explorer.transitorio = [this] { leggiTransitorio(); };
    auto& tmi = explorer.mainpanel.wire<display::TextBox>("tmi");
    tmi.onChange = [this, &tmi] { tmin = rules::leggivalore(tmi.text()); };
}

double Slopex::mappa(double x) const { return (display::Real(x) * explorer.stato.a).value(); }

void Slopex::valoriiniziali()
{
    line::statolinea& s = explorer.stato;
    s.xmin = -10;
    s.xmax = 10;
    explorer.scrivi("xmi", s.xmin);
    explorer.scrivi("xma", s.xmax);
    s.ymin = -10;
    s.ymax = 10;
    explorer.scrivi("ymi", s.ymin);
    explorer.scrivi("yma", s.ymax);
    tmin = 0;
    s.tmax = 30;
    explorer.scrivi("tmi", tmin);
    explorer.scrivi("tma", s.tmax);
    s.xvecchia = 0.2;
    explorer.scrivi("xstart", s.xvecchia);
    s.a = 1.2;
    explorer.scrivi("para", s.a);
    transitorio = 0;
    explorer.mainpanel.textBox("Transitorio").setText("0");
}

// The count is read as Val reads it and the box keeps what was typed: "07" runs 7
// steps once.
void Slopex::leggiTransitorio()
{
    line::statolinea& s = explorer.stato;
    transitorio = display::toInt32(display::val(explorer.mainpanel.textBox("Transitorio").text()));
    rules::repeatSteps(display::toInt16(double(transitorio)), s.iterazione, [&] {
        s.xnuova = mappa(s.xvecchia);
        s.xvecchia = s.xnuova;
    });
    s.iterazione = transitorio;
}

} // namespace slopex
