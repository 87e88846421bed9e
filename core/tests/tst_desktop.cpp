// What a student sees of the real widgets: a box the program writes shows the start of
// its text, and a text cut by the box's width is whole in its tooltip; the standard
// boxes speak Italian whatever the system's language, show the whole of their caption
// and of a default answer, and offer no minimise or maximise; no window of fixed size
// offers to maximise.

#include "session.h"

#include "display/conversions.h"
#include "display/frontend.h"

#include "slopex.h"
#include "voltaro.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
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

// Whether the box shows its whole text: with the cursor at the end the line edit has
// not scrolled, so the end lies one text's width right of the start. The cursor is put
// back where it was.
bool shownWhole(QLineEdit* edit)
{
    const int cursor = edit->cursorPosition();
    edit->setCursorPosition(0);
    const int start = cursorShown(edit).left();
    edit->end(false);
    const int end = cursorShown(edit).left();
    edit->setCursorPosition(cursor);
    return end - start >= edit->fontMetrics().horizontalAdvance(edit->text()) - 1;
}

// What the box offers a student who points at it: its whole text exactly when the box
// cuts it, nothing when it shows it whole.
void checkTooltip(QLineEdit* edit)
{
    const bool whole = shownWhole(edit);
    QVERIFY2(edit->toolTip() == (whole ? QString() : edit->text()),
             qPrintable(QStringLiteral("text \"%1\" %2, tooltip \"%3\"")
                            .arg(edit->text(), whole ? "shown whole" : "cut", edit->toolTip())));
}

// Runs `look` on the first visible modal box once it is shown, then closes it.
template <typename Box, typename Look> QTimer* whenShown(Look look)
{
    auto* watch = new QTimer;
    QObject::connect(watch, &QTimer::timeout, [watch, look] {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        watch->stop();
        look(box);
    });
    watch->start(10);
    return watch;
}

// The title bar of openbox's default theme beside its caption: the window's icon, the
// minimise, maximise and close buttons and their margins take 117 pixels at the
// desktop's usual font (measured on a message box under openbox, which shows all of
// them whatever the window asks for).
constexpr int openboxBarBesideCaption = 117;

int boldCaptionWidth(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption);
}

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
        for (const char* name : {"xold", "right"}) {
            QLineEdit* edit = panel.edit(QString::fromLatin1(name));
            QCOMPARE(edit->toolTip(), shown);
            checkTooltip(edit);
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

    // Qt's own texts are Italian whatever the system's language (the English and the C
    // locale included), while numbers follow the locale.
    void inputBoxSpeaksItalian_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("number");
        const QString name = QStringLiteral("Twisted Coupled Logisticpianoxy.bmp");
        QTest::newRow("Italian, cancel") << "it_IT" << false << ""
                                         << "2,5";
        QTest::newRow("Italian, OK") << "it_IT" << true << name << "2,5";
        QTest::newRow("English, cancel") << "en_US" << false << ""
                                         << "2.5";
        QTest::newRow("English, OK") << "en_US" << true << name << "2.5";
        QTest::newRow("C, cancel") << "C" << false << ""
                                   << "2.5";
        QTest::newRow("German, cancel") << "de_DE" << false << ""
                                        << "2,5";
    }

    void inputBoxSpeaksItalian()
    {
        QFETCH(QString, locale);
        QFETCH(bool, accept);
        QFETCH(QString, answer);
        QFETCH(QString, number);
        testsupport::pinLocale(locale);

        const QString proposed = QStringLiteral("Twisted Coupled Logisticpianoxy.bmp");
        Runtime rt("pairex");
        QStringList captions;
        bool wholeDefaultShown = false;
        Qt::WindowFlags flags;
        int width = 0;
        std::unique_ptr<QTimer> watch(whenShown<QInputDialog>([&](QInputDialog* dialog) {
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            auto* edit = dialog->findChild<QLineEdit*>();
            QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
            QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
            captions << bare(ok->text()) << bare(cancel->text());
            wholeDefaultShown = shownWhole(edit);
            flags = dialog->windowFlags();
            width = dialog->width();
            QTest::mouseClick(accept ? ok : cancel, Qt::LeftButton);
        }));
        const QString typed = rt.inputBox(QStringLiteral("Nome del file"), {}, proposed);

        QCOMPARE(captions, QStringList({QStringLiteral("OK"), QStringLiteral("Annulla")}));
        QVERIFY(wholeDefaultShown);
        QCOMPARE(typed, answer);
        QCOMPARE(numberText(2.5), number);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(width >= boldCaptionWidth(QStringLiteral("pairex")) + openboxBarBesideCaption);
    }

    // The file dialog opens wide enough for its list's columns (name, size, type, date)
    // to show their headings and the texts of a folder's files whole, side by side,
    // within the screen.
    void fileDialogColumnsReadWhole_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("Italian") << "it_IT";
        QTest::newRow("English") << "en_US";
    }
    void fileDialogColumnsReadWhole()
    {
        // Qt's headless screen is 800 pixels wide, narrower than any classroom's: the
        // test runs again on screens of 1366 × 768 at scale 1 and 2732 × 1536 at scale 2.
        if (QGuiApplication::primaryScreen()->availableGeometry().width() < 1024)
            QSKIP("a screen narrower than a classroom's");
        QFETCH(QString, locale);
        testsupport::pinLocale(locale);
        QTemporaryDir dir;
        for (const char* name : {"pairex-1.png", "Twisted Coupled Logisticpianoxy.bmp",
                                 "pairex-1.csv", "pairex-12.svg"}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1536 * 1024, 'x'));
        }
        QVERIFY(QDir(dir.path()).mkdir("immagini"));

        Runtime rt("pairex");
        QStringList cut;
        int listed = 0;
        bool onScreen = false;
        std::unique_ptr<QTimer> watch(whenShown<QFileDialog>([&](QFileDialog* dialog) {
            auto* list = dialog->findChild<QTreeView*>("treeView");
            if (list) {
                // The folder is read on a thread of Qt's: its rows come in a while.
                for (int i = 0; i < 500 && list->model()->rowCount(list->rootIndex()) < 5; ++i)
                    QTest::qWait(10);
                listed = list->model()->rowCount(list->rootIndex());
                QHeaderView* header = list->header();
                for (int i = 0; i < header->count(); ++i) {
                    const int needs =
                        std::max(static_cast<QAbstractItemView*>(list)->sizeHintForColumn(i),
                                 header->sectionSizeHint(i));
                    if (!header->isSectionHidden(i) && header->sectionSize(i) < needs)
                        cut << QString("column %1: %2 < %3")
                                   .arg(i)
                                   .arg(header->sectionSize(i))
                                   .arg(needs);
                }
                if (header->length() > list->viewport()->width())
                    cut << QString("columns %1 > list %2")
                               .arg(header->length())
                               .arg(list->viewport()->width());
            }
            onScreen = dialog->screen()->availableGeometry().contains(dialog->geometry());
            dialog->reject();
        }));
        rt.fileDialog(QStringLiteral("Esporta immagine PNG"), dir.filePath("pairex-2.png"),
                      QStringLiteral("Tutti i file (*)"), true);
        QCOMPARE(listed, 5);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
        QVERIFY(onScreen);
    }

    // A message or error box is wide enough for a title bar to show its whole caption, the
    // program's title, beside the buttons a window manager adds, however short its text;
    // it offers a close box and no minimise or maximise.
    void messageBoxShowsItsCaption_data()
    {
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("error, parvola") << true << "parvola"
                                        << "Overflow";
        QTest::newRow("error, planora") << true << "planora"
                                        << "Divisione per zero";
        QTest::newRow("message, planora") << false << "planora"
                                          << "x";
        QTest::newRow("message, a long title") << false << "Twisted Coupled Logistic"
                                               << "La traiettoria diverge";
    }

    void messageBoxShowsItsCaption()
    {
        QFETCH(bool, error);
        QFETCH(QString, title);
        QFETCH(QString, text);
        testsupport::pinLocale(testsupport::Locale::English);
        Runtime rt(title);
        QString caption, shown, button;
        Qt::WindowFlags flags;
        int width = 0;
        std::unique_ptr<QTimer> watch(whenShown<QMessageBox>([&](QMessageBox* box) {
            caption = box->windowTitle();
            shown = box->text();
            flags = box->windowFlags();
            width = box->width();
            const QList<QAbstractButton*> buttons = box->buttons();
            QCOMPARE(buttons.size(), 1);
            button = bare(buttons.front()->text());
            QTest::mouseClick(buttons.front(), Qt::LeftButton);
        }));
        if (error)
            rt.errorBox(text);
        else
            rt.msgBox(text);

        QCOMPARE(caption, title);
        QCOMPARE(shown, text);
        QCOMPARE(button, QStringLiteral("OK"));
        QVERIFY2(width >= boldCaptionWidth(title) + openboxBarBesideCaption,
                 qPrintable(QStringLiteral("%1 pixels wide").arg(width)));
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    // Every form keeps its designed size, so none offers to maximise; a fixed border
    // offers no minimise either; a window as narrow as parvola's side columns asks for
    // no buttons at all, leaving its title bar to its caption.
    void windowsAskForTheButtonsTheyUse_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width"); // twips
        QTest::addColumn<bool>("fixedBorder");
        QTest::addColumn<bool>("minimise");
        QTest::addColumn<bool>("close");
        QTest::newRow("a panel") << "pannello di controllo" << 7125 << false << true << true;
        QTest::newRow("a plot window") << "x versus time" << 13890 << false << true << true;
        QTest::newRow("a fixed border")
            << "Diagramma di biforcazione" << 10065 << true << false << true;
        QTest::newRow("parvola's column beside the staircase")
            << "diag. bif." << 1290 << true << false << false;
        QTest::newRow("parvola's column beside the time series")
            << "diag.bif." << 1290 << true << false << false;
    }

    void windowsAskForTheButtonsTheyUse()
    {
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(bool, fixedBorder);
        QFETCH(bool, minimise);
        QFETCH(bool, close);
        Runtime rt("parvola");
        FormDesign design = plotWindowAt("finestra", caption, 0, 0, width, 3330);
        design.fixedBorder = fixedBorder;
        Form& form = rt.declareForm(design);
        form.show();
        const Qt::WindowFlags flags = form.window()->windowFlags();
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QCOMPARE(bool(flags & Qt::WindowMinimizeButtonHint), minimise);
        QCOMPARE(bool(flags & Qt::WindowCloseButtonHint), close);
        QCOMPARE(form.window()->windowTitle(), caption);
    }

    // A Loop writes its boxes at every step; the screen shows a box's text far less
    // often. Within the event the box gives its latest text at once, and when the event
    // ends its field shows the last text written, from its start, with its tooltip.
    void boxWrittenAtEveryStepShowsItsLastText()
    {
        testsupport::pinLocale(testsupport::Locale::English);
        Runtime rt("prova");
        Panel panel(rt);
        rt.start();
        QVERIFY(QTest::qWaitForWindowExposed(panel.form.window()));
        QLineEdit* xold = panel.edit("xold");
        TextBox& box = panel.form.textBox("xold");
        int laidOut = 0;
        QObject::connect(xold, &QLineEdit::textChanged, xold, [&laidOut] { ++laidOut; });

        constexpr int steps = 1000;
        QString seenInside;
        rt.raise([&] {
            for (int i = 1; i <= steps; ++i) {
                box.setText(numberText(i / 3.0));
                rt.doEvents();
            }
            seenInside = box.text();
        });
        QCOMPARE(seenInside, numberText(steps / 3.0));
        QCOMPARE(xold->text(), QStringLiteral("333.333333333333"));
        QCOMPARE(box.text(), xold->text());
        QCOMPARE(xold->cursorPosition(), 0);
        QCOMPARE(xold->toolTip(), xold->text());
        checkTooltip(xold);
        // Every step's text raised its Change; the field took only some of them.
        QCOMPARE(panel.oldChanges, steps);
        QVERIFY2(laidOut < steps / 2, qPrintable(QStringLiteral("%1 texts laid out").arg(laidOut)));
    }

    // A box keeps its designed width; a text wider than the box is whole in its tooltip,
    // kept as the text changes, by the program or by typing, and as the width changes.
    void cutTextIsWholeInTheTooltip()
    {
        testsupport::pinLocale(testsupport::Locale::English);
        Runtime rt("prova");
        Panel panel(rt);
        rt.start();
        QVERIFY(QTest::qWaitForWindowExposed(panel.form.window()));
        QLineEdit* xold = panel.edit("xold");
        const int designed = xold->width();
        auto* next = qobject_cast<QPushButton*>(panel.form.button("next").widget());

        panel.value = 2.5;
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(xold->text(), QStringLiteral("2.5"));
        QCOMPARE(xold->toolTip(), QString());

        panel.value = 1.0 / 3.0;
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(xold->text(), QStringLiteral("0.333333333333333"));
        QVERIFY(!shownWhole(xold));
        QCOMPARE(xold->toolTip(), QStringLiteral("0.333333333333333"));
        QCOMPARE(xold->width(), designed);

        // Wide enough for the whole text: no tooltip; narrow again: the tooltip is back.
        xold->resize(designed * 3, xold->height());
        QCOMPARE(xold->toolTip(), QString());
        checkTooltip(xold);
        xold->resize(designed, xold->height());
        QCOMPARE(xold->toolTip(), QStringLiteral("0.333333333333333"));

        // Typed, one character at a time: the tooltip follows each.
        QLineEdit* typed = panel.edit("xstart");
        typed->clear();
        QCOMPARE(typed->toolTip(), QString());
        for (const QChar c : QStringLiteral("-0.123456789012345678")) {
            QTest::keyClick(typed, c.toLatin1());
            checkTooltip(typed);
        }
        QCOMPARE(typed->toolTip(), QStringLiteral("-0.123456789012345678"));
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(typed, Qt::Key_Backspace);
        QCOMPARE(typed->text(), QStringLiteral("-0.123456"));
        QCOMPARE(typed->toolTip(), QString());
    }

    // slopex from its defaults (x0 = 0.2, a = 1.2): step n shows 0.2·1.2^(n-1) as the old
    // point and 0.2·1.2^n as the new one. From step 12 the new point has 14 decimals and
    // the designed box cuts it; its tooltip shows it whole.
    void slopexShowsItsWholePoints_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("xold");
        QTest::addColumn<QString>("xnew");
        QTest::addColumn<bool>("newCut");
        QTest::newRow("1") << 1 << "0.2"
                           << "0.24" << false;
        QTest::newRow("11") << 11 << "1.23834728448"
                            << "1.486016741376" << false;
        QTest::newRow("12") << 12 << "1.486016741376"
                            << "1.7832200896512" << true;
        QTest::newRow("13") << 13 << "1.7832200896512"
                            << "2.13986410758144" << true;
        QTest::newRow("20") << 20 << "6.38959998741245"
                            << "7.66751998489494" << true;
    }

    void slopexShowsItsWholePoints()
    {
        QFETCH(int, steps);
        QFETCH(QString, xold);
        QFETCH(QString, xnew);
        QFETCH(bool, newCut);
        testsupport::ProgramSession<slopex::Slopex> slopex(slopex::title,
                                                           testsupport::Locale::English);
        for (int i = 0; i < steps; ++i)
            slopex.run(QStringLiteral("click next"));
        Form& panel = *slopex.runtime.findForm(QStringLiteral("mainpanel"));
        panel.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel.window()));
        auto* oldBox = qobject_cast<QLineEdit*>(panel.textBox(QStringLiteral("xold")).widget());
        auto* newBox = qobject_cast<QLineEdit*>(panel.textBox(QStringLiteral("xnew")).widget());
        QCOMPARE(oldBox->text(), xold);
        QCOMPARE(newBox->text(), xnew);
        QCOMPARE(newBox->toolTip(), newCut ? xnew : QString());
        QCOMPARE(shownWhole(newBox), !newCut);
        checkTooltip(oldBox);
        checkTooltip(newBox);
        // The designed width stays.
        QCOMPARE(newBox->width(), 1935 / twipsPerPixel);
    }

    // voltaro's corner boxes, 495 twips wide, cut a pointer position of seven digits.
    void voltaroCornerBoxesShowTheirWholeText_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        for (const char* box : {"TextRett1X1", "TextRett1Y1", "TextRett1X2", "TextRett1Y2"}) {
            QTest::addRow("%s 0,8635347", box) << box << "0,8635347" << true;
            QTest::addRow("%s -0,8635347", box) << box << "-0,8635347" << true;
            QTest::addRow("%s 1", box) << box << "1" << false;
        }
    }

    void voltaroCornerBoxesShowTheirWholeText()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(bool, cut);
        testsupport::ProgramSession<voltaro::Voltaro> lab(voltaro::title,
                                                          testsupport::Locale::Italian);
        lab.run(QStringLiteral("set %1 %2").arg(box, text));
        Form& gestione = *lab.runtime.findForm(QStringLiteral("Gestione"));
        gestione.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(gestione.window()));
        auto* edit = qobject_cast<QLineEdit*>(gestione.textBox(box).widget());
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->toolTip(), cut ? text : QString());
        checkTooltip(edit);
        QCOMPARE(edit->width(), 495 / twipsPerPixel);
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
