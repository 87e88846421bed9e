#pragma once

// The runtime a program runs in: its forms, the entry of every event (where errors are
// trapped), the hand-over to pending input, the modal boxes, and the end of the program.

#include "form.h"
#include "frontend.h"
#include "program.h"
#include "widgetwindows.h"

#include <QElapsedTimer>
#include <QString>

#include <cstddef>

#include <functional>
#include <memory>
#include <vector>

namespace display {

class ScriptDriver;

class Runtime {
public:
    // `title` is the program's title, the caption of its message boxes.
    explicit Runtime(QString title);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const QString& title() const { return title_; }
    // What the program tells of itself on its command line (its map, its examples), as
    // runProgram starts it; a runtime started otherwise knows only its title.
    void setAbout(const About& about) { about_ = about; }
    const About& about() const { return about_; }

    // Forms are declared once, built hidden, and loaded on first reference.
    Form& declareForm(FormDesign design);
    Form* findForm(const QString& name);
    const std::vector<std::unique_ptr<Form>>& forms() const { return forms_; }
    // The first form declared is the start-up form.
    Form& startupForm();

    // Loads and shows the start-up form.
    void start();

    // Every event enters here. A runtime error is shown in the error box and abandons
    // this handler with whatever it started; work that it interrupted at a hand-over
    // (a Loop, a scan) goes on.
    void raise(const std::function<void()>& handler);
    bool handling() const { return depth_ > 0; }

    // A box written while an event is handled, to be shown with the others (see TextBox).
    void showLater(TextBox& box) { pendingTexts_.push_back(&box); }
    // Gives every box written since the texts were last shown its text.
    void showPendingTexts();

    // For a program whose events take no input until they end: while one is handled,
    // its hand-overs keep the windows live (repaints, timers) but hold what the student
    // does, which then comes as events of their own once it has ended, in order. The
    // entries in `live` (the end of the program) still work at once.
    void holdInputDuringEvents(std::vector<const MenuEntry*> live);
    // Whether input is held now: in that mode, while an event is handled and no box or
    // pop-up menu waits for an answer.
    bool inputHeld() const { return holding_ && depth_ > 0 && boxesOpen_ == 0; }
    // Whether the entry works even while input is held.
    bool isLive(const MenuEntry& entry) const;

    // Runs the handlers of pending input, then returns. Handlers run nested inside the
    // caller, so each hand-over that runs one deepens the stack: past what the stack
    // holds safely, the hand-over is the runtime's "out of stack space" error instead.
    void doEvents();
    // The same check alone, for work that is about to hand over: a Loop started too
    // deep fails before its first step. It keeps room for the work's own hand-overs, so
    // that work it lets start never fails at one of them.
    void checkStackSpace() const;

    // How fast a Loop steps: `unpaced` (the default) as fast as the machine allows, else
    // that many steps a second.
    static constexpr int unpaced = 0;
    void setLoopPace(int stepsPerSecond);
    bool loopPaced() const { return loopPace_ != unpaced; }

    // When a Loop's next step is due. Each Loop keeps its own from its first step, so
    // that a Loop started inside another one keeps its pace, and the outer one goes on
    // at once when the inner one has ended.
    class StepClock {
        friend class Runtime;
        qint64 last_ = -1; // when the last step was due, in nanoseconds of the runtime's clock
    };
    // Between two steps of a paced Loop, after the hand-over: waits until the next step
    // is due, asleep in the event loop, while the student's input is handled as it comes,
    // and ends early when `stopped` says that the Loop is to end, when the Loop is no
    // longer paced or when the program ends. A step is due one period after the last
    // one was due, so that the steps keep the pace on average; a Loop behind its pace
    // takes its next step at once, and one far behind (a box left open, a Loop run
    // inside it) counts its time again from there. Unpaced it returns at once.
    void awaitLoopStep(StepClock& clock, const std::function<bool()>& stopped);

    void msgBox(const QString& text);
    // The text typed, the empty text on cancel.
    QString inputBox(const QString& prompt, const QString& title = {},
                     const QString& defaultText = {});
    void popupMenu(MenuEntry& menu);
    void errorBox(const QString& text);
    // A file dialog (see Frontend::fileDialog) and a question answered Sì or No, modal
    // as the boxes are.
    QString fileDialog(const QString& title, const QString& proposed, const QString& filter,
                       bool save);
    bool question(const QString& text);

    // What opens a file the command line names (`--open FILE`): a program that reads
    // files sets it. The file is opened as one event; without an opener the error box
    // says that the program opens no files.
    void setOpener(std::function<void(const QString& path)> opener);
    void openFile(const QString& path);

    // The windows built from Qt's widgets (the analysis windows) and the background work
    // they start, beside the designed forms.
    WidgetWindows& widgetWindows() { return widgetWindows_; }
    const WidgetWindows& widgetWindows() const { return widgetWindows_; }
    // Runs after every event the program handles (at any depth, not within itself),
    // for what follows the program's state: the analysis windows see whether what they
    // show is out of date. It must not throw.
    void afterEachEvent(std::function<void()> hook);

    // Ends the program: every form is unloaded, the background work is cancelled and
    // waited for, and the handlers in progress end.
    void endProgram(int status = 0);
    bool ended() const { return ended_; }
    int exitStatus() const { return status_; }
    // Called by a form when it unloads: the last one ends the program.
    void formUnloaded();

    // Who the boxes, pop-up menus and hand-overs meet: the desktop unless set (null
    // sets the desktop again).
    void setFrontend(Frontend* frontend);
    Frontend& frontend() const { return *frontend_; }
    // A script as the front end; null gives the desktop back.
    void attachScript(ScriptDriver* driver);
    ScriptDriver* script() const { return script_; }

private:
    // Thrown to unwind the handlers in progress after an error or at the end.
    struct Unwinding {};
    // The windowing system's input held while an event is handled.
    class HeldInput;

    void handle(const std::function<void()>& handler);
    void runAfterEvent();
    // Runs `show` (a box or a pop-up menu) with the student's input reaching it.
    template <typename F> auto answered(F show);

    static constexpr int eventInterval = 10; // milliseconds between fetches of input
    // The stack the nested handlers may take, measured from the outermost event; the rest
    // of the thread's stack is left to the deepest handler's own work.
    static constexpr std::size_t stackBudget = 1024 * 1024;
    static constexpr std::size_t handOverRoom = 64 * 1024;

    // Throws "out of stack space" when the nested handlers, with `room` more, would take
    // more than the budget.
    void requireStack(std::size_t room) const;

    QString title_;
    About about_{nullptr};
    QElapsedTimer sinceEvents_;
    int loopPace_ = unpaced;
    QElapsedTimer paceClock_; // the time of the StepClocks
    std::vector<std::unique_ptr<Form>> forms_;
    std::vector<TextBox*> pendingTexts_;
    DesktopFrontend desktop_;
    Frontend* frontend_ = &desktop_;
    ScriptDriver* script_ = nullptr;
    int depth_ = 0;
    const char* stackBase_ = nullptr; // the outermost event's frame
    bool holding_ = false;
    int boxesOpen_ = 0;
    std::vector<const MenuEntry*> live_;
    std::unique_ptr<HeldInput> heldInput_;
    bool ended_ = false;
    int status_ = 0;
    WidgetWindows widgetWindows_;
    std::vector<std::function<void()>> afterEvent_;
    bool inAfterEvent_ = false;
    std::function<void(const QString&)> opener_;
};

} // namespace display
