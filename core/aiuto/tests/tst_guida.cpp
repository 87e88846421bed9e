// Every guide as its window shows it. From the start page, the links followed in the
// window's browser reach every page of the program's folder and every section (every
// anchor) of every page they reach; every link leads to a page that is there and to a
// section that page has. The shared pages are each reached from some guide. The guides
// the programs find are the copies the build puts beside them. A guide that is not there
// shows an Italian page that says so.

#include "aiuto/aiuto.h"
#include "aiuto/finestraguida.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>

namespace {

const QStringList guides = {"planix", "pairex", "slopex", "parvola", "voltaro", "varek"};

// The anchors a page defines and the links it holds, as the browser read it.
struct Page {
    QSet<QString> anchors;
    QList<QUrl> links;
};

Page read(QTextBrowser& browser, const QString& file)
{
    browser.setSource(QUrl::fromLocalFile(file));
    Page page;
    const QUrl base = browser.source();
    for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            for (const QString& name : format.anchorNames())
                page.anchors.insert(name);
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                page.links << base.resolved(QUrl(format.anchorHref()));
        }
    return page;
}

// Every page reached from `folder`'s start page, with the anchors linked in each.
struct Walk {
    QMap<QString, Page> pages;             // by absolute file path
    QMap<QString, QSet<QString>> linkedTo; // anchors linked, by file path
    QStringList faults;
};

Walk walk(const QString& name, const QString& folder)
{
    aiuto::FinestraGuida window(name, folder, name);
    QTextBrowser& browser = *window.testo();
    Walk w;
    QStringList queue{QDir::cleanPath(folder + "/index.html")};
    while (!queue.isEmpty()) {
        const QString file = queue.takeFirst();
        if (w.pages.contains(file))
            continue;
        const Page page = read(browser, file);
        w.pages.insert(file, page);
        for (const QUrl& link : page.links) {
            const QString target = QDir::cleanPath(link.toLocalFile());
            if (!link.isLocalFile() || !QFileInfo(target).isFile()) {
                w.faults << file + ": a link to " + link.toString() + " that leads nowhere";
                continue;
            }
            if (link.hasFragment())
                w.linkedTo[target].insert(link.fragment());
            queue << target;
        }
    }
    for (auto it = w.linkedTo.begin(); it != w.linkedTo.end(); ++it)
        for (const QString& anchor : it.value())
            if (!w.pages.value(it.key()).anchors.contains(anchor))
                w.faults << it.key() + ": no section #" + anchor + ", though linked";
    for (auto it = w.pages.begin(); it != w.pages.end(); ++it)
        for (const QString& anchor : it.value().anchors)
            if (!w.linkedTo.value(it.key()).contains(anchor))
                w.faults << it.key() + ": section #" + anchor + " reached by no link";
    return w;
}

QStringList pagesIn(const QString& folder)
{
    QStringList files;
    for (const QFileInfo& f : QDir(folder).entryInfoList({"*.html"}, QDir::Files))
        files << f.absoluteFilePath();
    return files;
}

} // namespace

class TestGuida : public QObject {
    Q_OBJECT

private slots:
    void everySectionReached_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : guides)
            QTest::newRow(qPrintable(name)) << name;
    }

    void everySectionReached()
    {
        QFETCH(QString, name);
        const QString folder = aiuto::guideFolder(name);
        // The copy beside the programs, as an installed program finds its own.
        QVERIFY2(folder.endsWith("/share/dynlab/guida/" + name), qPrintable(folder));
        const Walk w = walk(name, folder);
        QVERIFY2(w.faults.isEmpty(), qPrintable(w.faults.join('\n')));
        for (const QString& page : pagesIn(folder))
            QVERIFY2(w.pages.contains(page), qPrintable(page + " is reached by no link"));
        // The guide's own pages each name their sections in a table of contents: at least
        // the start page and the exercises.
        QVERIFY(w.pages.contains(folder + "/esercizi.html"));
        QVERIFY(w.pages.value(folder + "/index.html").anchors.size() >= 4);
    }

    // Each page shared by the guides is reached from at least one of them.
    void sharedPagesReached()
    {
        QSet<QString> reached;
        for (const QString& name : guides)
            for (const QString& page : walk(name, aiuto::guideFolder(name)).pages.keys())
                reached.insert(page);
        const QString shared = QDir::cleanPath(aiuto::guideFolder("planix") + "/../comune");
        const QStringList pages = pagesIn(shared);
        QVERIFY(pages.size() >= 4);
        for (const QString& page : pages)
            QVERIFY2(reached.contains(page), qPrintable(page + " is reached by no guide"));
    }

    void missingGuide()
    {
        QCOMPARE(aiuto::guideFolder("nessuna"), QString());
        aiuto::FinestraGuida window("planix", aiuto::guideFolder("nessuna"), "planix");
        QCOMPARE(window.shownPage(), QString("Guida non trovata"));
        const QString text = window.testo()->toPlainText();
        QVERIFY(text.contains("La guida di planix non si trova"));
        QVERIFY(text.contains("share/dynlab/guida/planix"));
        QVERIFY(!window.findChild<QWidget*>("guidainizio")->isEnabled());
        window.home(); // nowhere to go: nothing changes
        QCOMPARE(window.shownPage(), QString("Guida non trovata"));
    }
};

QTEST_MAIN(TestGuida)
#include "tst_guida.moc"
