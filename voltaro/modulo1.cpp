#include "modulo1.h"

#include "mappa.h"

#include "display/checked.h"
#include "display/conversions.h"

namespace voltaro {

using namespace display;

namespace {

// Draws in a colour of its own, leaving the window's foreground colour as it was.
class ColoreDiPassaggio {
public:
    ColoreDiPassaggio(Form& form, Color colore) : form_(form), prima_(form.foreColor())
    {
        form_.setForeColor(colore);
    }
    ~ColoreDiPassaggio() { form_.setForeColor(prima_); }
    ColoreDiPassaggio(const ColoreDiPassaggio&) = delete;
    ColoreDiPassaggio& operator=(const ColoreDiPassaggio&) = delete;

private:
    Form& form_;
    Color prima_;
};

} // namespace

Modulo1::Modulo1(Runtime& runtime, Form& gestione, Form& grafico)
    : ritmo(runtime), gestione_(gestione), grafico_(grafico)
{}

double Modulo1::leggi(const char* box) { return toDouble(gestione_.textBox(box).text()); }

std::int32_t Modulo1::conteggio(const char* box)
{
    return toInt32(val(gestione_.textBox(box).text()));
}

void Modulo1::scrivi(const char* box, double value)
{
    gestione_.textBox(box).setText(numberText(value));
}

void Modulo1::punto(double x, double y, Color colore)
{
    ColoreDiPassaggio c(grafico_, colore);
    grafico_.pset(x, y);
    ritmo.passo(Ritmo::passoPunto);
}

void Modulo1::linea(double x1, double y1, double x2, double y2, Color colore)
{
    ColoreDiPassaggio c(grafico_, colore);
    grafico_.line(x1, y1, x2, y2);
    ritmo.passo(Ritmo::passoLinea);
}

void Modulo1::cerchio(double x, double y, double raggio, Color colore)
{
    ColoreDiPassaggio c(grafico_, colore);
    grafico_.circle(x, y, raggio);
    ritmo.passo(Ritmo::passoCerchio);
}

void Modulo1::valoriiniziali()
{
    statolaboratorio& s = stato;
    s.teta = tetaIniziale;
    s.xmin = -2;
    scrivi("Textxmin", s.xmin);
    s.xmax = 2;
    scrivi("Textxmax", s.xmax);
    s.ymin = -2;
    scrivi("Textymin", s.ymin);
    s.ymax = 2;
    scrivi("Textymax", s.ymax);
    s.secondovertice = 0;
    s.a = 0.9;
    scrivi("Texta", s.a);
    s.amin = -2;
    scrivi("Textamin", s.amin);
    s.amax = 2;
    scrivi("Textamax", s.amax);
    s.b = 1.5;
    scrivi("Textb", s.b);
    s.bmin = -2;
    scrivi("Textbmin", s.bmin);
    s.bmax = 2;
    scrivi("Textbmax", s.bmax);
    s.x0 = 0.4;
    scrivi("TextX0", s.x0);
    s.y0 = 1;
    scrivi("TextY0", s.y0);
    disegnaorbita();
}

void Modulo1::assi()
{
    const statolaboratorio& s = stato;
    grafico_.line(0, s.ymin, 0, s.ymax);
    grafico_.line(s.xmin, 0, s.xmax, 0);
}

// The orbit of (x0, y0), drawn after the transient, in the window the boxes give.
void Modulo1::disegnaorbita()
{
    statolaboratorio& s = stato;
    s.niterazioni = conteggio("TextTot");
    const double transitorio = val(gestione_.textBox("TextTrans").text());
    s.a = leggi("Texta");
    s.b = leggi("Textb");
    s.x0 = leggi("TextX0");
    s.y0 = leggi("TextY0");
    s.xmin = leggi("Textxmin");
    s.xmax = leggi("Textxmax");
    s.ymin = leggi("Textymin");
    s.ymax = leggi("Textymax");

    grafico_.scale(s.xmin, s.ymax, s.xmax, s.ymin); // y grows upward
    grafico_.show();
    if (gestione_.checkBox("CheckDel").checked())
        grafico_.cls();
    assi();

    s.xpunto = s.x0;
    s.ypunto = s.y0;
    const CheckBox& cerchi = gestione_.checkBox("Checkcerchi");
    // A wider counter than the steps', so that the last step does not overflow it.
    for (std::int64_t i = 1; i <= s.niterazioni; ++i) {
        applicamappa(s);
        ritmo.passo();
        if (double(i) > transitorio) {
            if (cerchi.checked())
                cerchio(s.xpunto, s.ypunto, ((Real(s.xmax) - s.xmin) / 150).value(), qbColor(12));
            else
                punto(s.xpunto, s.ypunto, qbColor(9));
        }
    }

    grafico_.line(s.xmin, s.ymin, s.xmax, s.ymin);
    grafico_.line(s.xmin, s.ymin, s.xmin, s.ymax);
    grafico_.line(s.xmin, s.ymax, s.xmax, s.ymax);
    grafico_.line(s.xmax, s.ymin, s.xmax, s.ymax);
}

void Modulo1::contornoRettangolo()
{
    const double x1 = leggi("TextRett1X1"), y1 = leggi("TextRett1Y1");
    const double x2 = leggi("TextRett1X2"), y2 = leggi("TextRett1Y2");
    grafico_.line(x1, y1, x1, y2);
    grafico_.line(x1, y1, x2, y1);
    grafico_.line(x1, y2, x2, y2);
    grafico_.line(x2, y1, x2, y2);
}

void Modulo1::contornoCerchio()
{
    statolaboratorio& s = stato;
    s.xcentro = leggi("TextCentrX");
    s.ycentro = leggi("TextCentrY");
    s.raggio = leggi("TextRay");
    Spazzata x(spazzataCerchio(s.xcentro, s.raggio, passoContorno(s.raggio)));
    for (double v; x.prossimo(v);) {
        grafico_.pset(v, ordinataCerchio(s.xcentro, s.ycentro, s.raggio, v, true));
        grafico_.pset(v, ordinataCerchio(s.xcentro, s.ycentro, s.raggio, v, false));
        ritmo.passo(2 * Ritmo::passoPunto);
    }
}

void Modulo1::immagine(double x0, double y0, std::int32_t k)
{
    statolaboratorio& s = stato;
    s.x0 = x0;
    s.y0 = y0;
    s.xpunto = s.x0;
    s.ypunto = s.y0;
    for (std::int32_t j = 0; j < k; ++j) {
        applicamappa(s);
        ritmo.passo();
    }
}

// The rectangle with corners (X1, Y1) and (X2, Y2), and the image of its sides under f^k
// in colour 9, each side's image points joined in the order of its sweep.
void Modulo1::iterarettangolo()
{
    statolaboratorio& s = stato;
    s.a = leggi("Texta");
    s.b = leggi("Textb");
    const double x1 = leggi("TextRett1X1"), y1 = leggi("TextRett1Y1");
    const double x2 = leggi("TextRett1X2"), y2 = leggi("TextRett1Y2");
    const std::int32_t k = conteggio("TextNITRET");

    grafico_.cls();
    assi();
    grafico_.line(x1, y1, x1, y2);
    grafico_.line(x1, y1, x2, y1);
    grafico_.line(x2, y1, x2, y2);
    grafico_.line(x1, y2, x2, y2);

    const Color blu = qbColor(9);
    for (Lato& lato : latiRettangolo(x1, y1, x2, y2, s.xmax, s.ymax)) {
        double xprima = 0.0, yprima = 0.0;
        for (double v; lato.spazzata.prossimo(v);) {
            immagine(lato.x(v), lato.y(v), k);
            punto(s.xpunto, s.ypunto, blu);
            if (v > lato.spazzata.inizio())
                linea(s.xpunto, s.ypunto, xprima, yprima, blu);
            xprima = s.xpunto;
            yprima = s.ypunto;
        }
    }
    scrivi("TextNITRET", (Real(val(gestione_.textBox("TextNITRET").text())) + 1).value());
}

// The circle by points, and the image of its two halves under f^k in colour 12.
void Modulo1::iteracerchio()
{
    statolaboratorio& s = stato;
    s.a = leggi("Texta");
    s.b = leggi("Textb");
    const double cx = leggi("TextCentrX"), cy = leggi("TextCentrY"), r = leggi("TextRay");
    const std::int32_t k = conteggio("TextNITCER");

    grafico_.cls();
    assi();
    Spazzata x(spazzataCerchio(cx, r, passoCerchio(r)));
    for (double v; x.prossimo(v);) {
        grafico_.pset(v, ordinataCerchio(cx, cy, r, v, true));
        grafico_.pset(v, ordinataCerchio(cx, cy, r, v, false));
        ritmo.passo(2 * Ritmo::passoPunto);
    }

    const Color rosso = qbColor(12);
    for (const bool sopra : {true, false}) {
        Spazzata meta(spazzataCerchio(cx, r, passoMeta(s.xmax)));
        double xprima = 0.0, yprima = 0.0;
        for (double v; meta.prossimo(v);) {
            immagine(v, ordinataCerchio(cx, cy, r, v, sopra), k);
            punto(s.xpunto, s.ypunto, rosso);
            if (v > meta.inizio())
                linea(s.xpunto, s.ypunto, xprima, yprima, rosso);
            xprima = s.xpunto;
            yprima = s.ypunto;
        }
    }
    scrivi("TextNITCER", (Real(val(gestione_.textBox("TextNITCER").text())) + 1).value());
}

} // namespace voltaro
