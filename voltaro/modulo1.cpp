/*
 * Draws on the plot window from the panel's boxes: each public procedure first reads the boxes it
 * needs into stato, then scales, clears and draws, stepping points with applicamappa. drawPoint,
 * drawLine and drawCircle set a colour for a single call and charge their work to pace, so long
 * loops hand over to the runtime; axes, frames and outlines draw in the window's own colour. The
 * rectangle and circle images check their sweeps' positions together with k before clearing
 * anything, and only after drawing advance the k box by one.
 */
#include "modulo1.h"

#include "mappa.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "display/sweep.h"

namespace voltaro {

using namespace display;

namespace {

// Draws in a colour of its own, leaving the window's foreground colour as it was.
class DrawingColour {
public:
    // before_ is read in the initialiser, before the new colour is set, so the destructor puts
    // back the colour in force when the guard was made, also while an exception unwinds.
    DrawingColour(Form& form, Color colour) : form_(form), before_(form.foreColor())
    {
        form_.setForeColor(colour);
    }
    ~DrawingColour() { form_.setForeColor(before_); }
    // With copying deleted, only one destructor restores the saved colour.
    DrawingColour(const DrawingColour&) = delete;
    DrawingColour& operator=(const DrawingColour&) = delete;

private:
    Form& form_;
    Color before_;
};

} // namespace

Modulo1::Modulo1(Runtime& runtime, const PanelControls& panel, Form& grafico)
    : pace(runtime), panel_(panel), grafico_(grafico)
{}

double Modulo1::strict(const TextBox& box) { return toDouble(box.text()); }

std::int32_t Modulo1::count(const TextBox& box) { return toInt32(val(box.text())); }

void Modulo1::write(TextBox& box, double value) { box.setText(numberText(value)); }

// Read with Val rather than the strict conversion, one is added in Real arithmetic, and the result
// is written back as the boxes write numbers.
void Modulo1::nextK(TextBox& box) { write(box, (Real(val(box.text())) + 1).value()); }

void Modulo1::drawPoint(double x, double y, Color colour)
{
    DrawingColour c(grafico_, colour);
    grafico_.pset(x, y);
    pace.step(HandOverPace::pointCost);
}

void Modulo1::drawLine(double x1, double y1, double x2, double y2, Color colour)
{
    DrawingColour c(grafico_, colour);
    grafico_.line(x1, y1, x2, y2);
    pace.step(HandOverPace::lineCost);
}

void Modulo1::drawCircle(double x, double y, double radius, Color colour)
{
    DrawingColour c(grafico_, colour);
    grafico_.circle(x, y, radius);
    pace.step(HandOverPace::circleCost);
}

void Modulo1::valoriiniziali()
{
    statolaboratorio& s = stato;
    const PanelControls& p = panel_;
    // No box holds teta; this is the only place this file sets it.
    s.teta = tetaIniziale;
    s.xmin = -2;
    write(p.Textxmin, s.xmin);
    s.xmax = 2;
    write(p.Textxmax, s.xmax);
    s.ymin = -2;
    write(p.Textymin, s.ymin);
    s.ymax = 2;
    write(p.Textymax, s.ymax);
    // The next rectangle click gives the first corner.
    s.secondovertice = 0;
    s.a = 0.9;
    write(p.Texta, s.a);
    s.amin = -2;
    write(p.Textamin, s.amin);
    s.amax = 2;
    write(p.Textamax, s.amax);
    s.b = 1.5;
    write(p.Textb, s.b);
    s.bmin = -2;
    write(p.Textbmin, s.bmin);
    s.bmax = 2;
    write(p.Textbmax, s.bmax);
    s.x0 = 0.4;
    write(p.TextX0, s.x0);
    s.y0 = 1;
    write(p.TextY0, s.y0);
    // The defaults go into the boxes first because disegnaorbita reads its values back from the
    // boxes, not from stato.
    disegnaorbita();
}

void Modulo1::axes()
{
    const statolaboratorio& s = stato;
    grafico_.line(0, s.ymin, 0, s.ymax);
    grafico_.line(s.xmin, 0, s.xmax, 0);
}

// The orbit of (x0, y0), drawn after the transient, in the window the boxes give.
void Modulo1::disegnaorbita()
{
    statolaboratorio& s = stato;
    const PanelControls& p = panel_;
    s.niterazioni = count(p.TextTot);
    const double transitorio = val(p.TextTrans.text());
    // A box strict cannot read raises the runtime's error here, before any scaling or clearing;
    // the fields already read keep their new values.
    s.a = strict(p.Texta);
    s.b = strict(p.Textb);
    s.x0 = strict(p.TextX0);
    s.y0 = strict(p.TextY0);
    s.xmin = strict(p.Textxmin);
    s.xmax = strict(p.Textxmax);
    s.ymin = strict(p.Textymin);
    s.ymax = strict(p.Textymax);

    grafico_.scale(s.xmin, s.ymax, s.xmax, s.ymin); // y grows upward
    grafico_.show();
    // Without CheckDel the new orbit is drawn over what the plot already shows.
    if (p.CheckDel.checked())
        grafico_.cls();
    axes();

    s.xpunto = s.x0;
    s.ypunto = s.y0;
    // A wider counter than the steps', so that the last step does not overflow it.
    for (std::int64_t i = 1; i <= s.niterazioni; ++i) {
        applicamappa(s);
        pace.step();
        // With 4500 steps and a transient of 150, steps 151 to 4500 are drawn, 4350 points in all.
        if (double(i) > transitorio) {
            if (p.Checkcerchi.checked())
                drawCircle(s.xpunto, s.ypunto, ((Real(s.xmax) - s.xmin) / 150).value(),
                           qbColor(lightRed));
            else
                drawPoint(s.xpunto, s.ypunto, qbColor(lightBlue));
        }
    }

    // The window's border is drawn last, over the orbit, in the form's current colour.
    grafico_.line(s.xmin, s.ymin, s.xmax, s.ymin);
    grafico_.line(s.xmin, s.ymin, s.xmin, s.ymax);
    grafico_.line(s.xmin, s.ymax, s.xmax, s.ymax);
    grafico_.line(s.xmax, s.ymin, s.xmax, s.ymax);
}

void Modulo1::rectangleOutline()
{
    const PanelControls& p = panel_;
    const double x1 = strict(p.TextRett1X1), y1 = strict(p.TextRett1Y1);
    const double x2 = strict(p.TextRett1X2), y2 = strict(p.TextRett1Y2);
    // Four lines in the current colour, with no charge to pace, whatever the rectangle's size.
    grafico_.line(x1, y1, x1, y2);
    grafico_.line(x1, y1, x2, y1);
    grafico_.line(x1, y2, x2, y2);
    grafico_.line(x2, y1, x2, y2);
}

void Modulo1::circleOutline()
{
    statolaboratorio& s = stato;
    const PanelControls& p = panel_;
    s.xcentro = strict(p.TextCentrX);
    s.ycentro = strict(p.TextCentrY);
    s.raggio = strict(p.TextRay);
    // Unlike iteracerchio, this keeps the centre and radius in stato; each x gives one point on
    // each half.
    Sweep x(circleSweep(s.xcentro, s.raggio, outlineStep(s.raggio)));
    for (double v; x.next(v);) {
        grafico_.pset(v, circleHeight(s.xcentro, s.ycentro, s.raggio, v, true));
        grafico_.pset(v, circleHeight(s.xcentro, s.ycentro, s.raggio, v, false));
        pace.step(2 * HandOverPace::pointCost);
    }
}

void Modulo1::imageOf(double x0, double y0, std::int32_t k)
{
    statolaboratorio& s = stato;
    // stato's x0 and y0 are overwritten, so after an image they hold the last sweep point;
    // disegnaorbita reads TextX0 and TextY0 again.
    s.x0 = x0;
    s.y0 = y0;
    s.xpunto = s.x0;
    s.ypunto = s.y0;
    // A k of 0 or less leaves the start point as the image.
    for (std::int32_t j = 0; j < k; ++j) {
        applicamappa(s);
        pace.step();
    }
}

// The rectangle with corners (X1, Y1) and (X2, Y2), and the image of its sides under f^k
// in light blue, each side's image points joined in the order of its sweep. The sides'
// sweeps are counted before anything is drawn: a press too long to wait for draws
// nothing and leaves k as it was.
void Modulo1::iterarettangolo()
{
    statolaboratorio& s = stato;
    const PanelControls& p = panel_;
    s.a = strict(p.Texta);
    s.b = strict(p.Textb);
    const double x1 = strict(p.TextRett1X1), y1 = strict(p.TextRett1Y1);
    const double x2 = strict(p.TextRett1X2), y2 = strict(p.TextRett1Y2);
    const std::int32_t k = count(p.TextNITRET);
    std::array<Side, 4> sides = rectangleSides(x1, y1, x2, y2, s.xmax, s.ymax);
    std::int64_t positions = 0;
    for (const Side& side : sides)
        positions += side.sweep.positions();
    // If the check raises, nothing has been cleared and nextK is not reached, so k stays as it
    // was.
    checkDrawingSteps(positions, k);

    // The plot is cleared whatever CheckDel says.
    grafico_.cls();
    axes();
    grafico_.line(x1, y1, x1, y2);
    grafico_.line(x1, y1, x2, y1);
    grafico_.line(x2, y1, x2, y2);
    grafico_.line(x1, y2, x2, y2);

    const Color blue = qbColor(lightBlue);
    for (Side& side : sides) {
        // The previous point is reset for each side, so one side's image is never joined to
        // another's.
        double xBefore = 0.0, yBefore = 0.0;
        for (double v; side.sweep.next(v);) {
            imageOf(side.x(v), side.y(v), k);
            drawPoint(s.xpunto, s.ypunto, blue);
            if (v > side.sweep.start())
                drawLine(s.xpunto, s.ypunto, xBefore, yBefore, blue);
            xBefore = s.xpunto;
            yBefore = s.ypunto;
        }
    }
    nextK(p.TextNITRET);
}

// The circle by points, and the image of its two halves under f^k in light red. The
// sweeps are counted before anything is drawn, as for the rectangle.
void Modulo1::iteracerchio()
{
    statolaboratorio& s = stato;
    const PanelControls& p = panel_;
    s.a = strict(p.Texta);
    s.b = strict(p.Textb);
    const double cx = strict(p.TextCentrX), cy = strict(p.TextCentrY), r = strict(p.TextRay);
    const std::int32_t k = count(p.TextNITCER);
    Sweep circle(circleSweep(cx, r, circleStep(r)));
    // half stays const and is copied for each half, so both halves run the same sweep from its
    // start.
    const Sweep half(circleSweep(cx, r, halfStep(s.xmax)));
    // Only the two halves count, each times k; the circle's own points are drawn without this
    // check.
    checkDrawingSteps(2 * half.positions(), k);

    grafico_.cls();
    axes();
    for (double v; circle.next(v);) {
        grafico_.pset(v, circleHeight(cx, cy, r, v, true));
        grafico_.pset(v, circleHeight(cx, cy, r, v, false));
        pace.step(2 * HandOverPace::pointCost);
    }

    const Color red = qbColor(lightRed);
    for (const bool upper : {true, false}) {
        Sweep x = half;
        double xBefore = 0.0, yBefore = 0.0;
        for (double v; x.next(v);) {
            imageOf(v, circleHeight(cx, cy, r, v, upper), k);
            drawPoint(s.xpunto, s.ypunto, red);
            if (v > x.start())
                drawLine(s.xpunto, s.ypunto, xBefore, yBefore, red);
            xBefore = s.xpunto;
            yBefore = s.ypunto;
        }
    }
    nextK(p.TextNITCER);
}

} // namespace voltaro
