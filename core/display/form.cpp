/*
 * A form is a top-level window holding an optional menu bar and a client area with its controls; a
 * plot window also has a Surface drawn through a Canvas. Place and client size are kept in pixels
 * and reported in twips. The outer width and height add the window manager's frame, which is
 * measured, borrowed from another form or assumed. Nearly every property access first calls
 * ensureLoaded, which runs onLoad once per load, so touching a form loads it, and unload puts
 * everything back as designed. Mouse and close-box input go through Runtime::raise.
 * placeAgainWhenFramed polls until the frames are known and then raises each form's onFramed.
 */
#include "form.h"

#include "canvas.h"
#include "controlset.h"
#include "conversions.h"
#include "frontend.h"
#include "runtime.h"
#include "systemcolors.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>

#include <map>
#include <stdexcept>

namespace display {

// The top-level window: its close box is an input like any other.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Form& form) : form_(form) {}

protected:
    // Ignoring the event keeps Qt from closing the window itself; closeBox decides, through the
    // runtime, whether to end, hide or unload.
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        form_.closeBox();
    }

private:
    Form& form_;
};

namespace {

// What a form asks of the window manager's title bar. Every form keeps its designed
// size, so none offers to maximise (the button would do nothing); a fixed border offers
// no minimise either. A window too narrow to show its caption beside even a close box
// (parvola's side columns) asks for no buttons at all, so that the bar shows the caption.
Qt::WindowFlags windowFlagsFor(const FormDesign& d)
{
    // With CustomizeWindowHint the title bar shows only the buttons named by the flags added
    // below.
    const Qt::WindowFlags titleOnly = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // The caption is measured against the designed width in pixels, e.g. 3000 twips gives 200
    // pixels.
    if (!titleBarFits(d.caption, d.width / twipsPerPixel))
        return titleOnly;
    if (d.fixedBorder)
        return titleOnly | Qt::WindowCloseButtonHint;
    return titleOnly | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
           Qt::WindowCloseButtonHint;
}

} // namespace

Form::Form(Runtime& runtime, FormDesign design)
    : runtime_(runtime), design_(std::move(design)), window_(std::make_unique<FormWindow>(*this))
{
    window_->setWindowTitle(design_.caption);
    window_->setWindowFlags(windowFlagsFor(design_));
    // The client area is a Qt child of the window, and the canvas a child of the client area, so
    // both go when the window goes.
    client_ = new QWidget(window_.get());
    if (design_.plot) {
        surface_ = std::make_unique<Surface>(
            QSize(design_.width / twipsPerPixel, design_.height / twipsPerPixel));
        canvas_ = new Canvas(*this, *surface_, client_);
    }
    // The colour goes to the surface, for its picture, and to the client's palette.
    // autoFillBackground is needed for the palette's Window colour to be painted.
    if (design_.backColor) {
        const Color back = resolveColor(*design_.backColor);
        if (surface_)
            surface_->setBackColor(back);
        QPalette palette = client_->palette();
        palette.setColor(QPalette::Window, QColor(toQRgb(back)));
        client_->setPalette(palette);
        client_->setAutoFillBackground(true);
    }
    // The controls need the client area, and the menus the window, so this comes after both exist.
    controls_ = std::make_unique<ControlSet>(runtime_, design_, window_.get(), client_);
    // The integer division truncates, e.g. 1000 twips is 66 pixels.
    left_ = design_.left / twipsPerPixel;
    top_ = design_.top / twipsPerPixel;
    clientWidth_ = design_.width / twipsPerPixel;
    clientHeight_ = design_.height / twipsPerPixel;
    applyGeometry();
}

Form::~Form()
{
    // The controls and menu entries go first, while the window that holds their widgets still
    // exists.
    controls_.reset();
    window_.reset(); // the canvas lets go of the surface before the surface goes
}

void Form::applyGeometry()
{
    QMenuBar* menuBar = controls_->menuBar();
    // The client area starts below the bar's preferred height, and the bar spans the client width.
    const int menuHeight = menuBar ? menuBar->sizeHint().height() : 0;
    if (menuBar)
        menuBar->setGeometry(0, 0, clientWidth_, menuHeight);
    client_->setGeometry(0, menuHeight, clientWidth_, clientHeight_);
    if (canvas_) {
        canvas_->setGeometry(0, 0, clientWidth_, clientHeight_);
        // The picture is resized together with the canvas, so it always matches the client size.
        surface_->resize({clientWidth_, clientHeight_});
    }
    // The fixed size keeps the user from resizing the window; it is the client plus the menu bar.
    window_->setFixedSize(clientWidth_, clientHeight_ + menuHeight);
    window_->move(left_, top_);
}

void Form::ensureLoaded()
{
    if (loaded_)
        return;
    // loaded_ is set before onLoad runs, so that property accesses inside onLoad do not start the
    // load again.
    loaded_ = true;
    closedByUser_ = false;
    if (onLoad)
        onLoad();
}

int Form::left()
{
    ensureLoaded();
    return left_ * twipsPerPixel;
}

int Form::top()
{
    ensureLoaded();
    return top_ * twipsPerPixel;
}

std::optional<QMargins> Form::knownFrame() const
{
    // A frame is taken as known once the outer and inner geometries differ. Zero margins are
    // returned only for a window assumed frameless; otherwise the frame is not known yet.
    const QRect frame = window_->frameGeometry(), inner = window_->geometry();
    if (frame != inner)
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    if (frameless_)
        return QMargins();
    return std::nullopt;
}

// The window manager's frame around the window. Headless there is none. On a desktop it
// is known once the window is shown and framed; a window not framed yet takes another's
// frame, or until any is known a usual one, so that windows placed by each other's outer
// sizes do not cover each other; they are placed again once the frames are known.
QMargins Form::frameMargins() const
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return {};
    if (const auto own = knownFrame())
        return *own;
    for (const auto& form : runtime_.forms())
        if (const auto other = form->knownFrame())
            return *other;
    // The usual frame used until any form's frame is known: 1 pixel at the sides and bottom, 28 on
    // top.
    return {1, 28, 1, 1};
}

int Form::width()
{
    ensureLoaded();
    const QMargins m = frameMargins();
    // E.g. a 400-pixel client with 1-pixel sides reports (400 + 2) * 15 = 6030 twips.
    return (clientWidth_ + m.left() + m.right()) * twipsPerPixel;
}

int Form::height()
{
    ensureLoaded();
    const QMargins m = frameMargins();
    // The menu height is read from the sizes applyGeometry actually set, not from the bar's size
    // hint.
    const int menuHeight = window_->height() - client_->height();
    return (clientHeight_ + menuHeight + m.top() + m.bottom()) * twipsPerPixel;
}

void Form::setLeft(int twips)
{
    ensureLoaded();
    left_ = twips / twipsPerPixel;
    applyGeometry();
}

void Form::setTop(int twips)
{
    ensureLoaded();
    top_ = twips / twipsPerPixel;
    applyGeometry();
}

void Form::setWidth(int twips)
{
    // frame is the outer width less the client, in pixels, and it is taken off so that the outer
    // width becomes the request. E.g. a 2-pixel frame and 4500 twips give 300 - 2 = 298; qMax
    // keeps at least 1 pixel.
    const int frame = width() / twipsPerPixel - clientWidth_;
    clientWidth_ = qMax(1, twips / twipsPerPixel - frame);
    applyGeometry();
}

void Form::setHeight(int twips)
{
    // Here the frame also holds the menu bar's height.
    const int frame = height() / twipsPerPixel - clientHeight_;
    clientHeight_ = qMax(1, twips / twipsPerPixel - frame);
    applyGeometry();
}

QString Form::caption()
{
    ensureLoaded();
    return window_->windowTitle();
}

void Form::setCaption(const QString& caption)
{
    ensureLoaded();
    window_->setWindowTitle(caption);
}

void Form::show()
{
    ensureLoaded();
    // Showing clears any hiding by the close box.
    closedByUser_ = false;
    window_->show();
}

bool Form::isVisible() const { return window_->isVisible(); }

void Form::unload()
{
    // Unloading an unloaded form does nothing. Afterwards the next access runs ensureLoaded and
    // onLoad again.
    if (!loaded_)
        return;
    window_->hide();
    loaded_ = false;
    closedByUser_ = false;
    // As designed again, for the next reference that loads it.
    window_->setWindowTitle(design_.caption);
    controls_->restoreDesign();
    left_ = design_.left / twipsPerPixel;
    top_ = design_.top / twipsPerPixel;
    clientWidth_ = design_.width / twipsPerPixel;
    clientHeight_ = design_.height / twipsPerPixel;
    // The picture is cleared, back to the twip scale, black, width 1 and solid lines.
    if (surface_) {
        surface_->cls();
        surface_->scaleTwips();
        surface_->setForeColor(rgbBlack);
        surface_->setDrawWidth(1);
        surface_->setDrawStyle(Surface::Solid);
    }
    applyGeometry();
    // The runtime is told only after the form stands as designed again.
    runtime_.formUnloaded();
}

Control* Form::findControl(const QString& name) { return controls_->findControl(name); }

MenuEntry* Form::findMenu(const QString& name) { return controls_->findMenu(name); }

const std::vector<std::unique_ptr<Control>>& Form::controls() const
{
    return controls_->controls();
}

const std::vector<std::unique_ptr<MenuEntry>>& Form::menus() const { return controls_->menus(); }

template <typename T> T& Form::wire(const QString& name)
{
    // wire does not load the form; menu() does. A name that belongs to a control of another kind
    // fails the dynamic_cast and ends in the logic_error below.
    if constexpr (std::is_same_v<T, MenuEntry>) {
        if (MenuEntry* m = findMenu(name))
            return *m;
    } else {
        if (auto* c = dynamic_cast<T*>(findControl(name)))
            return *c;
    }
    throw std::logic_error(design_.name.toStdString() +
                           " has no such control: " + name.toStdString());
}

// These explicit instantiations let other files call wire, which is defined only here.
template TextBox& Form::wire<TextBox>(const QString&);
template CheckBox& Form::wire<CheckBox>(const QString&);
template Button& Form::wire<Button>(const QString&);
template ScrollBar& Form::wire<ScrollBar>(const QString&);
template Label& Form::wire<Label>(const QString&);
template MenuEntry& Form::wire<MenuEntry>(const QString&);

MenuEntry& Form::menu(const QString& name)
{
    ensureLoaded();
    return wire<MenuEntry>(name);
}

void Form::popupMenu(MenuEntry& menu)
{
    ensureLoaded();
    runtime_.popupMenu(menu);
}

Surface& Form::drawing()
{
    ensureLoaded();
    if (!surface_)
        throw std::logic_error(design_.name.toStdString() + " is not a plot window");
    // A plot window hidden by its close box is shown again by the next drawing call; its picture
    // was kept.
    if (closedByUser_) {
        closedByUser_ = false;
        window_->show();
    }
    return *surface_;
}

// Every drawing call passes through drawing(), so it loads the form and shows a window the user
// closed.
void Form::scale(double x1, double y1, double x2, double y2) { drawing().scale(x1, y1, x2, y2); }
void Form::cls() { drawing().cls(); }
void Form::pset(double x, double y) { drawing().pset(x, y); }
void Form::line(double x1, double y1, double x2, double y2) { drawing().line(x1, y1, x2, y2); }
void Form::lineTo(double x2, double y2) { drawing().lineTo(x2, y2); }
void Form::circle(double x, double y, double radius) { drawing().circle(x, y, radius); }
Color Form::foreColor() { return drawing().foreColor(); }
void Form::setForeColor(Color color) { drawing().setForeColor(color); }
int Form::drawWidth() { return drawing().drawWidth(); }
void Form::setDrawWidth(int width) { drawing().setDrawWidth(width); }
void Form::setDrawStyle(int style) { drawing().setDrawStyle(style); }

const Surface& Form::picture()
{
    ensureLoaded();
    // Reading the picture does not show the window again, unlike drawing().
    if (!surface_)
        throw std::logic_error(design_.name.toStdString() + " is not a plot window");
    return *surface_;
}

void Form::savePicture(const QString& path) { picture().savePicture(path); }

void Form::mouseMove(int button, double x, double y)
{
    // The coordinates become singles inside the raised handler, so an Overflow from toSingle is
    // trapped by the runtime like any handler error.
    runtime_.raise([&] {
        if (onMouseMove)
            onMouseMove(button, double(toSingle(x)), double(toSingle(y)));
    });
}

void Form::mouseDown(int button, double x, double y)
{
    runtime_.raise([&] {
        if (onMouseDown)
            onMouseDown(button, double(toSingle(x)), double(toSingle(y)));
    });
}

void Form::mouseClick()
{
    runtime_.raise([this] {
        if (onClick)
            onClick();
    });
}

void Form::mousePress(int button, double x, double y)
{
    mouseDown(button, x, y);
    // Only button 1 follows its MouseDown with a Click.
    if (button == 1)
        mouseClick();
}

void Form::closeBox()
{
    runtime_.raise([this] {
        // Closing the startup form ends the program. A plot window is only hidden, keeping its
        // picture, and any other form is unloaded.
        if (&runtime_.startupForm() == this) {
            runtime_.endProgram();
        } else if (design_.plot) {
            closedByUser_ = true;
            window_->hide();
        } else {
            unload();
        }
    });
}

QWidget* Form::window() const { return window_.get(); }

void placeAgainWhenFramed(Runtime& runtime)
{
    // Headless there is no frame to wait for.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // A window manager frames a new window within a few tenths of a second; windows not
    // framed in two seconds are taken as frameless (no window manager). One that frames
    // them later still has them placed again, for a while after start-up.
    constexpr qint64 patience = 2000, vigil = 20000; // milliseconds
    using Frames = std::map<const Form*, QMargins>;
    // The timer is parented to the application and deletes itself when it stops.
    auto* watch = new QTimer(qApp);
    QObject::connect(
        watch, &QTimer::timeout, watch,
        [&runtime, watch, clock = QElapsedTimer(), placedWith = std::optional<Frames>()]() mutable {
            // The clock and the last placement live in the mutable lambda; the clock starts on the
            // first tick.
            if (!clock.isValid())
                clock.start();
            // Polling stops when the program has ended or 20 seconds have passed.
            if (runtime.ended() || clock.elapsed() > vigil) {
                watch->stop();
                watch->deleteLater();
                return;
            }
            // On the first pass, any visible unframed form younger than 2 seconds keeps the timer
            // waiting. After that, the still unframed ones are taken as frameless.
            if (!placedWith) {
                for (const auto& form : runtime.forms())
                    if (form->isVisible() && !form->knownFrame() && clock.elapsed() < patience)
                        return;
                for (const auto& form : runtime.forms())
                    if (form->isVisible() && !form->knownFrame())
                        form->assumeFrameless();
            } else {
                // On later passes forms are placed again only when a recorded form is visible and
                // its frame differs from the one recorded.
                bool changed = false;
                for (const auto& [form, frame] : *placedWith)
                    changed = changed || (form->isVisible() && form->knownFrame() != frame);
                if (!changed)
                    return;
            }
            // A frameless form is recorded with zero margins.
            Frames frames;
            for (const auto& form : runtime.forms())
                if (form->isVisible())
                    frames[form.get()] = form->knownFrame().value_or(QMargins());
            placedWith = frames;
            // Each onFramed goes through raise, so errors in placing are trapped like any
            // handler's.
            for (const auto& form : runtime.forms())
                if (form->onFramed)
                    runtime.raise(form->onFramed);
        });
    // It polls every 20 milliseconds.
    watch->start(20);
}

} // namespace display
