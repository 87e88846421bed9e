#include "form.h"

#include "conversions.h"
#include "panelparts.h"
#include "runtime.h"
#include "systemcolors.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace display {

// The top-level window: its close box is an input like any other.
class FormWindow : public QWidget {
public:
    explicit FormWindow(Form& form) : form_(form) {}

protected:
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        form_.closeBox();
    }

private:
    Form& form_;
};

// Shows a plot window's persistent image. Drawing marks what changed; the repaint
// follows at the screen's rate, so a loop that hands over after every step does not
// pay for a paint each time.
class Canvas : public QWidget {
public:
    Canvas(Form& form, Surface& surface, QWidget* parent)
        : QWidget(parent), form_(form), surface_(surface)
    {
        setAttribute(Qt::WA_StaticContents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        repaintTimer_.setSingleShot(true);
        repaintTimer_.setInterval(16);
        QObject::connect(&repaintTimer_, &QTimer::timeout, this, [this] {
            update(dirty_);
            dirty_ = QRect();
        });
        surface_.changed = [this](const QRect& r) {
            dirty_ |= r;
            if (!repaintTimer_.isActive())
                repaintTimer_.start();
        };
    }
    ~Canvas() override { surface_.changed = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), surface_.image(), event->rect());
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPointF p = user(event);
        form_.mouseMove(buttonOf(event->buttons()), p.x(), p.y());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPointF p = user(event);
        const int button = buttonOf(event->button());
        form_.runtime_.raise([&] {
            if (form_.onMouseDown)
                form_.onMouseDown(button, double(toSingle(p.x())), double(toSingle(p.y())));
        });
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            form_.runtime_.raise([this] {
                if (form_.onClick)
                    form_.onClick();
            });
    }

private:
    // In double precision: the handler's entry takes it to single precision, where a
    // position beyond that range is the runtime's Overflow.
    QPointF user(QMouseEvent* event) const
    {
        return surface_.mapping().toUser(QPointF(event->position().toPoint()));
    }
    static int buttonOf(Qt::MouseButtons b)
    {
        return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
               (b & Qt::MiddleButton ? 4 : 0);
    }

    Form& form_;
    Surface& surface_;
    QTimer repaintTimer_;
    QRect dirty_;
};

Form::Form(Runtime& runtime, FormDesign design)
    : runtime_(runtime), design_(std::move(design)), window_(std::make_unique<FormWindow>(*this))
{
    window_->setWindowTitle(design_.caption);
    if (design_.fixedBorder)
        window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint);
    for (const auto& m : design_.menus) {
        menus_.push_back(std::make_unique<MenuEntry>(runtime_, m, window_.get()));
        if (!m.visible)
            continue;
        if (!menuBar_)
            menuBar_ = new QMenuBar(window_.get());
        MenuEntry& entry = *menus_.back();
        if (entry.menu())
            menuBar_->addMenu(entry.menu());
        else
            menuBar_->addAction(entry.action());
    }
    client_ = new QWidget(window_.get());
    if (design_.plot) {
        surface_ = std::make_unique<Surface>(
            QSize(design_.width / twipsPerPixel, design_.height / twipsPerPixel));
        canvas_ = new Canvas(*this, *surface_, client_);
    }
    if (design_.backColor) {
        const Color back = resolveColor(*design_.backColor);
        if (surface_)
            surface_->setBackColor(back);
        QPalette palette = client_->palette();
        palette.setColor(QPalette::Window, QColor(toQRgb(back)));
        client_->setPalette(palette);
        client_->setAutoFillBackground(true);
    }
    buildControls();
    left_ = design_.left / twipsPerPixel;
    top_ = design_.top / twipsPerPixel;
    clientWidth_ = design_.width / twipsPerPixel;
    clientHeight_ = design_.height / twipsPerPixel;
    applyGeometry();
}

Form::~Form()
{
    controlsByName_.clear();
    controls_.clear();
    menus_.clear();
    window_.reset(); // the canvas lets go of the surface before the surface goes
}

void Form::buildControls()
{
    for (const auto& d : design_.controls) {
        // A control in a frame is the frame's child, placed relative to it; the frame
        // comes before it in the design.
        QWidget* parent = client_;
        if (!d.container.isEmpty()) {
            const auto frame = std::find_if(controls_.begin(), controls_.end(), [&](const auto& c) {
                return c->name() == d.container;
            });
            if (frame == controls_.end())
                throw std::logic_error("no frame named " + d.container.toStdString());
            parent = (*frame)->widget();
        }
        switch (d.kind) {
        case ControlKind::TextBox:
            controls_.push_back(std::make_unique<TextBox>(runtime_, d, parent));
            break;
        case ControlKind::CheckBox:
            controls_.push_back(std::make_unique<CheckBox>(runtime_, d, parent));
            break;
        case ControlKind::Button:
            controls_.push_back(std::make_unique<Button>(runtime_, d, parent));
            break;
        case ControlKind::ScrollBar:
            controls_.push_back(std::make_unique<ScrollBar>(runtime_, d, parent));
            break;
        case ControlKind::Label:
            controls_.push_back(std::make_unique<Label>(runtime_, d, parent));
            break;
        case ControlKind::Frame:
            controls_.push_back(std::make_unique<Frame>(runtime_, d, parent));
            break;
        case ControlKind::Line:
        case ControlKind::Shape:
            controls_.push_back(std::make_unique<Figure>(runtime_, d, parent));
            break;
        }
    }
    for (auto& c : controls_)
        controlsByName_.emplace(c->name(), c.get());
}

void Form::applyGeometry()
{
    const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
    if (menuBar_)
        menuBar_->setGeometry(0, 0, clientWidth_, menuHeight);
    client_->setGeometry(0, menuHeight, clientWidth_, clientHeight_);
    if (canvas_) {
        canvas_->setGeometry(0, 0, clientWidth_, clientHeight_);
        surface_->resize({clientWidth_, clientHeight_});
    }
    window_->setFixedSize(clientWidth_, clientHeight_ + menuHeight);
    window_->move(left_, top_);
}

void Form::ensureLoaded()
{
    if (loaded_)
        return;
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
    return {1, 28, 1, 1};
}

int Form::width()
{
    ensureLoaded();
    const QMargins m = frameMargins();
    return (clientWidth_ + m.left() + m.right()) * twipsPerPixel;
}

int Form::height()
{
    ensureLoaded();
    const QMargins m = frameMargins();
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
    const int frame = width() / twipsPerPixel - clientWidth_;
    clientWidth_ = qMax(1, twips / twipsPerPixel - frame);
    applyGeometry();
}

void Form::setHeight(int twips)
{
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
    closedByUser_ = false;
    window_->show();
}

bool Form::isVisible() const { return window_->isVisible(); }

void Form::unload()
{
    if (!loaded_)
        return;
    window_->hide();
    loaded_ = false;
    closedByUser_ = false;
    // As designed again, for the next reference that loads it.
    window_->setWindowTitle(design_.caption);
    for (auto& c : controls_)
        c->restoreDesign();
    left_ = design_.left / twipsPerPixel;
    top_ = design_.top / twipsPerPixel;
    clientWidth_ = design_.width / twipsPerPixel;
    clientHeight_ = design_.height / twipsPerPixel;
    if (surface_) {
        surface_->cls();
        surface_->scaleTwips();
        surface_->setForeColor(0);
        surface_->setDrawWidth(1);
        surface_->setDrawStyle(Surface::Solid);
    }
    applyGeometry();
    runtime_.formUnloaded();
}

Control* Form::findControl(const QString& name)
{
    const auto found = controlsByName_.find(name);
    return found == controlsByName_.end() ? nullptr : found->second;
}

MenuEntry* Form::findMenu(const QString& name)
{
    for (auto& m : menus_)
        if (MenuEntry* found = m->find(name))
            return found;
    return nullptr;
}

template <typename T> T& Form::wire(const QString& name)
{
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
    if (closedByUser_) {
        closedByUser_ = false;
        window_->show();
    }
    return *surface_;
}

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
    if (!surface_)
        throw std::logic_error(design_.name.toStdString() + " is not a plot window");
    return *surface_;
}

void Form::savePicture(const QString& path) { picture().savePicture(path); }

void Form::mouseMove(int button, double x, double y)
{
    runtime_.raise([&] {
        if (onMouseMove)
            onMouseMove(button, double(toSingle(x)), double(toSingle(y)));
    });
}

void Form::mousePress(int button, double x, double y)
{
    runtime_.raise([&] {
        if (onMouseDown)
            onMouseDown(button, double(toSingle(x)), double(toSingle(y)));
    });
    if (button == 1)
        runtime_.raise([this] {
            if (onClick)
                onClick();
        });
}

void Form::closeBox()
{
    runtime_.raise([this] {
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
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    // A window manager frames a new window within a few tenths of a second; windows not
    // framed in two seconds are taken as frameless (no window manager). One that frames
    // them later still has them placed again, for a while after start-up.
    constexpr qint64 patience = 2000, vigil = 20000; // milliseconds
    using Frames = std::map<const Form*, QMargins>;
    auto* watch = new QTimer(qApp);
    QObject::connect(
        watch, &QTimer::timeout, watch,
        [&runtime, watch, clock = QElapsedTimer(), placedWith = std::optional<Frames>()]() mutable {
            if (!clock.isValid())
                clock.start();
            if (runtime.ended() || clock.elapsed() > vigil) {
                watch->stop();
                watch->deleteLater();
                return;
            }
            if (!placedWith) {
                for (const auto& form : runtime.forms())
                    if (form->isVisible() && !form->knownFrame() && clock.elapsed() < patience)
                        return;
                for (const auto& form : runtime.forms())
                    if (form->isVisible() && !form->knownFrame())
                        form->assumeFrameless();
            } else {
                bool changed = false;
                for (const auto& [form, frame] : *placedWith)
                    changed = changed || (form->isVisible() && form->knownFrame() != frame);
                if (!changed)
                    return;
            }
            Frames frames;
            for (const auto& form : runtime.forms())
                if (form->isVisible())
                    frames[form.get()] = form->knownFrame().value_or(QMargins());
            placedWith = frames;
            for (const auto& form : runtime.forms())
                if (form->onFramed)
                    runtime.raise(form->onFramed);
        });
    watch->start(20);
}

} // namespace display
