#pragma once

// The window of a program's guide (finestraguida): its HTML pages in a browser
// (testoguida) whose links lead from page to page and to the shared pages, with
// "Inizio" (guidainizio), "Indietro" (guidaindietro) and "Avanti" (guidaavanti) above it.
// A guide that is not there shows an Italian page that says so and where it was looked
// for.

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace aiuto {

class FinestraGuida : public QWidget {
    Q_OBJECT

public:
    // The guide of `program` in `folder` (its start page index.html); an empty folder:
    // the guide was not found, under the name `looked` says.
    FinestraGuida(const QString& program, const QString& folder, const QString& looked);

    QTextBrowser* testo() const { return testo_; }
    // The page shown, as a script prints it: its title and its file (with the section
    // after "#"), relative to the guides' folder.
    QString shownPage() const;
    // Back to the start page.
    void home();

private:
    QString folder_;
    QTextBrowser* testo_;
    QPushButton* inizio_;
    QPushButton* indietro_;
    QPushButton* avanti_;
};

} // namespace aiuto
