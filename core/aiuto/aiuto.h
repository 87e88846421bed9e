#pragma once

// The menu "?" of every program: "Guida" (also F1, from any of the program's windows)
// opens the window of the program's guide, HTML pages in Italian shown in a browser of
// their own (finestraguida.h); "Informazioni" shows in a message box the program's name,
// its version, its map, its licence and where its guide and its example scripts are.
//
// The guides are installed with the programs under share/dynlab/guida/, one folder a
// program (the varek builds share varek's), and copied there in the build folder too;
// a program finds its guide relative to its own file as it finds its examples (see
// display::suiteFolder), else in the project's source.

#include "display/design.h"

#include <QPointer>
#include <QString>

#include <memory>

class QShortcut;

namespace display {
class Form;
class Runtime;
} // namespace display

namespace aiuto {

class FinestraGuida;

// The top-level menu "?" (aiuto): "Guida" (guida) and "Informazioni" (informazioni); to
// follow the menu "Esporta".
display::MenuDesign menu();

// The folder of the guide `name` ("planix", "varek"), wherever the program finds it;
// empty when it finds none.
QString guideFolder(const QString& name);

// The licence every program is given under.
QString licence();

// What a program hands over.
struct Program {
    display::Runtime& runtime;
    display::Form& panel; // holds the menu "?"
    QString name;         // the program's name, as its command line gives it: "varek2"
    QString guide = {};   // its guide's folder (and its examples'); empty: the name's
};

class Aiuto {
public:
    explicit Aiuto(Program program);
    ~Aiuto();
    Aiuto(const Aiuto&) = delete;
    Aiuto& operator=(const Aiuto&) = delete;

    // "Guida": the guide's window, built when first needed, shown beside the panel at
    // its start page the first time and where the student left it afterwards.
    void openGuide();
    // "Informazioni": the text of its box, and the box.
    QString information() const;
    void showInformation();

    // The guide's window, built now if it was not yet.
    FinestraGuida& guideWindow();

private:
    QString guide() const;

    Program program_;
    std::unique_ptr<FinestraGuida> window_;
    QPointer<QShortcut> f1_;
};

} // namespace aiuto
