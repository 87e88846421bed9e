#pragma once

// The student's input through the real widgets, beside the same input through the script
// driver: keys typed into a text box, mouse clicks on buttons and check boxes, menu
// entries triggered, the pointer moved and pressed over a plot window. A case is written
// in the driver's input commands and played either way; what a program shows afterwards
// (the events its handlers saw, the boxes, the pictures, the messages) is taken as a
// snapshot, so that the two ways can be compared.

#include "session.h"

#include "display/controls.h"
#include "display/form.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QtTest>

#include <cmath>
#include <vector>

namespace testsupport {

enum class Input { Driver, Widgets };

// Records every event that reaches a handler of the watched controls, menus and windows,
// with what the control held when it ran, then runs the handler as before.
class EventTrace {
public:
    void watch(display::Form& form, const std::vector<display::ControlDesign>& controls,
               const std::vector<display::MenuDesign>& menus = {})
    {
        using namespace display;
        for (const ControlDesign& d : controls) {
            Control* c = form.findControl(d.name);
            if (!c)
                continue;
            const QString name = form.name() + '.' + d.name;
            if (auto* box = dynamic_cast<TextBox*>(c))
                box->onChange = traced(box->onChange, [this, box, name] {
                    events << "Change " + name + " = " + box->text();
                });
            else if (auto* check = dynamic_cast<CheckBox*>(c))
                check->onClick = traced(check->onClick, [this, check, name] {
                    events << "Click " + name + " = " + QString::number(check->value());
                });
            else if (auto* button = dynamic_cast<Button*>(c))
                button->onClick =
                    traced(button->onClick, [this, name] { events << "Click " + name; });
            else if (auto* bar = dynamic_cast<ScrollBar*>(c))
                bar->onChange = traced(bar->onChange, [this, bar, name] {
                    events << "Change " + name + " = " + QString::number(bar->value());
                });
        }
        watchMenus(form, menus);
        watchPointer(form);
        watched_.push_back({&form, controls});
    }

    // What the watched controls hold: a box's text, a check box's or scroll bar's value,
    // a caption; and whether each is enabled.
    QStringList shown() const
    {
        using namespace display;
        QStringList lines;
        for (const auto& [form, controls] : watched_)
            for (const ControlDesign& d : controls) {
                Control* c = form->findControl(d.name);
                if (!c)
                    continue;
                QString text;
                if (auto* box = dynamic_cast<TextBox*>(c))
                    text = box->text();
                else if (auto* check = dynamic_cast<CheckBox*>(c))
                    text = QString::number(check->value());
                else if (auto* button = dynamic_cast<Button*>(c))
                    text = button->caption();
                else if (auto* label = dynamic_cast<Label*>(c))
                    text = label->caption();
                else if (auto* bar = dynamic_cast<ScrollBar*>(c))
                    text = QString::number(bar->value());
                lines << QStringLiteral("%1.%2: %3%4")
                             .arg(form->name(), d.name, text,
                                  c->enabled() ? QString() : QStringLiteral(" [disabled]"));
            }
        return lines;
    }

    QStringList events;

private:
    static display::Handler traced(display::Handler inner, std::function<void()> note)
    {
        return [inner = std::move(inner), note = std::move(note)] {
            note();
            if (inner)
                inner();
        };
    }
    void watchMenus(display::Form& form, const std::vector<display::MenuDesign>& menus)
    {
        for (const display::MenuDesign& m : menus) {
            display::MenuEntry* entry = form.findMenu(m.name);
            if (!entry)
                continue;
            const QString name = form.name() + '.' + m.name;
            entry->onClick = traced(entry->onClick, [this, name] { events << "Click " + name; });
            watchMenus(form, m.entries);
        }
    }
    void watchPointer(display::Form& form)
    {
        const QString name = form.name();
        auto pointer = [this, name](const char* what, auto inner) {
            return [this, name, what, inner](int button, double x, double y) {
                events << QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(QLatin1String(what), name)
                              .arg(button)
                              .arg(x, 0, 'g', 9)
                              .arg(y, 0, 'g', 9);
                if (inner)
                    inner(button, x, y);
            };
        };
        form.onMouseMove = pointer("MouseMove", form.onMouseMove);
        form.onMouseDown = pointer("MouseDown", form.onMouseDown);
        form.onClick = traced(form.onClick, [this, name] { events << "Click " + name; });
    }

    std::vector<std::pair<display::Form*, std::vector<display::ControlDesign>>> watched_;
};

// What a program shows after a case: the events seen, what its boxes and windows hold,
// what it reported (message, error and input boxes), and its pictures.
struct Snapshot {
    QStringList events;
    QStringList shown;
    QString reported;
    std::vector<QImage> pictures;
};

// Plays a case, one command a line in the driver's words, through the driver or through
// the widgets. `type`, `back`, `click`, `move` and `press` are input; `answer`, `accept`,
// `cancel` and `choose` settle the boxes and pop-up menus to come (headless, both ways
// go through the driver for those); `idle` lines go with the command before them, to
// the hand-overs of the work it starts.
class CasePlayer {
public:
    CasePlayer(Session& session, Input input) : session_(session), input_(input) {}

    void play(const QString& script)
    {
        const QStringList lines = script.split('\n', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString command = lines[i].trimmed();
            QString idles;
            while (i + 1 < lines.size() && lines[i + 1].startsWith(QLatin1String("idle")))
                idles += '\n' + lines[++i];
            playOne(command, idles);
            // What the boxes reported, kept across the session's runs.
            reported_ += session_.output;
            session_.output.clear();
            if (QTest::currentTestFailed())
                return;
        }
    }

    Snapshot snapshot(const EventTrace& trace) const
    {
        Snapshot s{trace.events, trace.shown(), reported_, {}};
        for (const auto& form : session_.runtime.forms()) {
            s.shown << QStringLiteral("%1 visible=%2").arg(form->name()).arg(form->isVisible());
            // An unloaded window is not asked for its picture: that would load it again.
            if (form->isPlot())
                s.pictures.push_back(form->isLoaded() ? form->picture().image() : QImage());
        }
        s.shown << QStringLiteral("ended=%1").arg(session_.runtime.ended());
        return s;
    }

private:
    void playOne(const QString& line, const QString& idles)
    {
        QString rest;
        const QString command = word(line, &rest);
        if (command == QLatin1String("move") || command == QLatin1String("press")) {
            pointer(command, rest, idles);
            return;
        }
        const bool input = command == QLatin1String("type") || command == QLatin1String("back") ||
                           command == QLatin1String("click");
        const bool settles =
            command == QLatin1String("answer") || command == QLatin1String("accept") ||
            command == QLatin1String("cancel") || command == QLatin1String("choose");
        if (!input && !settles)
            QFAIL(qPrintable("a case cannot hold " + line));
        if (input_ == Input::Driver || settles) {
            session_.run(line + idles);
            return;
        }
        session_.driver.append(idles);
        QString text;
        const QString name = word(rest, &text);
        if (command == QLatin1String("click"))
            click(name);
        else if (command == QLatin1String("type") || command == QLatin1String("back")) {
            // The student goes to the end of the text first: a box the program wrote
            // shows its start, with the cursor there.
            QTest::keyClick(lineEdit(name), Qt::Key_End);
            if (command == QLatin1String("type"))
                QTest::keyClicks(lineEdit(name), text);
            else
                for (int n = text.isEmpty() ? 1 : text.toInt(); n > 0; --n)
                    QTest::keyClick(lineEdit(name), Qt::Key_Backspace);
        }
        session_.driver.runAvailable(); // idles that no hand-over took
    }

    void click(const QString& name)
    {
        using namespace display;
        if (MenuEntry* entry = findMenu(name)) {
            entry->action()->trigger();
            return;
        }
        Control* c = findControl(name);
        if (auto* box = c ? qobject_cast<QCheckBox*>(c->widget()) : nullptr) {
            QStyleOptionButton option;
            option.initFrom(box);
            const QRect indicator =
                box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
            QTest::mouseClick(box, Qt::LeftButton, {}, indicator.center());
        } else if (c && dynamic_cast<Button*>(c)) {
            QTest::mouseClick(c->widget(), Qt::LeftButton);
        } else {
            QFAIL(qPrintable(name + " cannot be clicked"));
        }
    }

    // The pointer lands on a whole pixel, so the point is first moved to the pixel's
    // corner; both ways then hand the program the same user coordinates.
    void pointer(const QString& command, const QString& rest, const QString& idles)
    {
        QString text;
        const QString formName = word(rest, &text);
        display::Form* form = session_.runtime.findForm(formName);
        QVERIFY2(form && form->isPlot(), qPrintable(formName + " is not a plot window"));
        const QStringList args = text.split(' ', Qt::SkipEmptyParts);
        const bool press = command == QLatin1String("press");
        QCOMPARE(args.size(), press ? 3 : 2);
        const int button = press ? args[0].toInt() : 0;
        const auto& mapping = form->picture().mapping();
        const QPointF exact =
            mapping.toPixel(args[press ? 1 : 0].toDouble(), args[press ? 2 : 1].toDouble());
        const QPoint pixel(int(std::floor(exact.x())), int(std::floor(exact.y())));
        const QPointF user = mapping.toUser(QPointF(pixel));

        if (input_ == Input::Driver) {
            session_.run(
                QStringLiteral("%1 %2 %3%4 %5%6")
                    .arg(command, formName, press ? QString::number(button) + ' ' : QString())
                    .arg(user.x(), 0, 'g', 17)
                    .arg(user.y(), 0, 'g', 17)
                    .arg(idles));
            return;
        }
        session_.driver.append(idles);
        QWidget* window = form->window();
        QWidget* canvas = window->childAt(window->rect().center());
        QVERIFY2(canvas, qPrintable(formName + " shows no picture"));
        const QPoint at = pixel; // the picture fills the plot window's client area
        if (press) {
            QTest::mouseClick(canvas, button == 2 ? Qt::RightButton : Qt::LeftButton, {}, at);
        } else {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), canvas->mapToGlobal(QPointF(at)),
                             Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(canvas, &move);
        }
        session_.driver.runAvailable();
    }

    QLineEdit* lineEdit(const QString& name)
    {
        display::Control* c = findControl(name);
        auto* edit = c ? qobject_cast<QLineEdit*>(c->widget()) : nullptr;
        if (!edit)
            qFatal("%s is not a text box", qPrintable(name));
        return edit;
    }

    // Names as the driver takes them: "form.control", or the first form that has one,
    // the start-up form first.
    display::Control* findControl(const QString& name)
    {
        for (display::Form* form : formsFor(name))
            if (display::Control* c = form->findControl(inner(name)))
                return c;
        return nullptr;
    }
    display::MenuEntry* findMenu(const QString& name)
    {
        for (display::Form* form : formsFor(name))
            if (display::MenuEntry* m = form->findMenu(inner(name)))
                return m;
        return nullptr;
    }
    std::vector<display::Form*> formsFor(const QString& name)
    {
        display::Runtime& rt = session_.runtime;
        const qsizetype dot = name.indexOf('.');
        if (dot > 0) {
            display::Form* f = rt.findForm(name.left(dot));
            return f ? std::vector<display::Form*>{f} : std::vector<display::Form*>{};
        }
        std::vector<display::Form*> order{&rt.startupForm()};
        for (const auto& f : rt.forms())
            if (f.get() != order.front())
                order.push_back(f.get());
        return order;
    }
    static QString inner(const QString& name)
    {
        const qsizetype dot = name.indexOf('.');
        return dot > 0 ? name.mid(dot + 1) : name;
    }
    static QString word(const QString& text, QString* rest)
    {
        const qsizetype space = text.indexOf(' ');
        *rest = space < 0 ? QString() : text.mid(space + 1);
        return space < 0 ? text : text.left(space);
    }

    Session& session_;
    Input input_;
    QString reported_;
};

// A case played on a program started afresh; `watch` names the controls, menus and
// windows to follow.
template <typename Program>
Snapshot playCase(Input input, const char* title, Locale locale, const QString& script,
                  const std::function<void(EventTrace&, Program&)>& watch)
{
    ProgramSession<Program> session(title, locale);
    EventTrace trace;
    watch(trace, session.program);
    CasePlayer player(session, input);
    player.play(script);
    return player.snapshot(trace);
}

// The two snapshots of a case agree in every part.
inline void compareSnapshots(const Snapshot& driven, const Snapshot& clicked)
{
    QCOMPARE(clicked.events, driven.events);
    QCOMPARE(clicked.shown, driven.shown);
    QCOMPARE(clicked.reported, driven.reported);
    QCOMPARE(clicked.pictures.size(), driven.pictures.size());
    for (std::size_t i = 0; i < driven.pictures.size(); ++i)
        QVERIFY2(clicked.pictures[i] == driven.pictures[i],
                 qPrintable(QStringLiteral("picture %1 differs").arg(i)));
}

// Plays a case through the driver, then through the widgets, and compares the two;
// `play(input)` plays it once on a program started afresh.
inline void checkSameBothWays(const std::function<Snapshot(Input)>& play)
{
    const Snapshot driven = play(Input::Driver);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!driven.events.isEmpty(), "the case raised no event");
    const Snapshot clicked = play(Input::Widgets);
    if (QTest::currentTestFailed())
        return;
    compareSnapshots(driven, clicked);
}

} // namespace testsupport
