// Output text files: created or emptied, CR LF lines, numbers with their blanks.

#include "session.h"

#include "display/errors.h"
#include "display/textfile.h"

#include <QtTest>

#include <QTemporaryDir>

using namespace display;

class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void writesLinesAndReplacesTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("valori.txt");
        {
            OutputFile f(path);
            f.printLine("vecchio");
            f.printLine("contenuto");
            f.close();
        }
        testsupport::pinLocale(testsupport::Locale::Italian);
        OutputFile f(path);
        f.printLine("mu1=" + printedNumber(3.5));
        f.printLine("x=" + printedNumber(-0.25));
        f.close();
        QFile back(path);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("mu1= 3,5 \r\nx=-0,25 \r\n"));
    }

    void unwritableFileIsAnError()
    {
        try {
            OutputFile f("/nonexistent-folder/valori.txt");
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.code(), RuntimeError::FileAccess);
            QVERIFY(e.message().contains("/nonexistent-folder/valori.txt"));
        }
    }

    // The file is replaced only when closed: a handler abandoned midway, its file not
    // closed, leaves the file that was there byte for byte, and nothing beside it.
    void unclosedFileLeavesOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("valori.txt");
        {
            OutputFile f(path);
            f.printLine("vecchio");
            f.close();
        }
        try {
            OutputFile f(path);
            f.printLine("nuovo");
            throw RuntimeError(RuntimeError::Overflow);
        } catch (const RuntimeError& e) {
            QCOMPARE(e.code(), RuntimeError::Overflow);
        }
        QFile back(path);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("vecchio\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"valori.txt"});
    }

    // Why a file cannot be written, said at opening, in Italian after the path; a folder
    // that is not there by the path alone.
    void unwritableFileSaysWhy_data()
    {
        QTest::addColumn<QString>("path"); // %1 a folder of the test's own
        QTest::addColumn<QString>("message");
        QTest::newRow("a folder that is not there")
            << "%1/manca/valori.txt"
            << "Impossibile scrivere il file: %1/manca/valori.txt";
        QTest::newRow("a folder") << "%1/cartella"
                                  << "Impossibile scrivere il file: «%1/cartella»: è una cartella";
        QTest::newRow("a path through a file")
            << "%1/file.txt/valori.txt"
            << "Impossibile scrivere il file: «%1/file.txt/valori.txt»: un elemento del "
               "percorso non è una cartella";
        QTest::newRow("no name") << ""
                                 << "Impossibile scrivere il file";
    }
    void unwritableFileSaysWhy()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("cartella"));
        QFile file(dir.filePath("file.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        try {
            OutputFile f(path.arg(dir.path()));
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.code(), RuntimeError::FileAccess);
            QCOMPARE(e.message(), message.arg(dir.path()));
        }
    }
};

QTEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
