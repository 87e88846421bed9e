#pragma once

// An exploring window: a picture of a view in world coordinates that the student zooms
// (the wheel around the pointer, a rectangle dragged with the left button, the view's
// four boxes) and walks back and forth through a history of views ("Indietro",
// "Avanti", Alt+Left and Alt+Right; "Vista iniziale" returns to where it opened). The
// window computes nothing: it tells its owner each new view and the pointer's moves and
// clicks over the picture, and shows the pictures, the strip, the overlay, the linked
// panel and the status its owner hands it. Optional parts: a strip under the picture,
// aligned with it column by column; a small linked panel beside it; a check box for an
// overlay; a cursor, a vertical line over the picture at the pointer's x, shown on the
// screen only (the picture's pixels, its copies and its files are without it); a colour
// key beside the picture. The owner adds its own settings to the settings area.
//
// Object names (what a script addresses): the window is named by the caller; the
// picture `grafico`, the strip `striscia`, the linked panel `collegato`, the boxes
// `vistaxmin`, `vistaxmax`, `vistaymin`, `vistaymax`, the buttons `indietro`, `avanti`,
// `vistainiziale`, the overlay's check box `orbiteperiodiche`, the status `stato`. The
// boxes' captions name the axes by their titles ("a min", "x max"); their object names
// stay.

#include "entry.h"
#include "plot.h"

#include <QWidget>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace labwindows {

class PlotView;

class FinestraEsplora : public QWidget {
    Q_OBJECT
public:
    // The views kept for "Indietro": enough for any walk, and a bound for a wheel that
    // turns all day; older views are dropped as the window walks on.
    static constexpr std::size_t historyLength = 1000;

    struct Parts {
        bool strip = false;       // a strip under the picture (the exponents)
        bool linkedPanel = false; // a small panel beside it (the staircase, the orbit)
        QString overlay;          // the overlay check box's caption; empty: none
        bool cursor = false;      // the cursor at the pointer's x over the picture
        QString xTitle, yTitle;   // the picture's axis titles
        QString stripTitle;       // the strip's y title
    };

    FinestraEsplora(const QString& objectName, const QString& title, Parts parts,
                    QWidget* parent = nullptr);
    ~FinestraEsplora() override;

    // The view it opens on, where "Vista iniziale" returns; the history starts afresh
    // (viewChanged when the view shown changes). A view that is not valid is ignored.
    void setInitialView(const geometry::View& view);
    geometry::View initialView() const;
    // The view shown now.
    geometry::View view() const;
    // A new view, as a step of the history (dropping the steps ahead), and viewChanged;
    // nothing when it equals the current one or is not a valid view, or when the doubles
    // cannot tell its pixels apart (a pixel narrower than their spacing there). Only the
    // last thousand steps are kept.
    void goTo(const geometry::View& view);
    bool canGoBack() const;
    bool canGoForward() const;
    void back();
    void forward();
    // The initial view again, as a new step ("Vista iniziale").
    void home();
    // The views walked so far and the position of the current one in them.
    std::vector<geometry::View> history() const;
    int historyIndex() const;
    // Whether the view can be shown: valid, and its pixels told apart by the doubles.
    bool acceptable(const geometry::View& view) const;

    // What the owner computed for the current view: the picture as image layers (drawn
    // pixel for pixel when made at the picture's device size) and dot layers; the strip's
    // layers share the picture's x range, over ymin to ymax with zero marked; the
    // overlay's lines are shown while its check box is checked.
    void setPicture(std::vector<ImageLayer> images, std::vector<DotLayer> dots = {});
    void setStrip(std::vector<LineLayer> lines, std::vector<ImageLayer> images = {},
                  double ymin = -1.0, double ymax = 1.0);
    void setOverlay(std::vector<LineLayer> lines);
    // Symbols over the picture (outlines as lines, discs and rings as markers), shown
    // whether the overlay is or not.
    void setMarks(std::vector<LineLayer> lines, std::vector<MarkerLayer> markers);
    void setLinked(PlotContent content);
    // The picture's axis titles, which also caption the view's boxes ("a min").
    void setAxisTitles(const QString& x, const QString& y);
    // The colour key beside the picture; none: no key.
    void setColourKey(std::optional<ColourKey> key);
    // The cursor over the picture, while the pointer is there: null without one.
    QWidget* cursor() const;
    void setStatus(const QString& text);
    QString status() const;

    // The picture's plotting area in device pixels: the size a picture made for it must
    // have to show pixel for pixel. When viewChanged is heard it is already the new
    // view's (tick labels of another width may move the area's edge).
    QSize pictureSize() const;

    void setErrorHandler(ErrorHandler handler);
    void setNumberFormatter(NumberFormatter format);

    // The area under the picture where the owner adds its settings (labelled rows).
    QFormLayout* settings() const;
    // Adds a check box or button to the row of the view's buttons, after the overlay's
    // check box: a choice of what is drawn over the picture, which takes no row of its own.
    void addToButtonRow(QWidget* widget);
    PlotView* grafico() const;
    PlotView* striscia() const;    // null without a strip
    PlotView* collegato() const;   // null without a linked panel
    QCheckBox* overlayBox() const; // null without an overlay
    // The view's boxes, 0 xmin, 1 xmax, 2 ymin, 3 ymax: each end written as the shortest
    // text that reads back as the same double, with the locale's decimal separator.
    QLineEdit* viewBox(int index) const;

signals:
    // Every change of the view shown: the wheel, a drag, the boxes, the history. One
    // turn of the wheel, whatever its notches, is one step of the history; so is one
    // touchpad gesture. A box's text is taken at Return or when the focus leaves it, or
    // at once when it is put in whole from outside rather than typed (a script's `set`);
    // a text that is no number, or a view with min >= max, too narrow or too wide (a
    // width or height beyond the doubles), is refused with the error handler's box and
    // the box shows the view again. A turn of the wheel or a dragged rectangle that would
    // give such a view leaves the view as it is and says why in the status line.
    void viewChanged(geometry::View view);
    // The picture's size in device pixels changed (the window first laid out, a resize,
    // another screen, the strip's labels wider); not told with a view change, whose
    // viewChanged already finds the new size.
    void pictureSizeChanged(QSize size);
    // The pointer over the picture, in world coordinates, and leaving it.
    void hovered(double x, double y);
    void left();
    // A left click (a press and release at about one place) on the picture.
    void clickedAt(double x, double y);
    void overlayToggled(bool on);

private:
    void zoomAt(double x, double y, double notches, bool continued);
    void applyBox(int index);
    void showView();
    void showPicture();
    void showStrip();
    void showBoxes();
    void updateControls();
    void alignMargins();
    void checkPictureSize();
    void showBoxCaptions();
    void placeCursor(double x);

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace labwindows
