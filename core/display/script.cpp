#include "script.h"

#include "form.h"
#include "panelparts.h"
#include "runtime.h"

#include "conversions.h"
#include "errors.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace display {

namespace {

struct ScriptStopped {};

QString firstWord(const QString& text, QString* rest)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (rest)
        *rest = space < 0 ? QString() : text.mid(space + 1);
    return space < 0 ? text : text.left(space);
}

QString hexColor(QRgb rgb)
{
    return QStringLiteral("#%1%2%3")
        .arg(qRed(rgb), 2, 16, QLatin1Char('0'))
        .arg(qGreen(rgb), 2, 16, QLatin1Char('0'))
        .arg(qBlue(rgb), 2, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace

ScriptDriver::ScriptDriver(Runtime& runtime, const QString& script, Output out, Output err)
    : runtime_(runtime), out_(std::move(out)), err_(std::move(err))
{
    append(script);
}

void ScriptDriver::append(const QString& script)
{
    const QStringList lines = script.split(QLatin1Char('\n'));
    const int base = lines_.empty() ? 0 : lines_.back().number;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        lines_.push_back({base + i + 1, line.trimmed()});
    }
}

void ScriptDriver::runToEnd()
{
    runAvailable();
    if (!runtime_.ended())
        runtime_.endProgram(0);
}

void ScriptDriver::runAvailable()
{
    while (!runtime_.ended() && !atEnd())
        takeOne();
}

void ScriptDriver::handOver()
{
    if (idleLeft_ > 0) {
        --idleLeft_;
        return;
    }
    if (atEnd()) {
        runtime_.endProgram(0); // the script is over, even with work running
        return;
    }
    takeOne();
}

void ScriptDriver::takeOne()
{
    if (!runtime_.handling())
        idleLeft_ = 0; // idling ends with the work it idled in
    const Line& line = lines_[next_++];
    current_ = line.number;
    QString rest;
    const QString command = firstWord(line.text, &rest);
    try {
        execute(command, rest);
    } catch (const ScriptStopped&) {
    }
}

void ScriptDriver::fail(const QString& message)
{
    err_(QStringLiteral("script line %1: %2").arg(current_).arg(message));
    runtime_.endProgram(2);
    throw ScriptStopped{};
}

// A number as a script writes it, "." or "," for the point: the whole text, read as the
// runtime reads a number, so that a long exponent is no fault and 1e-400 is 0.
double ScriptDriver::number(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression plain(
        QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!plain.match(t).hasMatch())
        fail(QStringLiteral("not a number: ") + text);
    try {
        return val(t);
    } catch (const RuntimeError&) {
        fail(QStringLiteral("number out of range: ") + text);
    }
}

// A count, a button or a value: a number whose whole part is a 32-bit integer.
int ScriptDriver::count(const QString& text)
{
    const double whole = std::trunc(number(text));
    if (!(whole >= double(std::numeric_limits<int>::min()) &&
          whole <= double(std::numeric_limits<int>::max())))
        fail(QStringLiteral("count out of range: ") + text);
    return int(whole);
}

Form& ScriptDriver::formNamed(const QString& name)
{
    if (Form* f = runtime_.findForm(name))
        return *f;
    fail(QStringLiteral("no form named ") + name);
}

ScriptDriver::Target ScriptDriver::resolve(const QString& name)
{
    if (name.isEmpty())
        fail(QStringLiteral("a name is missing"));
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        Form& form = formNamed(name.left(dot));
        const QString inner = name.mid(dot + 1);
        if (Control* c = form.findControl(inner))
            return {&form, c, nullptr};
        if (MenuEntry* m = form.findMenu(inner))
            return {&form, nullptr, m};
        fail(QStringLiteral("no control named ") + name);
    }
    std::vector<Form*> order{&runtime_.startupForm()};
    for (auto& f : runtime_.forms())
        if (f.get() != order.front())
            order.push_back(f.get());
    for (Form* form : order) {
        if (Control* c = form->findControl(name))
            return {form, c, nullptr};
        if (MenuEntry* m = form->findMenu(name))
            return {form, nullptr, m};
    }
    if (Form* f = runtime_.findForm(name))
        return {f, nullptr, nullptr};
    fail(QStringLiteral("no control named ") + name);
}

void ScriptDriver::execute(const QString& command, const QString& rest)
{
    QString text;
    const QString name = firstWord(rest, &text);

    if (command == QLatin1String("set") || command == QLatin1String("type") ||
        command == QLatin1String("back")) {
        auto* box = dynamic_cast<TextBox*>(resolve(name).control);
        if (!box)
            fail(name + QStringLiteral(" is not a text box"));
        if (!box->enabled())
            return;
        if (command == QLatin1String("set")) {
            runtime_.raise([&] { box->setText(text); });
        } else if (command == QLatin1String("type")) {
            box->type(text);
        } else {
            const int n = text.trimmed().isEmpty() ? 1 : count(text);
            // Backspaces past the start of an empty box change nothing.
            for (int i = 0; i < n && !runtime_.ended() && !box->text().isEmpty(); ++i)
                box->backspace();
        }
    } else if (command == QLatin1String("click")) {
        const Target t = resolve(name);
        if (t.menu) {
            if (t.menu->enabled())
                t.menu->click();
        } else if (auto* button = dynamic_cast<Button*>(t.control)) {
            if (button->enabled())
                button->click();
        } else if (auto* box = dynamic_cast<CheckBox*>(t.control)) {
            if (box->enabled())
                runtime_.raise([&] { box->setValue(1 - box->value()); });
        } else {
            fail(name + QStringLiteral(" cannot be clicked"));
        }
    } else if (command == QLatin1String("value")) {
        const Target t = resolve(name);
        const int value = count(text);
        if (auto* box = dynamic_cast<CheckBox*>(t.control)) {
            if (box->enabled())
                runtime_.raise([&] { box->setValue(value); });
        } else if (auto* bar = dynamic_cast<ScrollBar*>(t.control)) {
            if (bar->enabled())
                runtime_.raise([&] { bar->setValue(value); });
        } else {
            fail(name + QStringLiteral(" has no Value"));
        }
    } else if (command == QLatin1String("move") || command == QLatin1String("press")) {
        Form& form = formNamed(name);
        const QStringList args = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (command == QLatin1String("move")) {
            if (args.size() != 2)
                fail(QStringLiteral("move needs a form, X and Y"));
            form.mouseMove(0, number(args[0]), number(args[1]));
        } else {
            if (args.size() != 3)
                fail(QStringLiteral("press needs a form, a button, X and Y"));
            form.mousePress(count(args[0]), number(args[1]), number(args[2]));
        }
    } else if (command == QLatin1String("answer")) {
        answers_.push_back({Answer::Text, rest});
    } else if (command == QLatin1String("accept")) {
        answers_.push_back({Answer::Default, {}});
    } else if (command == QLatin1String("cancel")) {
        answers_.push_back({Answer::Cancel, {}});
    } else if (command == QLatin1String("choose")) {
        choices_.push_back(rest.trimmed());
    } else if (command == QLatin1String("idle")) {
        const int n = rest.trimmed().isEmpty() ? 1 : count(rest);
        if (runtime_.handling())
            idleLeft_ = qMax(0, n - 1); // this hand-over is the first to pass
    } else if (command == QLatin1String("print")) {
        const Target t = resolve(name);
        // A caption may load its form, and a form's Load is the program's own handler.
        runtime_.raise([&] {
            QString shown;
            bool enabled = true;
            if (t.menu) {
                shown = t.menu->caption();
                enabled = t.menu->enabled();
            } else if (!t.control) {
                shown = t.form->caption();
            } else {
                enabled = t.control->enabled();
                if (auto* box = dynamic_cast<TextBox*>(t.control))
                    shown = box->text();
                else if (auto* label = dynamic_cast<Label*>(t.control))
                    shown = label->caption();
                else if (auto* frame = dynamic_cast<Frame*>(t.control))
                    shown = frame->caption();
                else if (auto* button = dynamic_cast<Button*>(t.control))
                    shown = button->caption();
                else if (auto* check = dynamic_cast<CheckBox*>(t.control))
                    shown = QString::number(check->value());
                else if (auto* bar = dynamic_cast<ScrollBar*>(t.control))
                    shown = QString::number(bar->value());
            }
            out_(name + QStringLiteral(": ") + shown +
                 (enabled ? QString() : QStringLiteral(" [disabled]")));
        });
    } else if (command == QLatin1String("pixel")) {
        Form& form = formNamed(name);
        const QStringList args = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (args.size() != 2 || !form.isPlot())
            fail(QStringLiteral("pixel needs a plot window, X and Y"));
        const double x = number(args[0]), y = number(args[1]);
        // Reading the picture loads the window and converts the point as drawing does:
        // a point beyond single precision is the runtime's Overflow.
        runtime_.raise([&] {
            const QRgb rgb = form.picture().pixelAt(x, y);
            out_(QStringLiteral("%1 (%2, %3): %4").arg(name, args[0], args[1], hexColor(rgb)));
        });
    } else if (command == QLatin1String("geometry")) {
        Form& form = formNamed(name);
        runtime_.raise([&] {
            out_(QStringLiteral("%1: %2 %3 %4 %5")
                     .arg(name)
                     .arg(form.left())
                     .arg(form.top())
                     .arg(form.width())
                     .arg(form.height()));
        });
    } else {
        fail(QStringLiteral("unknown command ") + command);
    }
}

QString ScriptDriver::answerInputBox(const QString& prompt, const QString& defaultText)
{
    out_(QStringLiteral("inputbox: ") + prompt + QStringLiteral(" | ") + defaultText);
    if (answers_.empty())
        return {};
    const Answer a = answers_.front();
    answers_.pop_front();
    switch (a.kind) {
    case Answer::Text:
        return a.text;
    case Answer::Default:
        return defaultText;
    default:
        return {};
    }
}

MenuEntry* ScriptDriver::choosePopupEntry(MenuEntry& menu)
{
    if (choices_.empty())
        return nullptr;
    const QString name = choices_.front();
    choices_.pop_front();
    for (const auto& entry : menu.entries())
        if (MenuEntry* found = entry->find(name))
            return found;
    err_(QStringLiteral("script line %1: the pop-up menu has no entry %2").arg(current_).arg(name));
    runtime_.endProgram(2);
    return nullptr;
}

} // namespace display
