/*
 * The "?" menu of each program: the constructor wires its two entries, an on-demand window named
 * "finestraguida" and an application-wide F1 key, both to the guide window and to a message box.
 * guideWindow builds that window once and registers it with the runtime's widget windows, and
 * information assembles the box's text. The guide's folder and the examples' folder are both
 * looked up by the guide's name, which is the program's name when none was handed over.
 */
#include "aiuto.h"

#include "finestraguida.h"

#include "analisi/placement.h"
#include "display/controls.h"
#include "display/form.h"
#include "display/program.h"
#include "display/runtime.h"

#include <QKeySequence>
#include <QShortcut>
#include <QStringList>
#include <QTextBrowser>
#include <QWidget>

namespace aiuto {

namespace {

// Where a guide is looked for, as the student reads it.
QString guidePlace(const QString& name) { return QStringLiteral("share/dynlab/guida/") + name; }

} // namespace

display::MenuDesign menu()
{
    return {QStringLiteral("aiuto"),
            QStringLiteral("?"),
            {{QStringLiteral("guida"), QStringLiteral("Guida\tF1")},
             {QStringLiteral("informazioni"), QStringLiteral("Informazioni")}}};
}

QString guideFolder(const QString& name)
{
    return display::suiteFolder(QStringLiteral(DYNLAB_GUIDE_FROM_PROGRAM),
                                QStringLiteral(DYNLAB_GUIDE_SOURCE), name);
}

QString licence()
{
    return QStringLiteral("GNU General Public License, versione 3 o (a scelta) successiva");
}

Aiuto::Aiuto(Program program) : program_(std::move(program))
{
    display::Form& panel = program_.panel;
    panel.wire<display::MenuEntry>(QStringLiteral("guida")).onClick = [this] { openGuide(); };
    panel.wire<display::MenuEntry>(QStringLiteral("informazioni")).onClick = [this] {
        showInformation();
    };
    // Built when first opened or first named by a script: no browser at start-up.
    program_.runtime.widgetWindows().addOnDemand(QStringLiteral("finestraguida"),
                                                 [this] { guideWindow(); });
    // F1 from any window of the program while none of its boxes waits for an answer;
    // the panel lives as long as the program.
    if (QWidget* top = panel.window()) {
        // The shortcut's parent is the panel's top window, so Qt deletes it with that window; f1_
        // is a QPointer, so it reads null once that happens and the destructor's delete then does
        // nothing.
        auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), top);
        f1->setContext(Qt::ApplicationShortcut);
        f1_ = f1;
        QObject::connect(f1, &QShortcut::activated, top,
                         [this] { program_.runtime.raise([this] { openGuide(); }); });
    }
}

// The window goes with the menu, and so does the key that would open it.
Aiuto::~Aiuto() { delete f1_.data(); }

// For example, name "varek2" with guide "varek" gives "varek", and name "planix" with an empty
// guide gives "planix".
QString Aiuto::guide() const { return program_.guide.isEmpty() ? program_.name : program_.guide; }

FinestraGuida& Aiuto::guideWindow()
{
    // Every later call returns the same window, so the menu entry, F1 and the on-demand hook all
    // share the one window that is built.
    if (window_)
        return *window_;
    window_ = std::make_unique<FinestraGuida>(program_.name, guideFolder(guide()), guide());
    display::WidgetWindows& windows = program_.runtime.widgetWindows();
    windows.add(window_.get());
    // The printer is asked for the page shown at the time it runs, not the page shown when the
    // window was built.
    windows.setPrinter(window_->testo(), [w = window_.get()] { return w->shownPage(); });
    return *window_;
}

void Aiuto::openGuide() { analisi::showBeside(guideWindow(), program_.panel); }

QString Aiuto::information() const
{
    const display::About& about = program_.runtime.about();
    QStringList lines;
    lines << display::versionLine(program_.name);
    if (about.map)
        lines << QStringLiteral("Un programma del laboratorio di sistemi dinamici, per la mappa")
              << QString::fromUtf8(about.map);
    else
        lines << QStringLiteral("Un programma del laboratorio di sistemi dinamici.");
    lines << QString()
          << QStringLiteral("Software libero: si può ridistribuire e modificare secondo i "
                            "termini della %1, pubblicata dalla Free Software Foundation; è "
                            "distribuito senza alcuna garanzia.")
                 .arg(licence());
    lines << QString();
    const QString folder = guideFolder(guide());
    // An empty folder means the guide was not found, and the line then names the relative place
    // searched, such as share/dynlab/guida/planix.
    lines << (folder.isEmpty()
                  ? QStringLiteral("Guida: non trovata (cercata in %1 accanto al programma)")
                        .arg(guidePlace(guide()))
                  : QStringLiteral("Guida (menu \"?\", \"Guida\", o il tasto F1): ") + folder);
    // The examples' name comes from about.examples when it is set, else from the guide's name. It
    // is held in a QByteArray that lives to the end of the function, so the constData pointer
    // passed on stays valid during the call.
    const QByteArray examplesName =
        (about.examples ? QString::fromUtf8(about.examples) : guide()).toUtf8();
    const QString examples = display::examplesFolder(examplesName.constData());
    lines << (examples.isEmpty()
                  ? QStringLiteral("Esempi: non trovati (cercati in share/doc/dynlab/examples/%1 "
                                   "accanto al programma)")
                        .arg(QString::fromUtf8(examplesName))
                  : QStringLiteral("Esempi (da eseguire con --script): ") + examples);
    return lines.join(QLatin1Char('\n'));
}

void Aiuto::showInformation() { program_.runtime.msgBox(information()); }

} // namespace aiuto
