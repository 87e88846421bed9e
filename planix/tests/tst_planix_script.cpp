// The program as a teacher runs it headless: a script in, what it shows out.

#include <QtTest>

#include "headlessrun.h"

namespace {

using testsupport::Run;

// Runs the binary named by PLANIX_BINARY headless, feeding it the script under the given locale,
// and returns its status and output.
Run runPlanix(const QByteArray& script, const QString& locale)
{
    return testsupport::runHeadless(QStringLiteral(PLANIX_BINARY), script, locale);
}

} // namespace

class TestPlanixScript : public QObject {
    Q_OBJECT

private slots:
    // The two rows run the same script and differ only in the decimal separator of the expected
    // output, so the printed numbers follow the locale passed in.
    void threeSteps_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("it") << "it_IT.UTF-8"
                            << "xnew: -4,545\nynew: -4,066\n";
        QTest::newRow("en") << "en_US.UTF-8"
                            << "xnew: -4.545\nynew: -4.066\n";
    }
    void threeSteps()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The output holds only the two prints, so the leading comment line and the blank line
        // produce nothing.
        const Run r = runPlanix("# three steps from the defaults\n"
                                "click next\nclick next\nclick next\n\nprint xnew\nprint ynew\n",
                                locale);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, expected);
    }

    // The loop is left running when the script ends, yet the run must still exit with status 0 and
    // print nothing.
    void endsEvenWithALoopRunning()
    {
        const Run r = runPlanix("set para11 0,9\nset para12 0\nset para21 0\nset para22 0,9\n"
                                "click loop\nidle 100\n",
                                "it_IT.UTF-8");
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QString());
    }

    void errorBoxesArePrinted()
    {
        // Each failure is printed as an "error: " line on the output, and the script goes on:
        // status stays 0 and the last print still runs.
        const Run r = runPlanix("set tma 0\nclick next\nset Transitorio 40000\nprint xstart\n",
                                "it_IT.UTF-8");
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, QString("error: Divisione per zero\nerror: Overflow\nxstart: 4\n"));
    }

    void unknownCommandStopsWithStatus2()
    {
        const Run r = runPlanix("print xnew\nfrobnicate\nprint xnew\n", "C");
        QCOMPARE(r.status, 2);
        QCOMPARE(r.out, QString("xnew: \n"));
        QVERIFY(r.err.contains("script line 2: unknown command frobnicate"));
    }

    void missingScriptFile()
    {
        // Starts the binary directly, with --script naming a file that does not exist, and waits
        // up to 60 seconds. It expects the same status 2 as an unknown command.
        QProcess process;
        process.start(PLANIX_BINARY, {"--script", "/nonexistent/script.txt"});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 2);
    }
};

// QTEST_MAIN supplies main(). The moc include that follows is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestPlanixScript)
#include "tst_planix_script.moc"
