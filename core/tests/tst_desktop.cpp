// What a student sees of the real widgets: a box the program writes shows the start of
// its text, and the standard input box speaks the user's language and shows the whole
// of its default answer.

#include "session.h"

#include "display/conversions.h"
#include "display/program.h"

#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

using namespace display;

namespace {

// The long numbers that lost their sign and integer part in narrow boxes.
constexpr double slopexOld = -2.07778351292083;
constexpr double planixOld = -1.23456789012345e+300;

ControlDesign rightAligned(ControlDesign d)
{
    d.alignment = Alignment::Right;
    return d;
}

// A panel like the explorers': a box the student types into, and narrow boxes that only
// the program writes (one of them right-aligned).
struct Panel {
    explicit Panel(Runtime& rt)
        : form(rt.declareForm({"mainpanel",
                               "pannello di controllo",
                               0,
                               0,
                               6000,
                               2000,
                               false,
                               {textBoxAt("xstart", 0, 0, 1935, 405, sansSerif(12)),
                                textBoxAt("xold", 0, 600, 1935, 435, sansSerif(12)),
                                rightAligned(textBoxAt("right", 0, 1200, 1935, 435, sansSerif(12))),
                                buttonAt("next", "itera", 3000, 0, 1200, 495)}}))
    {
        form.wire<TextBox>("xstart").onChange = [this] { ++typedChanges; };
        form.wire<TextBox>("xold").onChange = [this] { ++oldChanges; };
        form.wire<Button>("next").onClick = [this] {
            form.textBox("xold").setText(numberText(value));
            form.textBox("right").setText(numberText(value));
        };
    }

    QLineEdit* edit(const QString& name)
    {
        return qobject_cast<QLineEdit*>(form.textBox(name).widget());
    }

    display::Form& form;
    double value = 0;
    int typedChanges = 0;
    int oldChanges = 0;
};

// Where the line edit draws its cursor, after a paint has settled its scrolling.
QRect cursorShown(QLineEdit* edit)
{
    edit->repaint();
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

QString bare(QString caption) { return caption.remove(QLatin1Char('&')); }

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    void writtenBoxShowsItsStart_data()
    {
        QTest::addColumn<testsupport::Locale>("locale");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("slopex vecchio, Italian")
            << testsupport::Locale::Italian << slopexOld << "-2,07778351292083";
        QTest::newRow("slopex vecchio, English")
            << testsupport::Locale::English << slopexOld << "-2.07778351292083";
        QTest::newRow("planix, 22 characters")
            << testsupport::Locale::Italian << planixOld << "-1,23456789012345E+300";
    }

    void writtenBoxShowsItsStart()
    {
        QFETCH(testsupport::Locale, locale);
        QFETCH(double, value);
        QFETCH(QString, shown);
        testsupport::pinLocale(locale);
        Runtime rt("prova");
        Panel panel(rt);
        rt.start();
        QVERIFY(QTest::qWaitForWindowExposed(panel.form.window()));

        // The student types a start value and clicks the button; the program writes.
        QLineEdit* typed = panel.edit("xstart");
        QTest::keyClicks(typed, "-2,5");
        QCOMPARE(panel.typedChanges, 4);
        panel.value = value;
        auto* next = qobject_cast<QPushButton*>(panel.form.button("next").widget());
        QTest::mouseClick(next, Qt::LeftButton);

        for (const char* name : {"xold", "right"}) {
            QLineEdit* edit = panel.edit(QString::fromLatin1(name));
            QCOMPARE(edit->text(), shown);
            // The text is wider than the box, so only one end of it can be in view.
            QVERIFY(edit->fontMetrics().horizontalAdvance(shown) > edit->width());
            QCOMPARE(edit->cursorPosition(), 0);
            // Scrolled to its start: the cursor before the first character is drawn
            // at the box's left edge, not pushed out of view.
            const int cursor = cursorShown(edit).center().x();
            QVERIFY2(cursor >= 0 && cursor < 8,
                     qPrintable(QStringLiteral("cursor drawn at x %1").arg(cursor)));
        }
        // One Change for the one write; moving the cursor raises none.
        QCOMPARE(panel.oldChanges, 1);
        // The box the student typed into keeps the cursor where the typing left it.
        QCOMPARE(typed->cursorPosition(), 4);

        // A second, different write shows its start too; the same text raises nothing.
        panel.value = value * 3;
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(panel.edit("xold")->cursorPosition(), 0);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(panel.oldChanges, 2);
    }

    void inputBoxSpeaksTheUsersLanguage_data()
    {
        QTest::addColumn<testsupport::Locale>("locale");
        QTest::addColumn<QString>("cancelCaption");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("answer");
        const QString name = QStringLiteral("Twisted Coupled Logisticpianoxy.bmp");
        QTest::newRow("Italian, cancel")
            << testsupport::Locale::Italian << "Annulla" << false << "";
        QTest::newRow("Italian, OK") << testsupport::Locale::Italian << "Annulla" << true << name;
        QTest::newRow("English, cancel") << testsupport::Locale::English << "Cancel" << false << "";
    }

    void inputBoxSpeaksTheUsersLanguage()
    {
        QFETCH(testsupport::Locale, locale);
        QFETCH(QString, cancelCaption);
        QFETCH(bool, accept);
        QFETCH(QString, answer);
        testsupport::pinLocale(locale);
        const std::unique_ptr<QTranslator> qtTexts = qtTranslator(QLocale());
        if (locale == testsupport::Locale::Italian)
            QVERIFY2(qtTexts, "Qt's Italian translation is not installed");
        if (qtTexts)
            QCoreApplication::installTranslator(qtTexts.get());

        const QString proposed = QStringLiteral("Twisted Coupled Logisticpianoxy.bmp");
        Runtime rt("pairex");
        QStringList captions;
        bool wholeDefaultShown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            watch.stop();
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            auto* edit = dialog->findChild<QLineEdit*>();
            QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
            QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
            captions << bare(ok->text()) << bare(cancel->text());
            // The whole name is in view: with the cursor at its end the box has not
            // scrolled, so the end lies one text's width right of the start.
            edit->setCursorPosition(0);
            const int start = cursorShown(edit).left();
            edit->end(false);
            const int end = cursorShown(edit).left();
            wholeDefaultShown = end - start >= edit->fontMetrics().horizontalAdvance(proposed) - 1;
            QTest::mouseClick(accept ? ok : cancel, Qt::LeftButton);
        });
        watch.start(10);
        const QString typed = rt.inputBox(QStringLiteral("Nome del file"), {}, proposed);
        if (qtTexts)
            QCoreApplication::removeTranslator(qtTexts.get());

        QCOMPARE(captions, QStringList({QStringLiteral("OK"), cancelCaption}));
        QVERIFY(wholeDefaultShown);
        QCOMPARE(typed, answer);
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
