#include "runtime.h"

#include "errors.h"
#include "script.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <exception>
#include <memory>

namespace display {

// Holds the student's input while an event of a program that holds input is handled:
// every piece of input the windowing system delivers (keys, the pointer, a window's
// close box), to a window or straight to a widget, is taken aside, and delivered again,
// as it came, once the outermost event has ended. What reaches a live menu entry on a
// menu bar passes at once.
class Runtime::HeldInput : public QObject {
public:
    explicit HeldInput(Runtime& runtime) : runtime_(runtime)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    // Delivers what was held, in order. Input held meanwhile (by an event that a piece
    // of it raised) joins the end of the queue, and comes after what was there before.
    void release()
    {
        if (releasing_)
            return;
        releasing_ = true;
        const auto done = qScopeGuard([this] { releasing_ = false; });
        while (!held_.empty() && !runtime_.ended()) {
            Held next = std::move(held_.front());
            held_.pop_front();
            // As the windowing system delivered it, spontaneous: a click gives focus.
            if (next.receiver)
                QCoreApplication::instance()->notify(next.receiver, next.event.get());
        }
        if (runtime_.ended())
            held_.clear();
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!event->spontaneous() || !isInput(event->type()) || !runtime_.inputHeld() ||
            reachesLiveEntry(receiver, event))
            return false;
        held_.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

private:
    struct Held {
        QPointer<QObject> receiver;
        std::unique_ptr<QEvent> event;
    };

    static bool isInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::Close:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
            return true;
        default:
            return false;
        }
    }

    // Whether a press, release or move of the pointer lands on a live entry of a menu
    // bar, whether it comes to the window (from the windowing system) or to the bar.
    bool reachesLiveEntry(QObject* receiver, const QEvent* event) const
    {
        const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
        if (!mouse)
            return false;
        QPoint at = mouse->position().toPoint();
        QWidget* target = qobject_cast<QWidget*>(receiver);
        if (auto* window = qobject_cast<QWindow*>(receiver)) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->windowHandle() == window) {
                    target = top->childAt(at);
                    if (target)
                        at = target->mapFrom(top, at);
                    break;
                }
        }
        for (QWidget* w = target; w; w = w->parentWidget())
            if (auto* bar = qobject_cast<QMenuBar*>(w)) {
                const QAction* action = bar->actionAt(bar->mapFrom(target, at));
                for (const MenuEntry* entry : runtime_.live_)
                    if (action && entry->action() == action)
                        return true;
                return false;
            }
        return false;
    }

    Runtime& runtime_;
    std::deque<Held> held_;
    bool releasing_ = false;
};

Runtime::Runtime(QString title) : title_(std::move(title)) {}

Runtime::~Runtime() = default;

Form& Runtime::declareForm(FormDesign design)
{
    forms_.push_back(std::make_unique<Form>(*this, std::move(design)));
    return *forms_.back();
}

Form* Runtime::findForm(const QString& name)
{
    for (auto& f : forms_)
        if (f->name() == name)
            return f.get();
    return nullptr;
}

Form& Runtime::startupForm() { return *forms_.front(); }

void Runtime::start()
{
    raise([this] { startupForm().show(); });
}

void Runtime::holdInputDuringEvents(std::vector<const MenuEntry*> live)
{
    holding_ = true;
    live_ = std::move(live);
    if (!heldInput_ && QCoreApplication::instance())
        heldInput_ = std::make_unique<HeldInput>(*this);
}

bool Runtime::isLive(const MenuEntry& entry) const
{
    return std::find(live_.begin(), live_.end(), &entry) != live_.end();
}

void Runtime::raise(const std::function<void()>& handler)
{
    if (!handler || ended_)
        return;
    handle(handler);
    runAfterEvent();
    if (depth_ == 0)
        showPendingTexts();
    // What the student did while the outermost event ran comes now.
    if (depth_ == 0 && heldInput_)
        heldInput_->release();
}

void Runtime::handle(const std::function<void()>& handler)
{
    if (depth_ == 0)
        stackBase_ = static_cast<const char*>(__builtin_frame_address(0));
    ++depth_;
    // However the handler ends; at the outermost event an ended program leaves the loop.
    const auto leave = qScopeGuard([this] {
        --depth_;
        if (depth_ == 0)
            showPendingTexts();
        if (depth_ == 0 && ended_ && qApp)
            QCoreApplication::exit(status_);
    });
    // An error ends this handler only: a Loop or scan that this event interrupted takes
    // up its work again when the hand-over returns.
    try {
        handler();
    } catch (const RuntimeError& e) {
        errorBox(e.message());
    } catch (const Unwinding&) {
    } catch (const std::exception& e) {
        // A fault of the program itself: still no reason to lose the student's work.
        errorBox(QStringLiteral("Errore interno: ") + QString::fromLocal8Bit(e.what()));
    }
}

void Runtime::showPendingTexts()
{
    // A box's text shown raises nothing that writes another.
    for (TextBox* box : pendingTexts_)
        box->showPending();
    pendingTexts_.clear();
}

void Runtime::afterEachEvent(std::function<void()> hook) { afterEvent_.push_back(std::move(hook)); }

void Runtime::runAfterEvent()
{
    if (ended_ || inAfterEvent_)
        return;
    inAfterEvent_ = true;
    const auto done = qScopeGuard([this] { inAfterEvent_ = false; });
    for (const auto& hook : afterEvent_)
        hook();
}

void Runtime::checkStackSpace() const { requireStack(handOverRoom); }

void Runtime::requireStack(std::size_t room) const
{
    if (depth_ == 0 || !stackBase_)
        return;
    // Measured on the frames themselves, which stay on the thread's stack even where a
    // sanitizer moves local variables elsewhere.
    const auto here = static_cast<const char*>(__builtin_frame_address(0));
    const std::size_t used =
        here < stackBase_ ? std::size_t(stackBase_ - here) : std::size_t(here - stackBase_);
    if (used + room > stackBudget)
        throw RuntimeError(RuntimeError::OutOfStackSpace);
}

void Runtime::doEvents()
{
    if (!ended_) {
        requireStack(0);
        // Pending input is fetched at the screen's rate: a loop that hands over after
        // every step would otherwise repaint the whole panel at every step.
        if (!sinceEvents_.isValid() || sinceEvents_.elapsed() >= eventInterval) {
            showPendingTexts();
            QCoreApplication::processEvents();
            sinceEvents_.start();
        }
        if (!ended_)
            frontend_->handOver();
    }
    if (ended_)
        throw Unwinding{};
}

void Runtime::setLoopPace(int stepsPerSecond)
{
    if (stepsPerSecond < 0)
        raiseInvalidArgument();
    loopPace_ = stepsPerSecond;
}

void Runtime::awaitLoopStep(StepClock& clock, const std::function<bool()>& stopped)
{
    if (!loopPaced() || ended_)
        return;
    // Input handled while waiting runs nested inside the Loop, as at a hand-over.
    requireStack(0);
    constexpr qint64 nanosecondsPerMillisecond = 1000 * 1000;
    constexpr qint64 nanosecondsPerSecond = 1000 * nanosecondsPerMillisecond;
    constexpr qint64 catchUpNanoseconds = 50 * nanosecondsPerMillisecond;
    if (!paceClock_.isValid())
        paceClock_.start();
    if (clock.last_ < 0)
        clock.last_ = paceClock_.nsecsElapsed(); // the first step: due when it was taken
    // Wakes the event loop when the step is due, if no input comes first.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (!ended_ && loopPaced() && !stopped()) {
        const qint64 period = nanosecondsPerSecond / loopPace_;
        const qint64 due = clock.last_ + period;
        const qint64 left = due - paceClock_.nsecsElapsed();
        if (left <= 0) {
            // Steps late by a little (the machine busy with other work, the sleep woken
            // late) are made up by shorter waits after them, so that the pace holds on
            // average; late by more than a period and more than a few frames of the
            // screen (a box left open, a Loop run inside this one), the pace starts
            // again from now rather than hurry the steps that follow.
            const qint64 madeUp = std::max(period, catchUpNanoseconds);
            clock.last_ = -left > madeUp ? due - left : due;
            break;
        }
        if (qApp && left >= nanosecondsPerMillisecond) {
            // Asleep until input comes or the timer, which counts whole milliseconds
            // and so never wakes past the due time, fires (a period is a second at most).
            wake.start(int(left / nanosecondsPerMillisecond));
            showPendingTexts();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        } else {
            // Less than the timer's millisecond, slept: input waits no longer than it
            // does in an unpaced Loop, which fetches it at the screen's rate, and the
            // windows are not repainted at every step of a fast pace.
            QThread::usleep(static_cast<unsigned long>(left / 1000 + 1));
        }
    }
    if (ended_)
        throw Unwinding{};
}

template <typename F> auto Runtime::answered(F show)
{
    showPendingTexts();
    ++boxesOpen_;
    const auto closed = qScopeGuard([this] { --boxesOpen_; });
    return show();
}

void Runtime::msgBox(const QString& text)
{
    answered([&] { frontend_->msgBox(title_, text); });
}

void Runtime::errorBox(const QString& text)
{
    answered([&] { frontend_->errorBox(title_, text); });
}

QString Runtime::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return answered(
        [&] { return frontend_->inputBox(title.isEmpty() ? title_ : title, prompt, defaultText); });
}

void Runtime::popupMenu(MenuEntry& menu)
{
    answered([&] { frontend_->popupMenu(menu); });
}

QString Runtime::fileDialog(const QString& title, const QString& proposed, const QString& filter,
                            bool save)
{
    return answered([&] { return frontend_->fileDialog(title, proposed, filter, save); });
}

bool Runtime::question(const QString& text)
{
    return answered([&] { return frontend_->question(title_, text); });
}

void Runtime::setOpener(std::function<void(const QString&)> opener) { opener_ = std::move(opener); }

void Runtime::openFile(const QString& path)
{
    raise([&] {
        if (opener_)
            opener_(path);
        else
            errorBox(QStringLiteral("Questo programma non apre file: «%1»").arg(path));
    });
}

void Runtime::setFrontend(Frontend* frontend) { frontend_ = frontend ? frontend : &desktop_; }

void Runtime::attachScript(ScriptDriver* driver)
{
    script_ = driver;
    setFrontend(driver);
}

void Runtime::endProgram(int status)
{
    if (!ended_) {
        ended_ = true;
        status_ = status;
        for (auto& f : forms_)
            f->window()->hide();
        for (QWidget* w : widgetWindows_.windows())
            w->hide();
        // No work outlives the program, whatever it was doing.
        widgetWindows_.stopAll();
    }
    if (depth_ > 0)
        throw Unwinding{};
    if (qApp)
        QCoreApplication::exit(status_);
}

void Runtime::formUnloaded()
{
    for (auto& f : forms_)
        if (f->isLoaded())
            return;
    endProgram(0);
}

} // namespace display
