#include "voltaro.h"

#include "snapshot.h"

#include "mappa.h"

#include "display/checked.h"
#include "display/conversions.h"
#include "display/errors.h"
#include "display/surface.h"

namespace voltaro {

using namespace display;

namespace {

const QString mousePattern = QStringLiteral("##.#######");

} // namespace

Voltaro::Voltaro(Runtime& rt, FormDesign gestioneLayout, FormDesign graficoLayout)
    : runtime(rt), gestione(rt.declareForm(std::move(gestioneLayout))),
      grafico(rt.declareForm(std::move(graficoLayout))), panel(gestione), plot(grafico),
      modulo(rt, panel, grafico)
{
    menuAnalisi = std::make_unique<analisi::Analisi>(
        analisi::Program{runtime, gestione, grafico, true, [this] { return takeSnapshot(*this); }});

    // No drawing of the lab takes input: what the student does meanwhile waits for its
    // end, in order. Its hand-overs keep the windows live, and let "Esci" through.
    runtime.holdInputDuringEvents({&panel.Stop});

    gestione.onLoad = handler([this] { modulo.valoriiniziali(); });
    panel.Command1.onClick = handler([this] { modulo.disegnaorbita(); });
    panel.HScroll1.onChange = handler([this] {
        statolaboratorio& s = stato();
        scrollBarMoved(panel.HScroll1, panel.Textamin, panel.Textamax, panel.Texta, s.amin, s.amax,
                       s.a);
    });
    panel.HScroll2.onChange = handler([this] {
        statolaboratorio& s = stato();
        scrollBarMoved(panel.HScroll2, panel.Textbmin, panel.Textbmax, panel.Textb, s.bmin, s.bmax,
                       s.b);
    });
    // Arming a pick: the disabled button is its only record.
    panel.Command3.onClick = [this] { panel.Command3.setEnabled(false); };
    panel.Command4.onClick = [this] { panel.Command4.setEnabled(false); };
    panel.Command15.onClick = handler([this] { modulo.iterarettangolo(); });
    panel.Command16.onClick = handler([this] { modulo.iteracerchio(); });
    // "Esci" ends the program at once, even in the middle of a drawing.
    panel.Stop.onClick = [this] { runtime.endProgram(); };
    panel.SaveGraf.onClick = [this] { saveGraph(); };
    // No window of this program holds a Lyapunov or a one-dimensional picture.
    panel.SaveLyap.setEnabled(false);
    panel.UnidimSave.setEnabled(false);

    // The design's scale until the first orbit sets its own.
    grafico.onLoad = [this] { grafico.scale(0, 0, 1, 0.9252747); };
    grafico.onMouseMove = [this](int, double x, double y) { mouseReadout(x, y); };
    grafico.onClick = handler([this] { pick(); });
    grafico.onMouseDown = [this](int button, double, double) {
        if (button == 2)
            grafico.popupMenu(plot.mnmenu);
    };
    plot.mnChiudi.onClick = [this] { initialCondition(); };
    // Entries that only read the readout.
    for (MenuEntry* entry : {&plot.First, &plot.second, &plot.Saddle})
        entry->onClick = [this] {
            readout(panel.mousex);
            readout(panel.mousey);
        };

    wireEsporta();
    menuAiuto = std::make_unique<aiuto::Aiuto>(
        aiuto::Program{runtime, gestione, QStringLiteral("voltaro")});
}

Handler Voltaro::handler(std::function<void()> action)
{
    return [this, action = std::move(action)] {
        modulo.pace.reset();
        action();
    };
}

double Voltaro::readout(const TextBox& box)
{
    const QString text = box.text();
    if (text == QString(decimalSeparator()))
        return 0.0;
    return toDouble(text);
}

void Voltaro::scrollBarMoved(const ScrollBar& bar, TextBox& minimum, TextBox& maximum,
                             TextBox& value, double& fmin, double& fmax, double& f)
{
    fmin = Modulo1::strict(minimum);
    fmax = Modulo1::strict(maximum);
    const int v = bar.value();
    f = ((Real(fmax) - fmin) / 100 * v + fmin).value();
    value.setText(numberText(f));
    modulo.disegnaorbita();
}

void Voltaro::mouseReadout(double x, double y)
{
    panel.mousex.setText(format(double(float(x)), mousePattern));
    panel.mousey.setText(format(double(float(y)), mousePattern));
}

// A click on the plot: a corner of the rectangle while its pick is armed, otherwise the
// circle's centre while that pick is armed. The position is the readout's.
void Voltaro::pick()
{
    statolaboratorio& s = stato();
    const PanelControls& p = panel;
    if (!p.Command3.enabled()) {
        if (s.secondovertice == 0) {
            p.TextRett1X1.setText(numberText(readout(p.mousex)));
            p.TextRett1Y1.setText(numberText(readout(p.mousey)));
            s.secondovertice = 1;
            return;
        }
        p.TextRett1X2.setText(numberText(readout(p.mousex)));
        p.TextRett1Y2.setText(numberText(readout(p.mousey)));
        s.secondovertice = 0;
        p.Command3.setEnabled(true);
        if (p.CheckRett1.checked())
            modulo.rectangleOutline();
    } else if (!p.Command4.enabled()) {
        p.TextCentrX.setText(numberText(readout(p.mousex)));
        p.TextCentrY.setText(numberText(readout(p.mousey)));
        p.Command4.setEnabled(true);
        if (p.CheckRett2.checked())
            modulo.circleOutline();
    }
}

// "Cond.Iniz.": the readout becomes the initial condition of the next orbit.
void Voltaro::initialCondition()
{
    panel.TextX0.setText(numberText(readout(panel.mousex)));
    panel.TextY0.setText(numberText(readout(panel.mousey)));
}

// The plot's picture under the name typed, with ".bmp" added; a cancel, or an empty
// answer, writes nothing.
void Voltaro::saveGraph()
{
    contagrafico = checkedAdd<std::int16_t>(contagrafico, 1);
    const QString proposal = grafico.caption() + QString::number(contagrafico);
    const QString name = runtime.inputBox(
        QStringLiteral("inserire il nome del file senza estensione con eventuale path"), QString(),
        proposal);
    if (name.isEmpty())
        return;
    grafico.savePicture(name + QStringLiteral(".bmp"));
}

// The menu "Esporta": the plot's picture, and as data the orbit "itera" last drew. A file
// opened is typed into the panel, then "itera" draws the orbit again. The lab reads its
// boxes when it draws: a value a drawing would refuse is refused before anything is typed.
void Voltaro::wireEsporta()
{
    // The boxes the orbit's drawing reads, the lab's only reading of a reopening: the
    // others (the rectangle, the circle, the scroll bars' ranges) are read when the
    // student draws with them, and may stand empty until then.
    const auto refusal = [this](const lab::Snapshot& s) -> QString {
        static const QStringList strict = {"Texta",    "Textb",    "TextX0",   "TextY0",
                                           "Textxmin", "Textxmax", "Textymin", "Textymax"};
        // A box the last drawing could not read is typed its value in force.
        const auto typed = [&s](const QString& box) {
            return s.inForce.value(box, s.boxes.value(box));
        };
        for (auto it = s.boxes.begin(); it != s.boxes.end(); ++it) {
            const QString& box = it.key();
            const QString text = typed(box);
            try {
                if (box == QLatin1String("TextTot"))
                    toInt32(val(text));
                else if (box == QLatin1String("TextTrans"))
                    val(text);
                else if (strict.contains(box))
                    toDouble(text);
            } catch (const RuntimeError& e) {
                return lab::boxRefusal(box, text, e.message());
            }
        }
        // The window the orbit is drawn in, as its boxes will give it.
        const auto end = [&](const TextBox& box) {
            return toDouble(s.boxes.contains(box.name()) ? typed(box.name()) : box.text());
        };
        try {
            Surface scratch(QSize(1, 1));
            scratch.scale(end(panel.Textxmin), end(panel.Textymax), end(panel.Textxmax),
                          end(panel.Textymin));
        } catch (const RuntimeError& e) {
            return QStringLiteral("gli estremi del grafico non si possono disegnare (%1)")
                .arg(e.message());
        }
        return {};
    };
    const auto apply = [this](const lab::Snapshot& s) {
        if (applySnapshot(*this, s).isEmpty()) {
            panel.Command1.click();
            showRefused(*this, s);
        }
    };
    menuEsporta = std::make_unique<esporta::Esporta>(
        esporta::Program{runtime, gestione, QStringLiteral("voltaro"),
                         [this] { return takeSnapshot(*this); }, refusal, apply});

    esporta::Source source;
    source.form = &grafico;
    source.picture = [this] { return grafico.picture().image(); };
    source.table = [this] {
        // The orbit as the last drawing took it: its steps after the transient.
        statolaboratorio s = stato();
        double transitorio = 0.0;
        try {
            transitorio = val(panel.TextTrans.text());
        } catch (const RuntimeError&) {
        }
        const std::int64_t n = s.niterazioni;
        const std::int64_t skipped =
            transitorio < 1.0 ? 0 : std::int64_t(std::fmin(transitorio, 1e18));
        const std::int64_t drawn = std::max<std::int64_t>(0, n - skipped);
        const std::int64_t kept = std::min<std::int64_t>(drawn, 1000000);
        esporta::Table t;
        t.what = QStringLiteral("orbita dell'ultimo disegno di «itera», dopo il transitorio");
        if (kept < drawn)
            t.notes << QStringLiteral("orbita tagliata: ne mancano i primi %1 punti, il file "
                                      "tiene gli ultimi %2")
                           .arg(drawn - kept)
                           .arg(kept);
        t.columns = QStringList{QStringLiteral("passo"), QStringLiteral("x"), QStringLiteral("y")};
        s.xpunto = s.x0;
        s.ypunto = s.y0;
        for (std::int64_t i = 1; i <= n; ++i) {
            applicamappa(s);
            if (double(i) > transitorio && i > n - kept)
                t.rows += esporta::csvLine({QString::number(i), esporta::csvNumber(s.xpunto),
                                            esporta::csvNumber(s.ypunto)});
        }
        return t;
    };
    menuEsporta->add(std::move(source));
    esporta::addAnalysis(*menuEsporta, *menuAnalisi, true);
}

} // namespace voltaro
