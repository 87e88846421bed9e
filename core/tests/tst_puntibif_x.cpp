// "Punti di biforcazione" on a real X server with a window manager: the window opens
// beside parvola's panel, within the screen, with the list computed; where
// DYNLAB_SCREENSHOTS names a folder, the screen is saved there (puntibif-scaleN.png) to
// be looked at.

#include "session.h"

#include "labwindows/finestrapuntibif.h"
#include "parvola.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

class TestPuntiBifX : public QObject {
    Q_OBJECT

private slots:
    void opensWithinTheScreen()
    {
        testsupport::ProgramSession<parvola::Parvola> s(parvola::title,
                                                        testsupport::Locale::Italian);
        s.run("click puntibif\nclick calcolapunti\nwait\n");
        auto* w = qApp->findChild<labwindows::FinestraPuntiBif*>();
        if (!w)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<labwindows::FinestraPuntiBif*>(top))
                    w = f;
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->rowCount(), 70);
        const QRect screen = w->screen()->availableGeometry();
        QTRY_VERIFY(screen.contains(w->frameGeometry()));
        QTest::qWait(300);
        const QByteArray folder = qgetenv("DYNLAB_SCREENSHOTS");
        if (!folder.isEmpty()) {
            const QString name = QStringLiteral("%1/puntibif-scale%2.png")
                                     .arg(QString::fromLocal8Bit(folder))
                                     .arg(qRound(w->devicePixelRatioF()));
            QVERIFY(w->screen()->grabWindow(0).save(name));
        }
    }
};

QTEST_MAIN(TestPuntiBifX)
#include "tst_puntibif_x.moc"
