#pragma once

// The scripted driver: a script stands for the student's input, one command a line,
// taken when the program waits for input (idle) or at a hand-over inside a running
// Loop or scan, one command per hand-over. While the runtime holds input, a command
// that arrives at a hand-over waits for the event to end, except `idle` and a click on
// a live menu entry. What the program shows is printed.

#include "frontend.h"
#include "widgetwindows.h"

#include <QString>
#include <QStringList>

class QWidget;
class QLineEdit;

#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace display {

class Runtime;
class Form;
class Control;
class MenuEntry;
class TextBox;

class ScriptDriver : public Frontend {
public:
    using Output = std::function<void(const QString& line)>;

    ScriptDriver(Runtime& runtime, const QString& script, Output out, Output err);

    bool atEnd() const { return next_ >= lines_.size() && waiting_.empty(); }
    // The idle loop: every command in turn, then the program ends as at its exit.
    void runToEnd();
    // Takes the next command; at a hand-over inside running work this is all the input
    // that arrives. An `idle` lets hand-overs pass with none.
    void handOver() override;
    // Runs commands until the script ends or the program does; for tests that feed a
    // script piece by piece.
    void runAvailable();
    void append(const QString& script);

    // How the script is played: `milliseconds` between two commands (the program's
    // windows live meanwhile), and whether on a display, where `geometry` reports the
    // places the window manager gave.
    void setPace(int milliseconds, bool onScreen);

    void report(const QString& line) { out_(line); }
    QString answerInputBox(const QString& prompt, const QString& defaultText);
    QString nextAnswer(const QString& proposed);
    MenuEntry* choosePopupEntry(MenuEntry& menu);

    // The boxes and menus a script stands in for: what they show is printed, and the
    // answers and choices queued by the script are taken.
    void msgBox(const QString& title, const QString& text) override;
    void errorBox(const QString& title, const QString& text) override;
    QString inputBox(const QString& title, const QString& prompt,
                     const QString& defaultText) override;
    void popupMenu(MenuEntry& menu) override;
    // A file dialog prints `filedialog: TITLE | PROPOSED` and takes the next answer as an
    // input box does (`accept`: the name proposed). A question prints `question: TEXT`;
    // `accept`, or an answer "sì" (or "si", "yes"), says Sì; anything else, or no answer
    // queued, says No.
    QString fileDialog(const QString& title, const QString& proposed, const QString& filter,
                       bool save) override;
    bool question(const QString& title, const QString& text) override;
    // A progress dialog prints `progress: TEXT`; a `cancel` queued next cancels it (and is
    // taken), anything else stays queued for the boxes that follow, and the program waits
    // for its work to end.
    bool cancelsProgress(const QString& text) override;

    // The commands a script knows, one a line with its arguments and what it stands for.
    static QString commandList();

private:
    struct Line {
        int number = 0;
        QString text;
    };
    // A form's control or menu entry, a form, or else a widget of a window built from
    // Qt's widgets (or that window itself).
    struct Target {
        Form* form = nullptr;
        Control* control = nullptr;
        MenuEntry* menu = nullptr;
        QWidget* widget = nullptr;
    };
    struct Answer {
        enum Kind { Text, Default, Cancel } kind;
        QString text;
    };

    // A command: its name, its arguments and meaning as the command list shows them,
    // and its handler, which reads its arguments from the rest of the line.
    struct Command {
        const char* name;
        const char* arguments;
        const char* meaning;
        void (ScriptDriver::*run)(const QString& rest);
    };
    static std::span<const Command> commands();

    // The next command: one that waited for the end of an event first.
    void takeOne();
    // Between two commands: the pace's pause, events handled meanwhile.
    void pause();
    // On a display: until the window manager has shown `window`, briefly.
    static void settle(QWidget& window);
    void run(const Line& line);
    // At a hand-over while input is held: the next command arrives, and waits unless it
    // is `idle` or a click on a live entry, which run at once.
    void arriveWhileHeld();
    // Whether `click` with these arguments clicks a live menu entry.
    bool clicksLiveEntry(const QString& rest) const;
    void execute(const QString& command, const QString& rest);

    void setText(const QString& rest);
    void typeText(const QString& rest);
    void backspaces(const QString& rest);
    void click(const QString& rest);
    void value(const QString& rest);
    void move(const QString& rest);
    void press(const QString& rest);
    void answer(const QString& rest);
    void accept(const QString& rest);
    void cancel(const QString& rest);
    void choose(const QString& rest);
    void idle(const QString& rest);
    void print(const QString& rest);
    void pixel(const QString& rest);
    void geometry(const QString& rest);
    void wait(const QString& rest);
    void wheel(const QString& rest);
    void drag(const QString& rest);

    // The widget windows' part of the commands.
    void editLine(QLineEdit& edit, const QString& command, const QString& text);
    void clickWidget(QWidget& widget, const QString& name);
    void valueOfWidget(QWidget& widget, const QString& name, int value);
    QString widgetText(QWidget& widget, const QString& name);
    void pixelOfWidget(QWidget& window, const QString& rest);

    // A widget window with a main picture named first in `rest` (and no form of that
    // name), its picture in `picture` and the `count` numbers after the name in
    // `numbers`; false for any other name. The script fails with `usage` when the
    // numbers are not `count`.
    bool onPicture(const QString& rest, int count, const char* usage,
                   WidgetWindows::Picture& picture, std::vector<double>& numbers,
                   QStringList* words = nullptr);
    // The student's pointer over a picture: it moves to a world point (leaving the
    // picture when the point maps nowhere), a button goes down or up there, the wheel
    // turns there; each delivered to the picture widget as Qt's own event.
    void pointerTo(const WidgetWindows::Picture& picture, double x, double y,
                   Qt::MouseButtons held);
    void buttonAt(const WidgetWindows::Picture& picture, double x, double y, Qt::MouseButton button,
                  bool down);

    // The control, menu entry or form a name stands for; null parts when there is none.
    Target lookup(const QString& name) const;
    // The same, or the script fails naming what is missing.
    Target resolve(const QString& name);
    // The text box named first in `rest`, the rest of the line in `text`; null when it
    // is disabled, where input does not reach it, or when the name is a widget's line
    // edit, which `edit` then holds.
    TextBox* enabledTextBox(const QString& rest, QString& text, QLineEdit** edit = nullptr);
    // The form named first in `rest` and the `count` words after it, as `move`, `press`
    // and `pixel` take them; else the script fails with `usage`.
    Form& formAndWords(const QString& rest, int count, const char* usage, QStringList& words);
    Form& formNamed(const QString& name);
    double number(const QString& text);
    int count(const QString& text);
    [[noreturn]] void fail(const QString& message);

    Runtime& runtime_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::deque<Line> waiting_; // arrived while input was held
    int current_ = 0;
    int idleLeft_ = 0;
    std::deque<Answer> answers_;
    std::deque<QString> choices_;
    Output out_, err_;
    int pace_ = 0; // milliseconds
    bool onScreen_ = false;
    bool started_ = false; // a command has run
};

} // namespace display
