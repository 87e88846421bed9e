#pragma once

// The widget that shows a plot window's persistent image and takes the pointer over it.
// Pointer input leaves here as user coordinates through the form's own input entries,
// the same ones a script's `move` and `press` use, so both reach the handlers alike.

#include <QRect>
#include <QTimer>
#include <QWidget>

namespace display {

class Form;
class Surface;

class Canvas : public QWidget {
public:
    Canvas(Form& form, Surface& surface, QWidget* parent);
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // The mouse buttons held, as the handlers number them: 1 left, 2 right, 4 middle.
    static int buttonsOf(Qt::MouseButtons buttons);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // In double precision: the form's input entry takes it to single precision, where
    // a position beyond that range is the runtime's Overflow.
    QPointF user(const QMouseEvent* event) const;

    Form& form_;
    Surface& surface_;
    // Drawing marks what changed; the repaint follows at the screen's rate, so a loop
    // that hands over after every step does not pay for a paint each time.
    QTimer repaintTimer_;
    QRect dirty_;
};

} // namespace display
