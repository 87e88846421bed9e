// Frames that hold controls, lines and shapes drawn on a form, form and plot background
// colours (system colours included), and how boxes and buttons show their texts.

#include "session.h"

#include "display/errors.h"
#include "display/panelparts.h"
#include "display/systemcolors.h"

#include <QtTest>

#include <QLineEdit>
#include <QPushButton>

using namespace display;
using testsupport::Session;

namespace {

const QRgb black = 0xFF000000;

ControlDesign coloured(ControlDesign c, Color back)
{
    c.backColor = back;
    return c;
}

// A panel with a frame holding a box and a check box, a box on the form over the frame,
// two lines, a circle, and a plot window in the menus' system colour.
FormDesign panelDesign()
{
    FormDesign d{"panel", "Pannello", 0, 0, 6000, 4500};
    d.backColor = 0xC0FFFF;
    d.controls = {
        coloured(frameAt("Frame1", "Parametri", 300, 300, 2400, 1800), 0x0080FF),
        inFrame("Frame1", textBoxAt("inner", 150, 450, 900, 300)),
        inFrame("Frame1", coloured(checkBoxAt("tick", "Segno", 150, 900, 1500, 300, 0), 0x8080FF)),
        textBoxAt("over", 1500, 750, 900, 300), // on the form, over the frame
        lineAt("Line1", 3000, 300, 3000, 1500),
        lineAt("Line2", 3000, 1500, 4500, 1500),
        shapeAt("Shape1", CircleShape, 3000, 2250, 2250, 1500),
        textBoxAt("onShape", 3900, 2850, 450, 300),
        buttonAt("narrow", "Inserire Estremi", 300, 2400, 855, 615),
        labelAt("serif", "f^k", 300, 3300, 330, 270, garamond(12, true)),
    };
    return d;
}

FormDesign plotDesign()
{
    FormDesign d = plotWindowAt("plot", "Grafico", 0, 4500, 1500, 1500);
    d.backColor = menuBarColor;
    return d;
}

struct Panel {
    explicit Panel(Runtime& rt)
        : form(rt.declareForm(panelDesign())), plot(rt.declareForm(plotDesign()))
    {}

    Form& form;
    Form& plot;
};

struct PanelSession : Session {
    PanelSession() : panel(runtime) { runtime.start(); }
    QImage grab()
    {
        return panel.form.window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A place of the form in twips as a pixel of the grabbed window (below the menu bar).
    QRgb at(const QImage& image, int x, int y)
    {
        const int menu = panel.form.window()->height() - 4500 / twipsPerPixel;
        return image.pixel(x / twipsPerPixel, y / twipsPerPixel + menu);
    }
    // Drawn in black within a pixel of the place.
    bool blackNear(const QImage& image, int x, int y)
    {
        for (int dy = -15; dy <= 15; dy += 15)
            for (int dx = -15; dx <= 15; dx += 15)
                if (at(image, x + dx, y + dy) == black)
                    return true;
        return false;
    }
    QPoint placeOf(const char* name)
    {
        QWidget* w = panel.form.findControl(name)->widget();
        return w->mapTo(panel.form.findControl("over")->widget()->parentWidget(), QPoint()) *
               twipsPerPixel;
    }
    Panel panel;
};

} // namespace

class TestPanelParts : public QObject {
    Q_OBJECT

private slots:
    void frameHoldsItsControls()
    {
        PanelSession s;
        QCOMPARE(s.placeOf("Frame1"), QPoint(300, 300));
        QCOMPARE(s.placeOf("inner"), QPoint(450, 750));
        QCOMPARE(s.placeOf("over"), QPoint(1500, 750));
        QCOMPARE(s.panel.form.findControl("inner")->widget()->parentWidget(),
                 s.panel.form.findControl("Frame1")->widget());
        // Reached by name like any control, and the frame shows its caption.
        QCOMPARE(s.run("set inner 12\nprint inner\nclick tick\nprint tick\nprint Frame1"),
                 QString("inner: 12\ntick: 1\nFrame1: Parametri\n"));
        s.panel.form.findControl("Frame1")->setEnabled(false);
        QVERIFY(!s.panel.form.findControl("inner")->widget()->isEnabled());
    }

    void controlInAMissingFrameIsADesignFault()
    {
        Runtime rt("prova");
        FormDesign d{"broken", "Rotto", 0, 0, 1500, 1500};
        d.controls = {inFrame("Frame9", textBoxAt("box", 0, 0, 600, 300))};
        QVERIFY_THROWS_EXCEPTION(std::logic_error, rt.declareForm(d));
    }

    void colours()
    {
        PanelSession s;
        const QImage image = s.grab();
        QCOMPARE(s.at(image, 2800, 4200), qRgb(0xFF, 0xFF, 0xC0)); // the form
        QCOMPARE(s.at(image, 2400, 1950), qRgb(0xFF, 0x80, 0x00)); // the frame
        QCOMPARE(s.at(image, 1500, 1350), qRgb(0xFF, 0x80, 0x80)); // the check box's text area
        // A box keeps its own white field inside the coloured frame.
        QCOMPARE(s.at(image, 900, 900), qRgb(0xFF, 0xFF, 0xFF));
    }

    void linesAndShapesAreDrawnBeneathTheControls()
    {
        PanelSession s;
        const QImage image = s.grab();
        QCOMPARE(s.at(image, 3000, 900), black);  // Line1, vertical
        QCOMPARE(s.at(image, 3750, 1500), black); // Line2, horizontal
        QCOMPARE(s.at(image, 3150, 900), qRgb(0xFF, 0xFF, 0xC0));
        // The circle takes the smaller side, 1500, at the box's centre.
        QVERIFY(s.blackNear(image, 4110, 2265));
        QVERIFY(s.blackNear(image, 4110, 3720));
        QVERIFY(s.blackNear(image, 3375, 3000));
        QVERIFY(s.blackNear(image, 4845, 3000));
        QCOMPARE(s.at(image, 3150, 3000), qRgb(0xFF, 0xFF, 0xC0)); // left of the circle
        QCOMPARE(s.at(image, 4110, 2700), qRgb(0xFF, 0xFF, 0xC0)); // inside it
        // The box over the circle hides it; the pointer passes the drawings by.
        QWidget* client = s.panel.form.findControl("over")->widget()->parentWidget();
        QCOMPARE(client->childAt(QPoint(3900, 2850) / twipsPerPixel + QPoint(5, 5)),
                 s.panel.form.findControl("onShape")->widget());
        QVERIFY(client->childAt(QPoint(3000, 900) / twipsPerPixel) == nullptr);
        QCOMPARE(s.run("print Shape1"), QString("Shape1: \n"));
    }

    void plotBackgroundFollowsTheSystemColour()
    {
        PanelSession s;
        const QRgb menus = toQRgb(resolveColor(menuBarColor));
        QCOMPARE(menus, QGuiApplication::palette().color(QPalette::Window).rgb());
        const Surface& picture = s.panel.plot.picture();
        QCOMPARE(picture.image().pixel(3, 3), menus);
        s.panel.plot.scale(0, 1, 1, 0);
        s.panel.plot.pset(0.5, 0.5);
        QCOMPARE(picture.pixelAt(0.5, 0.5), black);
        s.panel.plot.cls();
        QCOMPARE(picture.pixelAt(0.5, 0.5), menus);
        s.panel.plot.unload();
        QCOMPARE(s.panel.plot.picture().image().pixel(3, 3), menus);
    }

    void systemColours()
    {
        QCOMPARE(resolveColor(0x0080FF), Color(0x0080FF));
        QCOMPARE(resolveColor(buttonFaceColor),
                 fromQRgb(QGuiApplication::palette().color(QPalette::Button).rgb()));
        QCOMPARE(resolveColor(systemColorFlag | 8),
                 fromQRgb(QGuiApplication::palette().color(QPalette::Text).rgb()));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, resolveColor(systemColorFlag | 25));
    }

    void buttonCaptionBreaksOntoLines()
    {
        PanelSession s;
        auto* button = static_cast<QPushButton*>(s.panel.form.findControl("narrow")->widget());
        QCOMPARE(button->text(), QString("Inserire\nEstremi"));
        QCOMPARE(s.shown("narrow"), QString("Inserire Estremi"));
        s.panel.form.button("narrow").setCaption("Ok");
        QCOMPARE(button->text(), QString("Ok"));
    }

    void writtenTextShowsItsBeginning()
    {
        PanelSession s;
        auto* box = static_cast<QLineEdit*>(s.panel.form.findControl("inner")->widget());
        s.run("set inner -0,123456789012345");
        QCOMPARE(box->cursorPosition(), 0);
        s.run("type inner 6");
        QCOMPARE(box->cursorPosition(), box->text().size());
    }

    void garamondFace()
    {
        PanelSession s;
        const QFont font = s.panel.form.findControl("serif")->widget()->font();
        QCOMPARE(font.families().value(0), QString("Garamond"));
        QVERIFY(font.bold());
        QCOMPARE(font.pixelSize(), 16);
    }
};

QTEST_MAIN(TestPanelParts)
#include "tst_panelparts.moc"
