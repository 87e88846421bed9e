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
};

QTEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
