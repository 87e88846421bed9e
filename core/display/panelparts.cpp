/*
 * Builds the painted parts of a panel: frames and figures (lines and shapes), each a Control
 * around a widget of its own. The Control constructor receives the new widget, later reached as
 * widget_. A figure places its widget from the design, converting twips to pixels, lowers it
 * beneath its siblings, and lets the pointer through. The free functions build ControlDesign
 * values for frames, lines and shapes, and put a design inside a named frame.
 */
#include "panelparts.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace display {

namespace {

// Paints a line or a shape, and lets the pointer through to what lies beneath.
class FigureWidget : public QWidget {
public:
    FigureWidget(const ControlDesign& design, QWidget* parent)
        : QWidget(parent), design_(design),
          color_(QColor(toQRgb(design.foreColor.value_or(0x000000))))
    {
        // The pointer passes through a figure to the controls under or beside it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The widget's place in its container: a line's box takes in both ends.
    QRect box() const
    {
        // Twips become pixels by integer division. A line's width and height are signed extents,
        // so its second end may lie left of or above the first: x1 = 100 and x2 = 20 give a box
        // from 20 to 100.
        const int x1 = design_.left / twipsPerPixel, y1 = design_.top / twipsPerPixel;
        if (design_.kind == ControlKind::Line) {
            const int x2 = (design_.left + design_.width) / twipsPerPixel;
            const int y2 = (design_.top + design_.height) / twipsPerPixel;
            return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
                         QPoint(std::max(x1, x2), std::max(y1, y2)));
        }
        // A shape is at least one pixel each way, so a zero-sized design still gets a widget.
        return QRect(x1, y1, std::max(1, design_.width / twipsPerPixel),
                     std::max(1, design_.height / twipsPerPixel));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(color_, 1));
        painter.setBrush(Qt::NoBrush);
        if (design_.kind == ControlKind::Line) {
            // Extents of the same sign run the line from top left to bottom right. A line from (0,
            // 10) to (10, 0) has width 10 and height -10, so it runs from bottom left to top
            // right.
            const bool down = (design_.width < 0) == (design_.height < 0);
            // Minus one keeps the end pixels inside the widget.
            const int w = width() - 1, h = height() - 1;
            painter.drawLine(down ? QPoint(0, 0) : QPoint(0, h),
                             down ? QPoint(w, h) : QPoint(w, 0));
            return;
        }
        // Shrunk by one so a one-pixel pen's right and bottom edges fall inside the widget.
        QRect r = rect().adjusted(0, 0, -1, -1);
        const int shape = design_.value;
        // These shapes take a centred square on the shorter side. A 99 by 59 rectangle gives side
        // 59, starting (99 - 59) / 2 = 20 pixels in.
        if (shape == SquareShape || shape == CircleShape || shape == RoundedSquareShape) {
            const int side = std::min(r.width(), r.height());
            r = QRect(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side,
                      side);
        }
        switch (shape) {
        case OvalShape:
        case CircleShape:
            // The half-pixel inset keeps the stroke within r.
            painter.drawEllipse(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
            break;
        case RoundedRectangleShape:
        case RoundedSquareShape: {
            // The corners are rounded by a sixth of the shorter side, so a side of 60 gives 10.
            const double corner = std::min(r.width(), r.height()) / 6.0;
            painter.drawRoundedRect(r, corner, corner);
            break;
        }
        // Rectangle, square and any other value draw a plain rectangle.
        default:
            painter.drawRect(r);
            break;
        }
    }

private:
    ControlDesign design_;
    QColor color_;
};

// A frame as the designs have it: its background colour all over, an etched line
// around it, and the caption breaking the line at the top left.
class FrameWidget : public QWidget {
public:
    FrameWidget(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption)
    {
        setAutoFillBackground(true);
    }

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption)
    {
        caption_ = caption;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        // The line runs through the middle of the caption's height.
        const int top = metrics.height() / 2;
        // Two pixels are left for the light copy, drawn one pixel down and right of the dark one;
        // together they give the etched look.
        const QRect box(0, top, width() - 2, height() - top - 2);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(box);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(box.translated(1, 1));
        if (caption_.isEmpty())
            return;
        // The caption starts 6 pixels in, with 2 pixels of room each side, and is filled with the
        // window colour to break the line.
        const QRect text(6, 0, metrics.horizontalAdvance(caption_) + 4, metrics.height());
        painter.fillRect(text, palette().color(QPalette::Window));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(text, Qt::AlignCenter, caption_);
    }

private:
    QString caption_;
};

} // namespace

Frame::Frame(Runtime& runtime, const ControlDesign& design, QWidget* parent)
    : Control(runtime, design, new FrameWidget(design.caption, parent))
{}

// The cast holds because the constructor always gives this control a FrameWidget.
QString Frame::caption() const { return static_cast<FrameWidget*>(widget_)->caption(); }
void Frame::setCaption(const QString& caption)
{
    static_cast<FrameWidget*>(widget_)->setCaption(caption);
}

void Frame::restoreDesign()
{
    Control::restoreDesign();
    // The caption returns to the design's along with what Control restores.
    setCaption(design_.caption);
}

Figure::Figure(Runtime& runtime, const ControlDesign& design, QWidget* parent)
    : Control(runtime, design, new FigureWidget(design, parent))
{
    widget_->setGeometry(static_cast<FigureWidget*>(widget_)->box());
    // Lowered so controls sharing the container are drawn over it.
    widget_->lower();
}

FontSpec garamond(double points, bool bold, bool italic)
{
    return {FontSpec::Garamond, points, bold, italic};
}

ControlDesign frameAt(const QString& name, const QString& caption, int left, int top, int width,
                      int height, FontSpec font)
{
    return {name, ControlKind::Frame, caption, left, top, width, height, font};
}

ControlDesign lineAt(const QString& name, int x1, int y1, int x2, int y2)
{
    // A line is kept as its first end plus signed extents to the second.
    return {name, ControlKind::Line, QString(), x1, y1, x2 - x1, y2 - y1};
}

ControlDesign shapeAt(const QString& name, ShapeKind shape, int left, int top, int width,
                      int height)
{
    ControlDesign d{name, ControlKind::Shape, QString(), left, top, width, height};
    // The shape kind travels in value, which the figure's painting reads.
    d.value = shape;
    return d;
}

ControlDesign inFrame(const QString& frame, ControlDesign control)
{
    // container names the frame this control belongs to.
    control.container = frame;
    return control;
}

} // namespace display
