#include "runtime.h"

#include "errors.h"
#include "script.h"

#include <QApplication>
#include <QScopeGuard>
#include <QWidget>

#include <exception>

namespace display {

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

void Runtime::raise(const std::function<void()>& handler)
{
    if (!handler || ended_)
        return;
    if (depth_ == 0)
        stackBase_ = static_cast<const char*>(__builtin_frame_address(0));
    ++depth_;
    // However the handler ends; at the outermost event an ended program leaves the loop.
    const auto leave = qScopeGuard([this] {
        --depth_;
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
            QCoreApplication::processEvents();
            sinceEvents_.start();
        }
        if (!ended_)
            frontend_->handOver();
    }
    if (ended_)
        throw Unwinding{};
}

void Runtime::msgBox(const QString& text) { frontend_->msgBox(title_, text); }

void Runtime::errorBox(const QString& text) { frontend_->errorBox(title_, text); }

QString Runtime::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return frontend_->inputBox(title.isEmpty() ? title_ : title, prompt, defaultText);
}

void Runtime::popupMenu(MenuEntry& menu) { frontend_->popupMenu(menu); }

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
