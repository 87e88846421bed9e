// Every program starts headless and ends cleanly when its script ends; a program whose
// layout lacks a control that its handlers use stops at start-up, before any window
// opens, with status 1 and a message naming the control and the form.

#include <QProcess>
#include <QtTest>

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void start_data()
    {
        QTest::addColumn<QString>("binary");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message"); // what standard error says, if anything

        const QStringList programs =
            QString::fromUtf8(PROGRAMS).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QVERIFY(programs.size() >= 9);
        for (const QString& entry : programs) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            QTest::newRow(qPrintable(entry.left(equals)))
                << entry.mid(equals + 1) << 0 << QString();
        }
        QTest::newRow("a core control misspelt in the panel")
            << QString::fromUtf8(MISSPELT_PANEL) << 1
            << QString("no check box named lineaxy on mainpanel");
        QTest::newRow("a program's own box misspelt in its handler")
            << QString::fromUtf8(MISSPELT_BOX) << 1
            << QString("no text box named tmin on mainpanel");
        QTest::newRow("the rotation lab's box misspelt in its panel")
            << QString::fromUtf8(MISSPELT_VOLTARO) << 1
            << QString("no text box named TextNITCER on Gestione");
    }
    void start()
    {
        QFETCH(QString, binary);
        QFETCH(int, status);
        QFETCH(QString, message);
        QProcess process;
        process.start(binary, {"--script", "-"});
        QVERIFY2(process.waitForStarted(), qPrintable(binary));
        process.closeWriteChannel(); // an empty script: start, then end
        QVERIFY(process.waitForFinished(60000));
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), status);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QString());
        if (message.isEmpty()) {
            QVERIFY2(!errors.contains("error") && !errors.contains("Errore"), qPrintable(errors));
        } else {
            QVERIFY2(errors.contains(message), qPrintable(errors));
        }
    }

    // The vector library of the exploring windows is loaded when a picture of theirs is
    // first computed, not at start-up: a run that opens none never loads it. The dynamic
    // loader says which libraries it loads (LD_DEBUG=files).
    void vectorLibraryLoadedOnFirstUse_data()
    {
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("loaded");
        const QStringList programs =
            QString::fromUtf8(PROGRAMS).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& entry : programs) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            QTest::newRow(qPrintable(entry.left(equals) + QStringLiteral(" starting")))
                << entry.mid(equals + 1) << QByteArray() << false;
            if (entry.left(equals) == QLatin1String("parvola"))
                QTest::newRow("parvola exploring its bifurcations")
                    << entry.mid(equals + 1) << QByteArray("click esplorabif\nwait\n") << true;
        }
    }
    void vectorLibraryLoadedOnFirstUse()
    {
        QFETCH(QString, binary);
        QFETCH(QByteArray, script);
        QFETCH(bool, loaded);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_DEBUG", "files");
        process.setProcessEnvironment(environment);
        process.start(binary, {"--script", "-"});
        QVERIFY2(process.waitForStarted(), qPrintable(binary));
        process.write(script);
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray errors = process.readAllStandardError();
        QCOMPARE(errors.contains("libhwy"), loaded);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
