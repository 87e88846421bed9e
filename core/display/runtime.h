#pragma once

// The runtime a program runs in: its forms, the entry of every event (where errors are
// trapped), the hand-over to pending input, the modal boxes, and the end of the program.

#include "form.h"

#include <QElapsedTimer>
#include <QString>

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

    // Forms are declared once, built hidden, and loaded on first reference.
    Form& declareForm(FormDesign design);
    Form* findForm(const QString& name);
    const std::vector<std::unique_ptr<Form>>& forms() const { return forms_; }
    // The first form declared is the start-up form.
    Form& startupForm();

    // Loads and shows the start-up form.
    void start();

    // Every event enters here. A runtime error is shown in the error box; the handler
    // and whatever it ran in (a Loop, a scan) are abandoned; the program goes on.
    void raise(const std::function<void()>& handler);
    bool handling() const { return depth_ > 0; }

    // Runs the handlers of pending input, then returns.
    void doEvents();

    void msgBox(const QString& text);
    // The text typed, the empty text on cancel.
    QString inputBox(const QString& prompt, const QString& title = {},
                     const QString& defaultText = {});
    void popupMenu(MenuEntry& menu);
    void errorBox(const QString& text);

    // Ends the program: every form is unloaded and the handlers in progress end.
    void endProgram(int status = 0);
    bool ended() const { return ended_; }
    int exitStatus() const { return status_; }
    // Called by a form when it unloads: the last one ends the program.
    void formUnloaded();

    void attachScript(ScriptDriver* driver) { script_ = driver; }
    ScriptDriver* script() const { return script_; }

private:
    // Thrown to unwind the handlers in progress after an error or at the end.
    struct Unwinding {};

    static constexpr int eventInterval = 10; // milliseconds between fetches of input

    QString title_;
    QElapsedTimer sinceEvents_;
    std::vector<std::unique_ptr<Form>> forms_;
    ScriptDriver* script_ = nullptr;
    int depth_ = 0;
    bool abandoning_ = false;
    bool ended_ = false;
    int status_ = 0;
};

} // namespace display
