#include "voltaro.h"

#include "layout.h"

#include "display/checked.h"
#include "display/conversions.h"

namespace voltaro {

using namespace display;

namespace {

const QString mousePattern = QStringLiteral("##.#######");

} // namespace

Voltaro::Voltaro(Runtime& rt)
    : runtime(rt), gestione(rt.declareForm(gestioneDesign())),
      grafico(rt.declareForm(graficoDesign())), modulo(rt, gestione, grafico)
{
    gestione.onLoad = [this] { evento([this] { modulo.valoriiniziali(); }); };
    gestione.wire<Button>("Command1").onClick = [this] {
        evento([this] { modulo.disegnaorbita(); });
    };
    gestione.wire<ScrollBar>("HScroll1").onChange = [this] {
        evento([this] {
            statolaboratorio& s = stato();
            scorrimento("HScroll1", "Textamin", "Textamax", "Texta", s.amin, s.amax, s.a);
        });
    };
    gestione.wire<ScrollBar>("HScroll2").onChange = [this] {
        evento([this] {
            statolaboratorio& s = stato();
            scorrimento("HScroll2", "Textbmin", "Textbmax", "Textb", s.bmin, s.bmax, s.b);
        });
    };
    // Arming a pick: the disabled button is its only record.
    gestione.wire<Button>("Command3").onClick = [this] {
        evento([this] { gestione.button("Command3").setEnabled(false); });
    };
    gestione.wire<Button>("Command4").onClick = [this] {
        evento([this] { gestione.button("Command4").setEnabled(false); });
    };
    gestione.wire<Button>("Command15").onClick = [this] {
        evento([this] { modulo.iterarettangolo(); });
    };
    gestione.wire<Button>("Command16").onClick = [this] {
        evento([this] { modulo.iteracerchio(); });
    };
    // "Esci" ends the program at once, even in the middle of a drawing.
    gestione.wire<MenuEntry>("Stop").onClick = [this] { runtime.endProgram(); };
    gestione.wire<MenuEntry>("SaveGraf").onClick = [this] { evento([this] { salvaGrafico(); }); };
    // No window of this program holds a Lyapunov or a one-dimensional picture.
    gestione.wire<MenuEntry>("SaveLyap").setEnabled(false);
    gestione.wire<MenuEntry>("UnidimSave").setEnabled(false);

    // The design's scale until the first orbit sets its own.
    grafico.onLoad = [this] { grafico.scale(0, 0, 1, 0.9252747); };
    grafico.onMouseMove = [this](int, double x, double y) {
        evento([this, x, y] { letturaMouse(x, y); });
    };
    grafico.onClick = [this] { evento([this] { scelta(); }); };
    grafico.onMouseDown = [this](int button, double, double) {
        if (button == 2)
            evento([this] { grafico.popupMenu(grafico.menu("mnmenu")); });
    };
    grafico.wire<MenuEntry>("mnChiudi(1)").onClick = [this] {
        evento([this] { condizioniIniziali(); });
    };
    // Entries that only read the readout.
    for (const char* entry : {"First", "second", "Saddle"})
        grafico.wire<MenuEntry>(entry).onClick = [this] {
            evento([this] {
                lettura("mousex");
                lettura("mousey");
            });
        };
}

void Voltaro::evento(std::function<void()> azione)
{
    if (occupato_) {
        inAttesa_.push_back(std::move(azione));
        return;
    }
    occupato_ = true;
    // Left early only when the runtime unwinds the work: what still waits then runs
    // ahead of the next event.
    struct Libera {
        Voltaro& v;
        ~Libera() { v.occupato_ = false; }
    } libera{*this};
    inAttesa_.push_back(std::move(azione));
    while (!inAttesa_.empty()) {
        const std::function<void()> prossima = std::move(inAttesa_.front());
        inAttesa_.pop_front();
        modulo.ritmo.azzera();
        try {
            prossima();
        } catch (const RuntimeError& e) {
            if (inAttesa_.empty())
                throw;                     // the runtime's error box, as for any event
            runtime.errorBox(e.message()); // and the events that waited still run
        }
    }
}

double Voltaro::lettura(const char* box)
{
    const QString text = gestione.textBox(box).text();
    if (text == QString(decimalSeparator()))
        return 0.0;
    return toDouble(text);
}

void Voltaro::scorrimento(const char* barra, const char* minimo, const char* massimo,
                          const char* valore, double& fmin, double& fmax, double& f)
{
    fmin = modulo.leggi(minimo);
    fmax = modulo.leggi(massimo);
    const int v = gestione.scrollBar(barra).value();
    f = ((Real(fmax) - fmin) / 100 * v + fmin).value();
    gestione.textBox(valore).setText(numberText(f));
    modulo.disegnaorbita();
}

void Voltaro::letturaMouse(double x, double y)
{
    gestione.textBox("mousex").setText(format(double(float(x)), mousePattern));
    gestione.textBox("mousey").setText(format(double(float(y)), mousePattern));
}

// A click on the plot: a corner of the rectangle while its pick is armed, otherwise the
// circle's centre while that pick is armed. The position is the readout's.
void Voltaro::scelta()
{
    statolaboratorio& s = stato();
    Button& rettangolo = gestione.button("Command3");
    Button& cerchio = gestione.button("Command4");
    if (!rettangolo.enabled()) {
        if (s.secondovertice == 0) {
            gestione.textBox("TextRett1X1").setText(numberText(lettura("mousex")));
            gestione.textBox("TextRett1Y1").setText(numberText(lettura("mousey")));
            s.secondovertice = 1;
            return;
        }
        gestione.textBox("TextRett1X2").setText(numberText(lettura("mousex")));
        gestione.textBox("TextRett1Y2").setText(numberText(lettura("mousey")));
        s.secondovertice = 0;
        rettangolo.setEnabled(true);
        if (gestione.checkBox("CheckRett1").checked())
            modulo.contornoRettangolo();
    } else if (!cerchio.enabled()) {
        gestione.textBox("TextCentrX").setText(numberText(lettura("mousex")));
        gestione.textBox("TextCentrY").setText(numberText(lettura("mousey")));
        cerchio.setEnabled(true);
        if (gestione.checkBox("CheckRett2").checked())
            modulo.contornoCerchio();
    }
}

// "Cond.Iniz.": the readout becomes the initial condition of the next orbit.
void Voltaro::condizioniIniziali()
{
    gestione.textBox("TextX0").setText(numberText(lettura("mousex")));
    gestione.textBox("TextY0").setText(numberText(lettura("mousey")));
}

// The plot's picture under the name typed, with ".bmp" added; a cancel, or an empty
// answer, writes nothing.
void Voltaro::salvaGrafico()
{
    contagrafico = checkedAdd<std::int16_t>(contagrafico, 1);
    const QString proposta = grafico.caption() + QString::number(contagrafico);
    const QString nome = runtime.inputBox(
        QStringLiteral("inserire il nome del file senza estensione con eventuale path"), QString(),
        proposta);
    if (nome.isEmpty())
        return;
    grafico.savePicture(nome + QStringLiteral(".bmp"));
}

} // namespace voltaro
