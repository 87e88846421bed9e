/*
 * Shows a program's HTML guide in a browser with "Inizio", "Indietro" and "Avanti" buttons above
 * it, or an Italian notice when the guide's index.html is not there. The constructor decides once
 * which of the two applies. On the notice path it clears folder_ and disables "Inizio", and from
 * then on home and shownPage treat an empty folder_ as "no guide". The back and forward buttons
 * follow the browser's own history signals, so their enabled state tracks what the browser can do.
 * shownPage names the current page by its title and by its path relative to the folder that holds
 * the guide's folder.
 */
#include "finestraguida.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace aiuto {

namespace {

QString startPage(const QString& folder) { return folder + QStringLiteral("/index.html"); }

// Both arguments are HTML-escaped before they go into the markup, so a name holding "<" or "&"
// shows as text. The page's title is what shownPage returns when no guide was loaded.
QString missingPage(const QString& program, const QString& looked)
{
    return QStringLiteral("<html><head><title>Guida non trovata</title></head><body>"
                          "<h1>Guida non trovata</h1>"
                          "<p>La guida di %1 non si trova. Il programma la cerca nella "
                          "cartella <tt>share/dynlab/guida/%2</tt> accanto alla propria "
                          "(dove l'installazione la mette) e nella cartella <tt>guida/%2</tt> "
                          "dei sorgenti da cui è stato compilato.</p>"
                          "<p>Il resto del programma funziona come sempre; chi lo ha "
                          "installato può rimettere la guida al suo posto.</p></body></html>")
        .arg(program.toHtmlEscaped(), looked.toHtmlEscaped());
}

} // namespace

FinestraGuida::FinestraGuida(const QString& program, const QString& folder, const QString& looked)
    : folder_(folder), testo_(new QTextBrowser(this)),
      inizio_(new QPushButton(QStringLiteral("Inizio"), this)),
      indietro_(new QPushButton(QStringLiteral("Indietro"), this)),
      avanti_(new QPushButton(QStringLiteral("Avanti"), this))
{
    setObjectName(QStringLiteral("finestraguida"));
    setWindowTitle(QStringLiteral("Guida di %1").arg(program));
    testo_->setObjectName(QStringLiteral("testoguida"));
    inizio_->setObjectName(QStringLiteral("guidainizio"));
    indietro_->setObjectName(QStringLiteral("guidaindietro"));
    avanti_->setObjectName(QStringLiteral("guidaavanti"));
    // The guide's own pages only: a link out of it leads nowhere rather than to a
    // browser the student did not ask for.
    testo_->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(inizio_);
    buttons->addWidget(indietro_);
    buttons->addWidget(avanti_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(testo_);
    // A comfortable page to read, on any screen it fits.
    QSize size(760, 620);
    // primaryScreen can return null, and then the fixed 760×620 stays. Otherwise the size is
    // capped at nine tenths of the available area. For example, 1024×600 available gives a cap of
    // 921×540, and the window becomes 760×540.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);

    // Moving among the pages runs nothing of the program's, so it needs no runtime.
    indietro_->setEnabled(false);
    // Both buttons start disabled because the browser has no history yet; the backwardAvailable
    // and forwardAvailable connections below enable them as pages are visited.
    avanti_->setEnabled(false);
    connect(inizio_, &QPushButton::clicked, this, &FinestraGuida::home);
    connect(indietro_, &QPushButton::clicked, testo_, &QTextBrowser::backward);
    connect(avanti_, &QPushButton::clicked, testo_, &QTextBrowser::forward);
    connect(testo_, &QTextBrowser::backwardAvailable, indietro_, &QPushButton::setEnabled);
    connect(testo_, &QTextBrowser::forwardAvailable, avanti_, &QPushButton::setEnabled);

    if (!folder_.isEmpty() && QFileInfo(startPage(folder_)).isFile()) {
        testo_->setSource(QUrl::fromLocalFile(startPage(folder_)));
    } else {
        // Clearing the folder makes later home calls do nothing and makes shownPage return only
        // the notice's title.
        folder_.clear();
        inizio_->setEnabled(false);
        testo_->setHtml(missingPage(program, looked));
    }
}

void FinestraGuida::home()
{
    if (!folder_.isEmpty())
        testo_->setSource(QUrl::fromLocalFile(startPage(folder_)));
}

QString FinestraGuida::shownPage() const
{
    const QString title = testo_->documentTitle();
    const QUrl source = testo_->source();
    if (folder_.isEmpty() || !source.isLocalFile())
        return title;
    // Relative to the folder of every guide, so that a shared page reads as one.
    QString page = QFileInfo(folder_).dir().relativeFilePath(source.toLocalFile());
    // A section link keeps its anchor, for example "planix/index.html#esercizi".
    if (source.hasFragment())
        page += QLatin1Char('#') + source.fragment();
    return QStringLiteral("%1 (%2)").arg(title, page);
}

} // namespace aiuto
