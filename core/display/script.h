#pragma once

// The scripted driver: a script stands for the student's input, one command a line,
// taken when the program waits for input (idle) or at a hand-over inside a running
// Loop or scan, one command per hand-over. What the program shows is printed.

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace display {

class Runtime;
class Form;
class Control;
class MenuEntry;

class ScriptDriver {
public:
    using Output = std::function<void(const QString& line)>;

    ScriptDriver(Runtime& runtime, const QString& script, Output out, Output err);

    bool atEnd() const { return next_ >= lines_.size(); }
    // The idle loop: every command in turn, then the program ends as at its exit.
    void runToEnd();
    // Takes the next command; at a hand-over inside running work this is all the input
    // that arrives. An `idle` lets hand-overs pass with none.
    void handOver();
    // Runs commands until the script ends or the program does; for tests that feed a
    // script piece by piece.
    void runAvailable();
    void append(const QString& script);

    void report(const QString& line) { out_(line); }
    QString answerInputBox(const QString& prompt, const QString& defaultText);
    MenuEntry* choosePopupEntry(MenuEntry& menu);

private:
    struct Line {
        int number;
        QString text;
    };
    struct Target {
        Form* form = nullptr;
        Control* control = nullptr;
        MenuEntry* menu = nullptr;
    };
    struct Answer {
        enum Kind { Text, Default, Cancel } kind;
        QString text;
    };

    void takeOne();
    void execute(const QString& command, const QString& rest);
    Target resolve(const QString& name);
    Form& formNamed(const QString& name);
    double number(const QString& text);
    int count(const QString& text);
    [[noreturn]] void fail(const QString& message);

    Runtime& runtime_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    int current_ = 0;
    int idleLeft_ = 0;
    std::deque<Answer> answers_;
    std::deque<QString> choices_;
    Output out_, err_;
};

} // namespace display
