// The four builds as a teacher runs them headless: a script in, what they show out.

#include <QtTest>

#include "headlessrun.h"

namespace {

using testsupport::Run;

// Runs the executable named by program from PROGRAM_DIR on the script under the given locale, and
// gives back its exit status and printed output.
Run runProgram(const QString& program, const QByteArray& script, const QString& locale)
{
    return testsupport::runHeadless(QStringLiteral(PROGRAM_DIR "/") + program, script, locale);
}

} // namespace

// Each build runs as a separate process, so only what it prints and how it exits are checked,
// never its pictures.
class TestVarekScript : public QObject {
    Q_OBJECT

private slots:
    // The defaults as the boxes show them, then three steps from them.
    void defaultsAndThreeSteps_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // Adds one row per locale for a build. The expected text is written the Italian way, and
        // for an English locale its decimal commas become points, so -0,1 turns into -0.1.
        const auto row = [](const char* program, const char* defaults, const char* steps) {
            for (const char* locale : {"it_IT.UTF-8", "en_US.UTF-8"}) {
                QString expected = QString::fromLatin1(defaults) + QString::fromLatin1(steps);
                if (QByteArray(locale).startsWith("en"))
                    expected.replace(',', '.');
                // %.2s keeps the locale's first two letters, so the rows read "varek it" and
                // "varek en".
                QTest::addRow("%s %.2s", program, locale)
                    << QString::fromLatin1(program) << QString::fromLatin1(locale) << expected;
            }
        };
        // From (0, 0) with a = -0,1 and b = -1,7, the first step gives (0·a + 0, 0² + b) = (0,
        // -1,7). The third step gives x' = -0,1·-1,7 - 1,7 = -1,53 and y' = 2,89 - 1,7 = 1,19.
        row("varek", "para11: -0,1\npara22: -1,7\nxmi: -2\nxma: 2\nymi: -2,2\nyma: 2\n",
            "xnew: 0\nynew: -1,7\nxnew: -1,7\nynew: -1,7\nxnew: -1,53\nynew: 1,19\n");
        row("varek1", "para11: -0,3\npara22: -1,5\nxmi: -2\nxma: 2\nymi: -2,5\nyma: 2,6\n",
            "xnew: 0\nynew: -1,5\nxnew: -1,5\nynew: -1,5\nxnew: -1,05\nynew: 0,75\n");
        // The third step here is x' = -1,2·-1,475 - 1,475 = 0,295 and y' = 1,475² - 1,475 =
        // 0,700625.
        row("varek2", "para11: -1,2\npara22: -1,475\nxmi: -2,1\nxma: 1,8\nymi: -2,3\nyma: 2,6\n",
            "xnew: 0\nynew: -1,475\nxnew: -1,475\nynew: -1,475\nxnew: 0,295\n"
            "ynew: 0,700625\n");
        row("varek3", "para11: 1\npara22: -0,59\nxmi: -1,8\nxma: 1,2\nymi: -1\nyma: 1,6\n",
            "xnew: 0\nynew: -0,59\nxnew: -0,59\nynew: -0,59\nxnew: -1,18\nynew: -0,2419\n");
    }
    void defaultsAndThreeSteps()
    {
        QFETCH(QString, program);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const Run r = runProgram(program,
                                 "print para11\nprint para22\nprint xmi\nprint xma\nprint ymi\n"
                                 "print yma\n"
                                 "click next\nprint xnew\nprint ynew\n"
                                 "click next\nprint xnew\nprint ynew\n"
                                 "click next\nprint xnew\nprint ynew\n",
                                 locale);
        // Status 0: the program ended normally once the script ran out.
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, expected);
    }

    // A basin scan and an orbit off to infinity, and the script still ends cleanly.
    void scanAndOverflowEndCleanly_data()
    {
        QTest::addColumn<QString>("program");
        for (const char* p : {"varek", "varek1", "varek2", "varek3"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void scanAndOverflowEndCleanly()
    {
        QFETCH(QString, program);
        // The scan prints nothing. The Loop from (3, 3) runs off and prints the one error line.
        // Transitorio 0 and Reset then restart from the typed start, so one step leaves iterazioni
        // at 1 and ystart at 3.
        const Run r = runProgram(program,
                                 "click bacino\nidle 2000\nset xstart 3\nset ystart 3\n"
                                 "click loop\nidle 200\nset Transitorio 0\nclick Reset\n"
                                 "click next\nprint ystart\nprint iterazioni\n",
                                 "it_IT.UTF-8");
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QString("error: Overflow\nystart: 3\niterazioni: 1\n"));
    }
};

// QTEST_MAIN supplies main() and runs each private slot once per row of its _data table.
QTEST_MAIN(TestVarekScript)
#include "tst_varek_script.moc"
