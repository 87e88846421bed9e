#include "placement.h"

#include "display/form.h"
#include "display/runtime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace analisi {

namespace {

// How far a window steps aside from one already open at the same corner, in pixels.
constexpr int cascadeStep = 28;

// The windows placed in this run, in the order they were first shown.
std::vector<QPointer<QWidget>>& placedWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

bool placed(const QWidget& window)
{
    const auto& windows = placedWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [&](const QPointer<QWidget>& w) { return w == &window; });
}

// The remembered places are the program's own: one settings file per program.
QSettings programSettings()
{
    return QSettings(QStringLiteral("dynlab"), QCoreApplication::applicationName());
}

QString key(const QWidget& window, const char* what)
{
    return QStringLiteral("windows/") + window.objectName() + QLatin1Char('/') +
           QLatin1String(what);
}

// The place (the frame's corner) and size (without the frame) a window had when it was
// last hidden, or when the program ended with it open.
void remember(const QWidget& window)
{
    if (window.objectName().isEmpty())
        return;
    QSettings settings = programSettings();
    settings.setValue(key(window, "place"), window.pos());
    settings.setValue(key(window, "size"), window.size());
}

// Writes a window's place whenever it is hidden (closed by its close box, or hidden with
// the program's other windows).
class Rememberer : public QObject {
public:
    explicit Rememberer(QWidget& window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (window_.isVisible())
                remember(window_);
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Hide)
            remember(window_);
        return false;
    }

private:
    QWidget& window_;
};

// The window manager's decorations around a window: its own once it has been framed, else
// those of the panel, framed by the same window manager.
QMargins frameMargins(const QWidget& window, const QWidget& panel)
{
    const auto margins = [](const QWidget& w) {
        const QRect frame = w.frameGeometry(), inner = w.geometry();
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                        frame.right() - inner.right(), frame.bottom() - inner.bottom());
    };
    const QMargins own = margins(window);
    return own.isNull() ? margins(panel) : own;
}

// Sides of the panel in the order a window tries them.
enum class Side { Right, Below, Left, Above, Anywhere };

// The window's corner within `room`, held against the panel on its side and stepped
// `step` pixels away from it; `size` is brought within `room` first.
QRect anchored(Side side, QRect room, QRect panel, QSize size, int step)
{
    size = size.boundedTo(room.size());
    const int xLeast = room.left(), xMost = room.right() + 1 - size.width();
    const int yLeast = room.top(), yMost = room.bottom() + 1 - size.height();
    int x = 0, y = 0;
    switch (side) {
    case Side::Right:
        x = xLeast + step;
        y = panel.top() + step;
        break;
    case Side::Below:
        x = panel.left() + step;
        y = yLeast + step;
        break;
    case Side::Left:
        x = xMost - step;
        y = panel.top() + step;
        break;
    case Side::Above:
        x = panel.left() + step;
        y = yMost - step;
        break;
    case Side::Anywhere:
        x = xLeast + step;
        y = yLeast + step;
        break;
    }
    return QRect(QPoint(std::clamp(x, xLeast, xMost), std::clamp(y, yLeast, yMost)), size);
}

qint64 area(QSize size) { return qint64(size.width()) * size.height(); }

// Once the window manager has framed the window, its frame is brought onto the one chosen:
// the decorations were guessed from the panel's, which may differ (a window of fixed size
// has no handle to resize it by).
void fitWhenFramed(QWidget& window, QRect frame, QRect available)
{
    auto* timer = new QTimer(&window);
    timer->setInterval(20);
    QObject::connect(
        timer, &QTimer::timeout, &window, [&window, timer, frame, available, tries = 0]() mutable {
            const QWindow* handle = window.windowHandle();
            const bool framed = handle && handle->isExposed() && !handle->frameMargins().isNull();
            // A second or so: a window manager that frames nothing leaves it as it is.
            if (!framed && ++tries < 60)
                return;
            timer->stop();
            timer->deleteLater();
            if (!framed)
                return;
            const QMargins m = handle->frameMargins();
            const QSize extra(m.left() + m.right(), m.top() + m.bottom());
            const QSize client = (frame.size() - extra).expandedTo(window.minimumSize());
            const QSize outer = client + extra;
            const QPoint at(std::max(available.left(),
                                     std::min(frame.left(), available.right() + 1 - outer.width())),
                            std::max(available.top(), std::min(frame.top(), available.bottom() + 1 -
                                                                                outer.height())));
            if (client != window.size())
                window.resize(client);
            if (at != window.pos())
                window.move(at);
        });
    timer->start();
}

// The frame (the window manager's decorations included) for a window whose frame would
// best be `wanted` and never less than `least`, within `available` and clear of `panel`;
// `taken` are the frames of the windows already placed, whose corners it avoids.
QRect frameBeside(QSize wanted, QSize least, QRect available, QRect panel,
                  std::span<const QRect> taken)
{
    least = least.boundedTo(available.size());
    wanted = wanted.expandedTo(least).boundedTo(available.size());
    struct Room {
        Side side;
        QRect rect;
    };
    std::vector<Room> rooms;
    if (panel.intersects(available)) {
        const std::array<Room, 4> sides{{
            {Side::Right,
             QRect(QPoint(panel.right() + 1, available.top()), available.bottomRight())},
            {Side::Below,
             QRect(QPoint(available.left(), panel.bottom() + 1), available.bottomRight())},
            {Side::Left, QRect(available.topLeft(), QPoint(panel.left() - 1, available.bottom()))},
            {Side::Above, QRect(available.topLeft(), QPoint(available.right(), panel.top() - 1))},
        }};
        for (const Room& room : sides) {
            const QRect inside = room.rect & available;
            if (!inside.isEmpty())
                rooms.push_back({room.side, inside});
        }
    }
    if (rooms.empty())
        rooms.push_back({Side::Anywhere, available});

    // The first side where the window fits as it would be; else the one where it loses
    // least, among those that hold its least size if any does.
    const auto holds = [](const Room& room, QSize size) {
        return room.rect.width() >= size.width() && room.rect.height() >= size.height();
    };
    const Room* chosen = nullptr;
    for (const Room& room : rooms)
        if (!chosen && holds(room, wanted))
            chosen = &room;
    if (!chosen) {
        const bool anyHoldsLeast =
            std::any_of(rooms.begin(), rooms.end(), [&](const Room& r) { return holds(r, least); });
        for (const Room& room : rooms) {
            if (anyHoldsLeast && !holds(room, least))
                continue;
            if (!chosen || area(wanted.boundedTo(room.rect.size())) >
                               area(wanted.boundedTo(chosen->rect.size())))
                chosen = &room;
        }
    }

    // Away from the corners of the windows already open: a step further each time, the
    // window a step smaller where the room leaves no space to step into.
    const auto cornerTaken = [&](QPoint corner) {
        return std::any_of(taken.begin(), taken.end(), [&](const QRect& t) {
            return (t.topLeft() - corner).manhattanLength() < cascadeStep;
        });
    };
    const QRect first = anchored(chosen->side, chosen->rect, panel, wanted, 0);
    for (int k = 0; k < 8; ++k) {
        const int step = k * cascadeStep;
        const QSize room = chosen->rect.size() - QSize(step, step);
        const QSize size = wanted.boundedTo(room).expandedTo(least.boundedTo(chosen->rect.size()));
        const QRect frame = anchored(chosen->side, chosen->rect, panel, size, step);
        if (!cornerTaken(frame.topLeft()))
            return frame;
    }
    return first;
}

} // namespace

void showBeside(QWidget& window, display::Form& panel)
{
    if (!placed(window)) {
        auto& windows = placedWindows();
        std::erase_if(windows, [](const QPointer<QWidget>& w) { return w.isNull(); });
        std::vector<QRect> taken;
        for (const QPointer<QWidget>& w : windows)
            if (w->isVisible())
                taken.push_back(w->frameGeometry());
        windows.emplace_back(&window);

        const QWidget& panelWindow = *panel.window();
        const QScreen* screen = panelWindow.screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        const QRect controls = panelWindow.frameGeometry();
        const QMargins margins = frameMargins(window, panelWindow);
        const QSize frameExtra(margins.left() + margins.right(), margins.top() + margins.bottom());

        // A run driven by a script starts from the windows' own sizes, as every run of
        // that script does, and leaves the student's places alone.
        const bool remembering = !panel.runtime().script() && !window.objectName().isEmpty();
        QSize wanted = window.size() + frameExtra;
        std::optional<QPoint> rememberedPlace;
        if (remembering) {
            const QSettings settings = programSettings();
            const QSize size = settings.value(key(window, "size")).toSize();
            if (size.isValid() && !size.isEmpty())
                wanted = size + frameExtra;
            const QVariant place = settings.value(key(window, "place"));
            if (place.isValid())
                rememberedPlace = place.toPoint();
            new Rememberer(window);
        }
        const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize()) + frameExtra;
        if (available.isValid()) {
            QRect frame;
            // Where the student left it, if that is still whole on this screen and clear
            // of the panel (another screen, or a panel placed otherwise, may not be).
            if (rememberedPlace) {
                const QRect there(*rememberedPlace, wanted.expandedTo(least));
                if (available.contains(there) && !there.intersects(controls))
                    frame = there;
            }
            if (frame.isNull())
                frame = frameBeside(wanted, least, available, controls, taken);
            // Headless there is no screen to fit: a window keeps the size its contents
            // ask (or the one remembered), so that a script's pictures are the same on
            // every machine.
            const bool headless = QGuiApplication::platformName() == QLatin1String("offscreen") ||
                                  QGuiApplication::platformName() == QLatin1String("minimal");
            window.resize(headless ? wanted - frameExtra
                                   : (frame.size() - frameExtra).expandedTo(QSize(1, 1)));
            window.move(frame.topLeft());
            if (!headless)
                fitWhenFramed(window, frame, available);
        } else if (wanted != window.size() + frameExtra) {
            window.resize(wanted - frameExtra);
        }
    }
    window.show();
    // Headless there is no window manager to bring it forward.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        window.raise();
        window.activateWindow();
    }
}

} // namespace analisi
