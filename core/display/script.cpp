/*
 * Plays a text script of commands, one per line, as the student's input to a Runtime, and answers
 * the runtime's boxes, dialogs and pop-up menus in their place. A line's first word is looked up
 * in the static command table, and the handler parses the rest of the line. Names resolve through
 * lookup and resolve to a form's control or menu entry, to a form, or to a window built from Qt's
 * widgets. Actions on them run inside runtime_.raise, so the program's errors reach the error box
 * as the student's would. At each hand-over, handOver lets idle hand-overs pass, defers lines to
 * waiting_ while input is held, or runs the next line. takeOne runs deferred lines before new
 * ones. Answers and choices are queued by their commands and used in order by the next box or
 * menu. Output goes to out_. A failing line reports through err_ and ends the program with status
 * 2.
 */
#include "script.h"

#include "form.h"
#include "runtime.h"

#include "conversions.h"
#include "design.h"
#include "errors.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace display {

namespace {

// Thrown by fail to abandon the rest of the current command; run catches it, and by then the
// program has already ended with status 2.
struct ScriptStopped {};

// Splits at the first space only, so rest keeps any further spaces: "type T a b" gives "type" and
// "T a b". Text with no space is all word and an empty rest.
QString firstWord(const QString& text, QString* rest)
{
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (rest)
        *rest = space < 0 ? QString() : text.mid(space + 1);
    return space < 0 ? text : text.left(space);
}

// A picture's position of a world point, brought within a million pixels of the widget
// when it lies farther (still outside it): Qt takes some positions in whole pixels of int.
std::optional<QPointF> positionOn(const WidgetWindows::Picture& picture, double x, double y)
{
    if (!picture.position)
        return std::nullopt;
    const auto at = picture.position(x, y);
    if (!at || std::isnan(at->x()) || std::isnan(at->y()))
        return std::nullopt;
    // Each coordinate is clamped on its own: x = 3e9 becomes 1e6 while y is left as it is.
    constexpr double farthest = 1e6;
    return QPointF(std::clamp(at->x(), -farthest, farthest),
                   std::clamp(at->y(), -farthest, farthest));
}

} // namespace

ScriptDriver::ScriptDriver(Runtime& runtime, const QString& script, Output out, Output err)
    : runtime_(runtime), out_(std::move(out)), err_(std::move(err))
{
    // Appending into an empty driver numbers the script's lines from 1.
    append(script);
}

void ScriptDriver::append(const QString& script)
{
    const QStringList lines = script.split(QLatin1Char('\n'));
    // The lines appended are numbered after the number of the last line kept so far.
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
    // On a display the last command's outcome stays a moment too, before the windows go.
    if (onScreen_ && pace_ > 0 && !runtime_.ended())
        pause();
    // A script that failed has already ended with status 2, which this check keeps.
    if (!runtime_.ended())
        runtime_.endProgram(0);
}

void ScriptDriver::runAvailable()
{
    // The loop also stops as soon as a command ends the program.
    while (!runtime_.ended() && !atEnd())
        takeOne();
}

void ScriptDriver::handOver()
{
    // Idle hand-overs come first, so they pass even while input is held.
    if (idleLeft_ > 0) {
        --idleLeft_;
        return;
    }
    if (runtime_.inputHeld()) {
        arriveWhileHeld();
        return;
    }
    // Ending here stops a Loop that would otherwise hand over forever once the script has no more
    // lines.
    if (atEnd()) {
        runtime_.endProgram(0); // the script is over, even with work running
        return;
    }
    takeOne();
}

void ScriptDriver::arriveWhileHeld()
{
    // Lines already deferred still wait for the event to end, so the program is left running until
    // takeOne has run them.
    if (next_ >= lines_.size()) {
        // The script is over; but what waits for the event's end is still to come.
        if (waiting_.empty())
            runtime_.endProgram(0);
        return;
    }
    const Line line = lines_[next_++];
    QString rest;
    const QString command = firstWord(line.text, &rest);
    // Only idle and a click on an entry the runtime keeps live run at once; every other line
    // waits, in order, in waiting_.
    if (command == QLatin1String("idle") ||
        (command == QLatin1String("click") && clicksLiveEntry(rest)))
        run(line);
    else
        waiting_.push_back(line);
}

bool ScriptDriver::clicksLiveEntry(const QString& rest) const
{
    const Target target = lookup(firstWord(rest, nullptr));
    return target.menu && runtime_.isLive(*target.menu);
}

void ScriptDriver::setPace(int milliseconds, bool onScreen)
{
    // A negative pace counts as 0, meaning no wait.
    pace_ = std::max(0, milliseconds);
    onScreen_ = onScreen;
}

void ScriptDriver::pause()
{
    // The first command does not wait. After it, each one waits pace_ milliseconds in a nested
    // event loop, so the windows repaint and timers fire meanwhile.
    if (started_ && pace_ > 0) {
        QEventLoop waiting;
        QTimer::singleShot(pace_, &waiting, &QEventLoop::quit);
        waiting.exec();
    } else if (onScreen_) {
        // Nothing to wait for, but what the last command changed is painted.
        QCoreApplication::processEvents();
    }
    started_ = true;
}

void ScriptDriver::settle(QWidget& window)
{
    if (!window.isVisible())
        return;
    QElapsedTimer waited;
    waited.start();
    // Shown, then framed and placed by the window manager, perhaps placed again once
    // framed: until its frame has stayed put a moment after it is exposed.
    constexpr qint64 longest = 3000, still = 200;
    qint64 stillSince = -1;
    QRect last;
    while (waited.elapsed() < longest) {
        const QWindow* handle = window.windowHandle();
        // A missing handle, a window not yet exposed or a frame that moved restarts the 200 ms
        // count.
        if (!handle || !handle->isExposed() || window.frameGeometry() != last) {
            stillSince = -1;
            last = window.frameGeometry();
        } else if (stillSince < 0) {
            stillSince = waited.elapsed();
        }
        if (stillSince >= 0 && waited.elapsed() - stillSince >= still)
            break;
        QEventLoop moment;
        QTimer::singleShot(10, &moment, &QEventLoop::quit);
        moment.exec();
    }
}

void ScriptDriver::takeOne()
{
    Line line;
    // Lines deferred while input was held run first, in the order they arrived.
    if (!waiting_.empty()) {
        line = waiting_.front();
        waiting_.pop_front();
    } else {
        line = lines_[next_++];
    }
    if (pace_ > 0 || onScreen_)
        pause();
    // The pause runs the event loop, which may have ended the program meanwhile.
    if (runtime_.ended())
        return;
    run(line);
}

void ScriptDriver::run(const Line& line)
{
    // A command sees the boxes as the student would, every text written shown.
    runtime_.showPendingTexts();
    if (!runtime_.handling())
        idleLeft_ = 0; // idling ends with the work it idled in
    // Kept for the line number in error messages.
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
    // Status 2 tells a failed script apart from one that ran to its end, which ends with 0.
    runtime_.endProgram(2);
    throw ScriptStopped{};
}

// A number as a script writes it, "." or "," for the point: the whole text, read as the
// runtime reads a number, so that a long exponent is no fault and 1e-400 is 0.
double ScriptDriver::number(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // Accepts "1", "1.", ".5" and "-2e3", with "," read as "."; rejects "1e", "1 2", "abc" and
    // empty text. The value itself then comes from val.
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
    // Truncated toward zero: "3,9" gives 3 and "-2.5" gives -2. A whole part outside int, such as
    // 3e9, fails.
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
    // fail throws, so there is no return on this path.
    fail(QStringLiteral("no form named ") + name);
}

ScriptDriver::Target ScriptDriver::lookup(const QString& name) const
{
    // "Form.Name" looks inside that form, controls before menu entries. A dotted name whose left
    // part is not a form is looked for among the widget windows under the whole name.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0 && runtime_.findForm(name.left(dot))) {
        Form* form = runtime_.findForm(name.left(dot));
        const QString inner = name.mid(dot + 1);
        if (Control* c = form->findControl(inner))
            return {form, c, nullptr};
        if (MenuEntry* m = form->findMenu(inner))
            return {form, nullptr, m};
        return {};
    }
    if (dot > 0) {
        if (QWidget* w = runtime_.widgetWindows().find(name))
            return {nullptr, nullptr, nullptr, w};
        return {};
    }
    // An unqualified name searches the start-up form first and then the others in declaration
    // order, so when two forms both have Command1, the start-up form's wins.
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
    // Only after every control and menu entry has been tried does the name count as a form's own.
    if (Form* f = runtime_.findForm(name))
        return {f, nullptr, nullptr};
    if (QWidget* w = runtime_.widgetWindows().find(name))
        return {nullptr, nullptr, nullptr, w};
    // An empty Target means nothing was found; lookup never fails, so clicksLiveEntry can ask
    // about any name.
    return {};
}

ScriptDriver::Target ScriptDriver::resolve(const QString& name)
{
    if (name.isEmpty())
        fail(QStringLiteral("a name is missing"));
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // A dotted name whose left part is neither a widget window nor a form fails here as "no form
    // named …".
    if (dot > 0 && !runtime_.widgetWindows().window(name.left(dot)))
        formNamed(name.left(dot));
    const Target found = lookup(name);
    // A form found by its own name passes, with no control or menu entry.
    if (!found.form && !found.widget)
        fail(QStringLiteral("no control named ") + name);
    return found;
}

std::span<const ScriptDriver::Command> ScriptDriver::commands()
{
    // The one place a command is declared: execute dispatches through it and commandList prints
    // it, in this order.
    static constexpr Command table[] = {
        {"set", "C TEXT", "the whole text of box C becomes TEXT (may be empty), in one edit",
         &ScriptDriver::setText},
        {"type", "C TEXT", "TEXT typed at the end of C's text, one character at a time",
         &ScriptDriver::typeText},
        {"back", "C [N]", "N backspaces (default 1)", &ScriptDriver::backspaces},
        {"click", "C", "a click on a button, a check box (it toggles) or a menu entry",
         &ScriptDriver::click},
        {"value", "C N", "a check box's or scroll bar's value becomes N", &ScriptDriver::value},
        {"move", "F X Y",
         "the pointer moves over window F to X Y (its own coordinates, or its picture's)",
         &ScriptDriver::move},
        {"press", "F B X Y", "mouse button B (1 left, 2 right) pressed and released at X Y",
         &ScriptDriver::press},
        {"wheel", "F X Y N",
         "the wheel turns N notches at X Y of F's picture (positive zooms in, negative out)",
         &ScriptDriver::wheel},
        {"drag", "F X1 Y1 X2 Y2", "a left drag over F's picture from X1 Y1 to X2 Y2",
         &ScriptDriver::drag},
        {"answer", "TEXT", "the next input box, file dialog or question gets TEXT",
         &ScriptDriver::answer},
        {"accept", "", "the next input box or file dialog gets its default; a question Sì",
         &ScriptDriver::accept},
        {"cancel", "",
         "the next input box or file dialog is cancelled; a question No; a progress dialog "
         "Annulla",
         &ScriptDriver::cancel},
        {"choose", "E", "the next pop-up menu chooses entry E", &ScriptDriver::choose},
        {"idle", "[N]", "N hand-overs pass with no input (nothing when no loop runs)",
         &ScriptDriver::idle},
        {"print", "C", "prints C: and what C shows (text, caption or value)", &ScriptDriver::print},
        {"pixel", "F X Y", "prints F (X, Y): #RRGGBB, the colour of F's picture at X Y",
         &ScriptDriver::pixel},
        {"geometry", "F", "prints F: left top width height, in twips (15 to a pixel)",
         &ScriptDriver::geometry},
        {"wait", "[S]", "waits until background work has ended (at most S seconds, default 60)",
         &ScriptDriver::wait},
    };
    return table;
}

QString ScriptDriver::commandList()
{
    QStringList lines;
    for (const Command& c : commands()) {
        QString usage = QString::fromLatin1(c.name);
        if (*c.arguments)
            usage += QLatin1Char(' ') + QString::fromLatin1(c.arguments);
        // The usage is padded on the right to 16 columns, so the meanings line up.
        lines << QStringLiteral("  %1  %2").arg(usage, -16).arg(QString::fromUtf8(c.meaning));
    }
    return lines.join(QLatin1Char('\n'));
}

void ScriptDriver::execute(const QString& command, const QString& rest)
{
    // Names match exactly and case-sensitively; the first match runs.
    for (const Command& c : commands())
        if (command == QLatin1String(c.name))
            return (this->*c.run)(rest);
    fail(QStringLiteral("unknown command ") + command);
}

TextBox* ScriptDriver::enabledTextBox(const QString& rest, QString& text, QLineEdit** edit)
{
    const QString name = firstWord(rest, &text);
    const Target t = resolve(name);
    if (t.widget) {
        auto* line = qobject_cast<QLineEdit*>(t.widget);
        // A widget must be a QLineEdit, and the caller must be able to take one, or the name is no
        // text box.
        if (!line || !edit)
            fail(name + QStringLiteral(" is not a text box"));
        // Input reaches neither a disabled box nor one the student cannot type in.
        if (line->isEnabled() && !line->isReadOnly())
            *edit = line;
        return nullptr;
    }
    auto* box = dynamic_cast<TextBox*>(t.control);
    if (!box)
        fail(name + QStringLiteral(" is not a text box"));
    // A disabled TextBox also gives null, so input to it is silently dropped.
    return box->enabled() ? box : nullptr;
}

void ScriptDriver::setText(const QString& rest)
{
    QString text;
    QLineEdit* edit = nullptr;
    if (TextBox* box = enabledTextBox(rest, text, &edit))
        runtime_.raise([&] { box->setText(text); });
    else if (edit)
        editLine(*edit, QStringLiteral("set"), text);
}

void ScriptDriver::typeText(const QString& rest)
{
    QString text;
    QLineEdit* edit = nullptr;
    if (TextBox* box = enabledTextBox(rest, text, &edit))
        box->type(text);
    else if (edit)
        editLine(*edit, QStringLiteral("type"), text);
}

void ScriptDriver::backspaces(const QString& rest)
{
    QString text;
    QLineEdit* edit = nullptr;
    TextBox* box = enabledTextBox(rest, text, &edit);
    if (edit)
        editLine(*edit, QStringLiteral("back"), text);
    if (!box)
        return;
    // No count means one backspace. "back T 5" on "abc" deletes three characters and then stops,
    // because the box is empty.
    const int n = text.trimmed().isEmpty() ? 1 : count(text);
    // Backspaces past the start of an empty box change nothing.
    for (int i = 0; i < n && !runtime_.ended() && !box->text().isEmpty(); ++i)
        box->backspace();
}

void ScriptDriver::click(const QString& rest)
{
    const QString name = firstWord(rest, nullptr);
    const Target t = resolve(name);
    if (t.widget) {
        clickWidget(*t.widget, name);
    } else if (t.menu) {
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
}

void ScriptDriver::value(const QString& rest)
{
    QString text;
    const QString name = firstWord(rest, &text);
    const Target t = resolve(name);
    // The number is read before the target's kind is checked, so a bad number fails even on a
    // target that has no Value.
    const int value = count(text);
    if (t.widget) {
        valueOfWidget(*t.widget, name, value);
    } else if (auto* box = dynamic_cast<CheckBox*>(t.control)) {
        if (box->enabled())
            runtime_.raise([&] { box->setValue(value); });
    } else if (auto* bar = dynamic_cast<ScrollBar*>(t.control)) {
        if (bar->enabled())
            runtime_.raise([&] { bar->setValue(value); });
    } else {
        fail(name + QStringLiteral(" has no Value"));
    }
}

Form& ScriptDriver::formAndWords(const QString& rest, int count, const char* usage,
                                 QStringList& words)
{
    QString text;
    Form& form = formNamed(firstWord(rest, &text));
    // Empty parts are skipped, so extra spaces between the numbers are accepted.
    words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != count)
        fail(QString::fromLatin1(usage));
    return form;
}

void ScriptDriver::move(const QString& rest)
{
    WidgetWindows::Picture picture;
    std::vector<double> at;
    // A widget window with a main picture takes world coordinates; otherwise the name must be a
    // form, which gets a move with no button held.
    if (onPicture(rest, 2, "move needs a form, X and Y", picture, at))
        return pointerTo(picture, at[0], at[1], Qt::NoButton);
    QStringList args;
    Form& form = formAndWords(rest, 2, "move needs a form, X and Y", args);
    form.mouseMove(0, number(args[0]), number(args[1]));
}

void ScriptDriver::press(const QString& rest)
{
    WidgetWindows::Picture picture;
    std::vector<double> at;
    QStringList words;
    // Every argument, the button code included, has already been parsed as a number by onPicture.
    if (onPicture(rest, 3, "press needs a form, a button, X and Y", picture, at, &words)) {
        // The button codes of the forms' mouse events: 1 left, 2 right, 4 middle; any
        // other is a button the mouse does not have.
        const int code = count(words[0]);
        const Qt::MouseButton button = code == 1   ? Qt::LeftButton
                                       : code == 2 ? Qt::RightButton
                                       : code == 4 ? Qt::MiddleButton
                                                   : Qt::NoButton;
        // The pointer moves there first, so the picture sees a hover before the press. An unknown
        // code moves it without clicking.
        pointerTo(picture, at[1], at[2], Qt::NoButton);
        if (button != Qt::NoButton) {
            buttonAt(picture, at[1], at[2], button, true);
            buttonAt(picture, at[1], at[2], button, false);
        }
        return;
    }
    QStringList args;
    Form& form = formAndWords(rest, 3, "press needs a form, a button, X and Y", args);
    // On a designed form the code goes to mousePress as written.
    form.mousePress(count(args[0]), number(args[1]), number(args[2]));
}

// Answers queue in order and are used by the boxes one at a time. The text keeps its spacing as
// written after the command.
void ScriptDriver::answer(const QString& rest) { answers_.push_back({Answer::Text, rest}); }
void ScriptDriver::accept(const QString&) { answers_.push_back({Answer::Default, {}}); }
void ScriptDriver::cancel(const QString&) { answers_.push_back({Answer::Cancel, {}}); }
void ScriptDriver::choose(const QString& rest) { choices_.push_back(rest.trimmed()); }

void ScriptDriver::idle(const QString& rest)
{
    const int n = rest.trimmed().isEmpty() ? 1 : count(rest);
    // Outside an event nothing is idling, so the count is dropped. Inside, the hand-over running
    // this line is the first of the N: "idle 3" lets two more pass, and N of 0 or less lets none
    // more.
    if (runtime_.handling())
        idleLeft_ = qMax(0, n - 1); // this hand-over is the first to pass
}

void ScriptDriver::print(const QString& rest)
{
    const QString name = firstWord(rest, nullptr);
    const Target t = resolve(name);
    // A caption may load its form, and a form's Load is the program's own handler.
    runtime_.raise([&] {
        QString shown;
        bool enabled = true;
        if (t.widget) {
            shown = widgetText(*t.widget, name);
            enabled = t.widget->isEnabled();
        } else if (t.menu) {
            shown = t.menu->printedText();
            enabled = t.menu->enabled();
        } else if (t.control) {
            shown = t.control->printedText();
            enabled = t.control->enabled();
        } else {
            shown = t.form->caption();
        }
        // Prints as "Name: text", with " [disabled]" after a control the student cannot use.
        out_(name + QStringLiteral(": ") + shown +
             (enabled ? QString() : QStringLiteral(" [disabled]")));
    });
}

void ScriptDriver::pixel(const QString& rest)
{
    QStringList args;
    const QString name = firstWord(rest, nullptr);
    // A form of that name wins over a widget window of the same name.
    if (!runtime_.findForm(name))
        if (QWidget* window = runtime_.widgetWindows().window(name))
            return pixelOfWidget(*window, rest);
    Form& form = formAndWords(rest, 2, "pixel needs a plot window, X and Y", args);
    if (!form.isPlot())
        fail(QStringLiteral("pixel needs a plot window, X and Y"));
    const double x = number(args[0]), y = number(args[1]);
    // Reading the picture loads the window and converts the point as drawing does:
    // a point beyond single precision is the runtime's Overflow.
    runtime_.raise([&] {
        const QColor colour(form.picture().pixelAt(x, y));
        // X and Y are echoed as written, e.g. "Plot (1,5, 2): #FF0000".
        out_(QStringLiteral("%1 (%2, %3): %4")
                 .arg(name, args[0], args[1], colour.name(QColor::HexRgb).toUpper()));
    });
}

void ScriptDriver::geometry(const QString& rest)
{
    const QString name = firstWord(rest, nullptr);
    // A designed form as it reckons itself; a window of Qt's widgets by its frame: where
    // it is placed, and its outer size.
    QWidget* window = runtime_.findForm(name) ? nullptr : runtime_.widgetWindows().window(name);
    Form* form = window ? nullptr : &formNamed(name);
    runtime_.raise([&] {
        std::array<int, 4> twips{};
        // On a display a shown form is where the window manager put it, which may not be
        // where it asked to be.
        if (onScreen_ && form) {
            form->left(); // loads it
            if (form->window()->isVisible())
                window = form->window();
        }
        if (window && onScreen_)
            settle(*window);
        if (window) {
            const QRect frame = window->frameGeometry();
            // Twips are 15 to a pixel, as the command table says: a frame at (100, 50) of 640×480
            // prints 1500 750 9600 7200.
            twips = {frame.x() * twipsPerPixel, frame.y() * twipsPerPixel,
                     frame.width() * twipsPerPixel, frame.height() * twipsPerPixel};
        } else {
            // An unshown form, or any form off a display, reports its own reckoning, already in
            // twips.
            twips = {form->left(), form->top(), form->width(), form->height()};
        }
        out_(QStringLiteral("%1: %2 %3 %4 %5")
                 .arg(name)
                 .arg(twips[0])
                 .arg(twips[1])
                 .arg(twips[2])
                 .arg(twips[3]));
    });
}

void ScriptDriver::wait(const QString& rest)
{
    const double limit = rest.trimmed().isEmpty() ? 60.0 : number(rest);
    // A negative limit is refused; 0 fails at the first check if the work is still busy.
    if (!(limit >= 0.0))
        fail(QStringLiteral("wait needs a time limit of 0 seconds or more: ") + rest);
    QElapsedTimer waited;
    waited.start();
    // The results of the work reach the windows through the event loop, so it runs
    // meanwhile; the work counts as busy until its end has been delivered.
    while (!runtime_.ended() && runtime_.widgetWindows().busy()) {
        if (double(waited.elapsed()) > limit * 1000.0)
            fail(QStringLiteral("background work still running after %1 s")
                     .arg(rest.trimmed().isEmpty() ? QStringLiteral("60") : rest.trimmed()));
        // Events are handled for up to 20 ms at a time, with a 2 ms sleep while the work is still
        // busy, so the loop does not spin.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (runtime_.widgetWindows().busy())
            QThread::msleep(2);
    }
}

void ScriptDriver::editLine(QLineEdit& edit, const QString& command, const QString& text)
{
    if (command == QLatin1String("set")) {
        runtime_.raise([&] { edit.setText(text); });
    } else if (command == QLatin1String("type")) {
        for (const QChar c : text) {
            if (runtime_.ended())
                return;
            // One event per character, each moving the cursor to the end first, since the student
            // may have left it elsewhere.
            runtime_.raise([&] {
                edit.end(false);
                edit.insert(QString(c));
            });
        }
    } else {
        // The same count rule as for a TextBox: none means one, and the loop stops early once the
        // text is empty.
        const int n = text.trimmed().isEmpty() ? 1 : count(text);
        for (int i = 0; i < n && !runtime_.ended() && !edit.text().isEmpty(); ++i)
            runtime_.raise([&] {
                edit.end(false);
                edit.backspace();
            });
    }
}

void ScriptDriver::clickWidget(QWidget& widget, const QString& name)
{
    auto* button = qobject_cast<QAbstractButton*>(&widget);
    if (!button)
        fail(name + QStringLiteral(" cannot be clicked"));
    // A disabled button takes the click silently.
    if (button->isEnabled())
        runtime_.raise([&] { button->click(); });
}

void ScriptDriver::valueOfWidget(QWidget& widget, const QString& name, int value)
{
    // A disabled widget ignores the value even when it has no Value at all, so there is no failure
    // in that case.
    if (!widget.isEnabled())
        return;
    if (auto* box = qobject_cast<QCheckBox*>(&widget))
        runtime_.raise([&] { box->setChecked(value != 0); });
    else if (auto* combo = qobject_cast<QComboBox*>(&widget))
        runtime_.raise([&] {
            // An index outside 0 to count-1 is the program's invalid-argument error, shown in the
            // error box rather than failing the script.
            if (value < 0 || value >= combo->count())
                raiseInvalidArgument();
            combo->setCurrentIndex(value);
        });
    else if (auto* spin = qobject_cast<QSpinBox*>(&widget))
        runtime_.raise([&] {
            if (value < spin->minimum() || value > spin->maximum())
                raiseInvalidArgument();
            spin->setValue(value);
        });
    else
        fail(name + QStringLiteral(" has no Value"));
}

// What `print` shows of a widget: its registered printer's text, else its own text,
// caption or title. A printer's text of several lines prints them one under another.
QString ScriptDriver::widgetText(QWidget& widget, const QString& name)
{
    if (const auto printer = runtime_.widgetWindows().printer(&widget)) {
        QString text = printer();
        // Only one trailing newline is dropped, so a blank last line inside the text survives.
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(&widget))
        return edit->text();
    if (auto* label = qobject_cast<QLabel*>(&widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&widget))
        return button->text();
    if (auto* box = qobject_cast<QComboBox*>(&widget))
        return box->currentText();
    if (auto* spin = qobject_cast<QSpinBox*>(&widget))
        return spin->text();
    if (widget.isWindow())
        return widget.windowTitle();
    // This reports and ends the program with status 2 but does not throw, so print still writes
    // the name with empty text.
    err_(QStringLiteral("script line %1: %2 shows no text").arg(current_).arg(name));
    runtime_.endProgram(2);
    return {};
}

void ScriptDriver::pixelOfWidget(QWidget& window, const QString& rest)
{
    QString text;
    const QString name = firstWord(rest, &text);
    const QStringList args = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (args.size() != 2)
        fail(QStringLiteral("pixel needs a plot window, X and Y"));
    const double x = number(args[0]), y = number(args[1]);
    // A window with a main picture is read there, at world coordinates; any other in
    // its own pixels.
    const WidgetWindows::Picture picture = runtime_.widgetWindows().picture(&window);
    runtime_.raise([&] {
        QWidget& shown = picture.widget ? *picture.widget : window;
        std::optional<QPointF> at = QPointF(x, y);
        if (picture.widget)
            at = positionOn(picture, x, y);
        // The widget as it shows now, in its device pixels; white outside it.
        const QImage image = shown.grab().toImage();
        const double ratio = image.devicePixelRatio();
        QColor colour(Qt::white);
        // Coordinates scale by the device pixel ratio and are floored: with a ratio of 2, x = 10.6
        // reads column 21. A point the picture cannot map gives -1 and so white.
        const double px = at ? std::floor(at->x() * ratio) : -1.0;
        const double py = at ? std::floor(at->y() * ratio) : -1.0;
        if (px >= 0.0 && py >= 0.0 && px < image.width() && py < image.height())
            colour = image.pixelColor(int(px), int(py));
        out_(QStringLiteral("%1 (%2, %3): %4")
                 .arg(name, args[0], args[1], colour.name(QColor::HexRgb).toUpper()));
    });
}

bool ScriptDriver::onPicture(const QString& rest, int count, const char* usage,
                             WidgetWindows::Picture& picture, std::vector<double>& numbers,
                             QStringList* words)
{
    QString text;
    const QString name = firstWord(rest, &text);
    // A false result sends the caller on to the forms. Only once a picture is confirmed does a
    // wrong number of arguments fail.
    if (runtime_.findForm(name))
        return false;
    QWidget* window = runtime_.widgetWindows().window(name);
    if (!window)
        return false;
    picture = runtime_.widgetWindows().picture(window);
    if (!picture.widget)
        return false;
    const QStringList args = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (args.size() != count)
        fail(QString::fromLatin1(usage));
    numbers.clear();
    for (const QString& a : args)
        numbers.push_back(number(a));
    if (words)
        *words = args;
    return true;
}

void ScriptDriver::pointerTo(const WidgetWindows::Picture& picture, double x, double y,
                             Qt::MouseButtons held)
{
    // QPointer notices a widget deleted by earlier events, so no event is sent to it.
    const QPointer<QWidget> widget = picture.widget;
    if (runtime_.ended() || !widget || !widget->isVisible())
        return; // no pointer reaches a picture that is not on the screen
    runtime_.raise([&] {
        const auto at = positionOn(picture, x, y);
        if (!at) {
            // A point the picture cannot map reads as the pointer leaving the picture.
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(widget, &leave);
            return;
        }
        QMouseEvent event(QEvent::MouseMove, *at, widget->mapTo(widget->window(), *at),
                          widget->mapToGlobal(*at), Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    });
}

void ScriptDriver::buttonAt(const WidgetWindows::Picture& picture, double x, double y,
                            Qt::MouseButton button, bool down)
{
    const QPointer<QWidget> widget = picture.widget;
    if (runtime_.ended() || !widget || !widget->isVisible())
        return;
    const auto at = positionOn(picture, x, y);
    if (!at)
        return;
    runtime_.raise([&] {
        QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, *at,
                          widget->mapTo(widget->window(), *at), widget->mapToGlobal(*at), button,
                          down ? Qt::MouseButtons(button) : Qt::MouseButtons(Qt::NoButton),
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    });
}

void ScriptDriver::wheel(const QString& rest)
{
    WidgetWindows::Picture picture;
    std::vector<double> at;
    QStringList words;
    const char* usage = "wheel needs a window with a picture, X, Y and N";
    if (!onPicture(rest, 3, usage, picture, at, &words))
        fail(QString::fromLatin1(usage));
    // As many notches as one turn can carry in Qt's eighths of a degree; more zoom past
    // any view the doubles hold, as these do.
    constexpr int most = std::numeric_limits<int>::max() / 120;
    const int notches = std::clamp(count(words[2]), -most, most);
    pointerTo(picture, at[0], at[1], Qt::NoButton);
    const QPointer<QWidget> widget = picture.widget;
    if (runtime_.ended() || !widget || !widget->isVisible())
        return;
    const auto position = positionOn(picture, at[0], at[1]);
    if (!position)
        return;
    runtime_.raise([&] {
        QWheelEvent event(*position, widget->mapToGlobal(*position), QPoint(),
                          QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(widget, &event);
    });
}

void ScriptDriver::drag(const QString& rest)
{
    WidgetWindows::Picture picture;
    std::vector<double> at;
    const char* usage = "drag needs a window with a picture, X1, Y1, X2 and Y2";
    if (!onPicture(rest, 4, usage, picture, at))
        fail(QString::fromLatin1(usage));
    // A drag is a move, a left press, a move with the left button held, and a release at the end
    // point.
    pointerTo(picture, at[0], at[1], Qt::NoButton);
    buttonAt(picture, at[0], at[1], Qt::LeftButton, true);
    pointerTo(picture, at[2], at[3], Qt::LeftButton);
    buttonAt(picture, at[2], at[3], Qt::LeftButton, false);
}

QString ScriptDriver::answerInputBox(const QString& prompt, const QString& defaultText)
{
    // Prompt and default are echoed, so the output shows which box was answered.
    out_(QStringLiteral("inputbox: ") + prompt + QStringLiteral(" | ") + defaultText);
    return nextAnswer(defaultText);
}

// The next answer queued by answer, accept or cancel, for a box or dialog that proposes
// `proposed`: the text answered, the proposal, or nothing (cancelled, or no answer).
QString ScriptDriver::nextAnswer(const QString& proposed)
{
    if (answers_.empty())
        return {};
    const Answer a = answers_.front();
    answers_.pop_front();
    switch (a.kind) {
    case Answer::Text:
        return a.text;
    case Answer::Default:
        return proposed;
    default:
        return {};
    }
}

void ScriptDriver::msgBox(const QString&, const QString& text)
{
    report(QStringLiteral("msgbox: ") + text);
}

void ScriptDriver::errorBox(const QString&, const QString& text)
{
    report(QStringLiteral("error: ") + text);
}

QString ScriptDriver::inputBox(const QString&, const QString& prompt, const QString& defaultText)
{
    return answerInputBox(prompt, defaultText);
}

QString ScriptDriver::fileDialog(const QString& title, const QString& proposed, const QString&,
                                 bool)
{
    out_(QStringLiteral("filedialog: ") + title + QStringLiteral(" | ") + proposed);
    return nextAnswer(proposed);
}

bool ScriptDriver::question(const QString&, const QString& text)
{
    out_(QStringLiteral("question: ") + text);
    if (answers_.empty())
        return false;
    const Answer a = answers_.front();
    answers_.pop_front();
    // accept means Sì. A text counts as yes only if, trimmed and in lower case, it is sì, si or
    // yes; cancel and any other text mean No.
    if (a.kind == Answer::Default)
        return true;
    const QString t = a.text.trimmed().toLower();
    return a.kind == Answer::Text &&
           (t == QStringLiteral("sì") || t == QLatin1String("si") || t == QLatin1String("yes"));
}

bool ScriptDriver::cancelsProgress(const QString& text)
{
    out_(QStringLiteral("progress: ") + text);
    // Only a queued cancel is consumed; any other answer stays for the next box. With [answer x]
    // queued this returns false and x is still there.
    if (answers_.empty() || answers_.front().kind != Answer::Cancel)
        return false;
    answers_.pop_front();
    return true;
}

void ScriptDriver::popupMenu(MenuEntry& menu)
{
    // A chosen entry is clicked; with no choice, the menu closes with nothing chosen.
    if (MenuEntry* chosen = choosePopupEntry(menu))
        chosen->click();
}

MenuEntry* ScriptDriver::choosePopupEntry(MenuEntry& menu)
{
    if (choices_.empty())
        return nullptr;
    const QString name = choices_.front();
    choices_.pop_front();
    // Each top-level entry's find is asked in turn, and the first match wins.
    for (const auto& entry : menu.entries())
        if (MenuEntry* found = entry->find(name))
            return found;
    // An entry the menu lacks ends the program with status 2 and chooses nothing.
    err_(QStringLiteral("script line %1: the pop-up menu has no entry %2").arg(current_).arg(name));
    runtime_.endProgram(2);
    return nullptr;
}

} // namespace display
