#include "controls.h"

#include "errors.h"
#include "runtime.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>

namespace display {

namespace {

QFont fontFor(const FontSpec& spec)
{
    QFont font;
    if (spec.family == FontSpec::Garamond) {
        font.setFamilies({QStringLiteral("Garamond"), QStringLiteral("EB Garamond"),
                          QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
        font.setStyleHint(QFont::Serif);
    } else if (spec.family == FontSpec::TimesNewRoman) {
        font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                          QStringLiteral("DejaVu Serif")});
        font.setStyleHint(QFont::Serif);
    } else {
        font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
    }
    // Points at the designed 20 twips each, so the text keeps its size against the
    // controls whatever the screen's resolution.
    font.setPixelSize(qMax(1, qRound(spec.points * 20.0 / twipsPerPixel)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

QWidget* placed(QWidget* widget, const ControlDesign& d)
{
    widget->setGeometry(d.left / twipsPerPixel, d.top / twipsPerPixel, d.width / twipsPerPixel,
                        d.height / twipsPerPixel);
    widget->setFont(fontFor(d.font));
    QPalette palette = widget->palette();
    if (d.foreColor) {
        palette.setColor(QPalette::WindowText, QColor(toQRgb(*d.foreColor)));
        palette.setColor(QPalette::Text, QColor(toQRgb(*d.foreColor)));
    }
    if (d.backColor) {
        palette.setColor(QPalette::Window, QColor(toQRgb(*d.backColor)));
        if (d.kind == ControlKind::TextBox) // its own field, not its children's
            palette.setColor(QPalette::Base, QColor(toQRgb(*d.backColor)));
        widget->setBackgroundRole(QPalette::Window); // a check box's, too
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
    return widget;
}

Qt::Alignment alignmentOf(Alignment a)
{
    switch (a) {
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

// A caption wider than its button breaks at its blanks onto further lines.
QString wrapped(const QWidget* button, const QString& caption)
{
    const QFontMetrics metrics(button->font());
    const int room = button->width() - 6;
    QString out, line;
    for (const QString& word : caption.split(QLatin1Char(' '))) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + QLatin1Char(' ') + word) > room) {
            out += line + QLatin1Char('\n');
            line = word;
        } else {
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
    }
    return out + line;
}

} // namespace

// A text box's field. Its designed width may be too narrow for a long number: the
// box then shows what fits, and its whole text as a tooltip, kept up to date as the
// text or the width changes. An empty field may have a tooltip of its own (the value in
// force that it does not show).
//
// A Loop writes several boxes at every step, so what a write costs counts. The field
// lays out (shapes) its text once as it takes it; the text's width is read from that
// layout, as the distance the cursor moves from the text's start to its end, rather than
// by shaping the text a second time. Only an edit that leaves the cursor elsewhere (the
// student's typing) measures the text afresh.
class BoxEdit : public QLineEdit {
public:
    BoxEdit(const QString& text, QWidget* parent) : QLineEdit(text, parent)
    {
        QObject::connect(this, &QLineEdit::textChanged, this, [this] {
            if (!writing_)
                measureAgain();
        });
        measureAgain();
    }

    // The program's write: the whole text, shown from its start (the line edit would
    // scroll to its end), so that a long number keeps its sign and integer part in view.
    void write(const QString& text)
    {
        writing_ = true;
        setText(text); // the cursor is now at the text's end
        writing_ = false;
        const int end = cursorRect().left();
        setCursorPosition(0);
        showWholeText(!textFits(end - cursorRect().left()));
    }

    // The tooltip while the field is empty.
    void setEmptyTip(const QString& tip)
    {
        emptyTip_ = tip;
        measureAgain();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLineEdit::resizeEvent(event);
        measureAgain();
    }
    void changeEvent(QEvent* event) override
    {
        QLineEdit::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            room_ = -1;
            measureAgain();
        }
    }

private:
    // Whether a text `width` pixels wide fits in the room the field gives it, so that it
    // is all in view.
    bool textFits(int width) const
    {
        if (room_ < 0 || roomWidth_ != this->width()) {
            QStyleOptionFrame option;
            initStyleOption(&option);
            const QRect contents = style()
                                       ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                                       .marginsRemoved(textMargins());
            // The field keeps a margin either side of its text, and a pixel for the cursor.
            constexpr int sideMargin = 2;
            room_ = contents.width() - 2 * sideMargin - 1;
            roomWidth_ = this->width();
        }
        return width <= room_;
    }
    // The text measured on its own, shaped again.
    void measureAgain() { showWholeText(!textFits(fontMetrics().horizontalAdvance(text()))); }
    void showWholeText(bool cut)
    {
        const QString tip = text().isEmpty() ? emptyTip_ : cut ? text() : QString();
        if (tip != toolTip())
            setToolTip(tip);
    }

    bool writing_ = false;
    QString emptyTip_;
    // The room, in pixels, and the field's width it was measured at; measured again when
    // the width, the font or the style changes.
    mutable int room_ = -1;
    mutable int roomWidth_ = -1;
};

Control::Control(Runtime& runtime, const ControlDesign& design, QWidget* widget)
    : runtime_(runtime), design_(design), widget_(placed(widget, design))
{
    widget_->setEnabled(design.enabled);
}

bool Control::enabled() const { return widget_->isEnabled(); }
void Control::setEnabled(bool enabled) { widget_->setEnabled(enabled); }
void Control::restoreDesign() { widget_->setEnabled(design_.enabled); }

TextBox::TextBox(Runtime& runtime, const ControlDesign& design, QWidget* parent)
    : Control(runtime, design, new BoxEdit(design.caption, parent)),
      edit_(static_cast<BoxEdit*>(widget_))
{
    edit_->setAlignment(alignmentOf(design.alignment) & Qt::AlignHorizontal_Mask);
    // Only the user's own edits come through here; code writes raise Change themselves.
    // The field holds the student's text now, whatever the program wrote before.
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [this] {
        pending_ = false;
        pendingText_.clear();
        runtime_.raise([this] { change(); });
    });
    accepted_ = edit_->text();
}

void TextBox::change()
{
    if (onChange)
        onChange();
    accepted_ = text();
}

void TextBox::showRefused(const QString& text)
{
    pending_ = false;
    pendingText_.clear();
    edit_->write(text);
}

QString TextBox::text() const { return pending_ ? pendingText_ : edit_->text(); }

void TextBox::setText(const QString& text)
{
    if (text == this->text())
        return;
    if (runtime_.handling()) {
        pendingText_ = text;
        if (!pending_) {
            pending_ = true;
            runtime_.showLater(*this);
        }
    } else {
        // A box shows the start of what the program writes, as the classic runtime does:
        // a long number keeps its sign and integer part in view. Moving the cursor raises
        // no edit, so Change stays the one below.
        edit_->write(text);
    }
    change();
}

void TextBox::setEmptyTip(const QString& tip) { edit_->setEmptyTip(tip); }

void TextBox::showPending()
{
    if (!pending_)
        return;
    pending_ = false;
    const QString text = std::move(pendingText_);
    pendingText_.clear();
    if (text == edit_->text())
        edit_->setCursorPosition(0); // where the writes in between left it
    else
        edit_->write(text);
}

void TextBox::type(const QString& text)
{
    for (const QChar c : text)
        runtime_.raise([this, c] {
            setText(this->text() + c);
            showPending();
            edit_->end(false);
        });
}

void TextBox::backspace()
{
    runtime_.raise([this] { setText(text().chopped(qMin<qsizetype>(1, text().size()))); });
}

void TextBox::restoreDesign()
{
    Control::restoreDesign();
    pending_ = false;
    pendingText_.clear();
    edit_->write(design_.caption);
    accepted_ = edit_->text();
}

CheckBox::CheckBox(Runtime& runtime, const ControlDesign& design, QWidget* parent)
    : Control(runtime, design, new QCheckBox(design.caption, parent)),
      box_(static_cast<QCheckBox*>(widget_))
{
    box_->setChecked(design.value == 1);
    // Only the user's clicks come through here; code updates block it and raise Click
    // themselves.
    QObject::connect(box_, &QCheckBox::toggled, box_, [this] {
        runtime_.raise([this] {
            if (onClick)
                onClick();
        });
    });
}

int CheckBox::value() const { return box_->isChecked() ? 1 : 0; }

void CheckBox::setValue(int value)
{
    if (value != 0 && value != 1)
        raiseInvalidArgument();
    if (value == this->value())
        return;
    {
        const QSignalBlocker quiet(box_);
        box_->setChecked(value == 1);
    }
    if (onClick)
        onClick();
}

void CheckBox::restoreDesign()
{
    Control::restoreDesign();
    const QSignalBlocker quiet(box_);
    box_->setChecked(design_.value == 1);
}

Button::Button(Runtime& runtime, const ControlDesign& design, QWidget* parent)
    : Control(runtime, design, new QPushButton(design.caption, parent)),
      button_(static_cast<QPushButton*>(widget_))
{
    button_->setAutoDefault(false);
    button_->setText(wrapped(button_, design.caption));
    QObject::connect(button_, &QPushButton::clicked, button_, [this] { click(); });
}

QString Button::caption() const
{
    return QString(button_->text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
}
void Button::setCaption(const QString& caption) { button_->setText(wrapped(button_, caption)); }

void Button::click()
{
    runtime_.raise([this] {
        if (onClick)
            onClick();
    });
}

ScrollBar::ScrollBar(Runtime& runtime, const ControlDesign& design, QWidget* parent)
    : Control(runtime, design, new QScrollBar(Qt::Horizontal, parent)),
      bar_(static_cast<QScrollBar*>(widget_))
{
    bar_->setRange(design.minimum, design.maximum);
    bar_->setValue(design.value);
    QObject::connect(bar_, &QScrollBar::valueChanged, bar_, [this] {
        runtime_.raise([this] {
            if (onChange)
                onChange();
        });
    });
}

int ScrollBar::value() const { return bar_->value(); }

void ScrollBar::setValue(int value)
{
    if (value < bar_->minimum() || value > bar_->maximum())
        raiseInvalidArgument();
    if (value == bar_->value())
        return;
    {
        const QSignalBlocker quiet(bar_);
        bar_->setValue(value);
    }
    if (onChange)
        onChange();
}

void ScrollBar::restoreDesign()
{
    Control::restoreDesign();
    const QSignalBlocker quiet(bar_);
    bar_->setValue(design_.value);
}

Label::Label(Runtime& runtime, const ControlDesign& design, QWidget* parent)
    : Control(runtime, design, new QLabel(design.caption, parent))
{
    auto* label = static_cast<QLabel*>(widget_);
    label->setAlignment(alignmentOf(design.alignment));
    label->setWordWrap(true);
}

QString Label::caption() const { return static_cast<QLabel*>(widget_)->text(); }
void Label::setCaption(const QString& caption) { static_cast<QLabel*>(widget_)->setText(caption); }

void Label::restoreDesign()
{
    Control::restoreDesign();
    setCaption(design_.caption);
}

MenuEntry::MenuEntry(Runtime& runtime, const MenuDesign& design, QWidget* owner)
    : runtime_(runtime), design_(design)
{
    if (design.entries.empty()) {
        action_ = new QAction(design.caption, owner);
        QObject::connect(action_, &QAction::triggered, action_, [this] {
            // Qt turns the mark of a checked entry off as it triggers it; the mark is
            // the program's, so it is put back before the handler runs.
            action_->setChecked(checked_);
            click();
        });
    } else {
        menu_ = new QMenu(design.caption, owner);
        action_ = menu_->menuAction();
        for (const auto& entry : design.entries) {
            entries_.push_back(std::make_unique<MenuEntry>(runtime, entry, owner));
            menu_->addAction(entries_.back()->action());
        }
    }
}

MenuEntry::~MenuEntry() = default;

QString MenuEntry::caption() const { return action_->text(); }
void MenuEntry::setCaption(const QString& caption) { action_->setText(caption); }

QString MenuEntry::printedText() const
{
    return checked_ ? caption() + QStringLiteral(" [checked]") : caption();
}

// Only a checked entry is checkable, so that the others show no empty box where the
// mark would go.
void MenuEntry::setChecked(bool checked)
{
    checked_ = checked;
    action_->setCheckable(checked);
    action_->setChecked(checked);
}

bool MenuEntry::enabled() const { return action_->isEnabled(); }
void MenuEntry::setEnabled(bool enabled) { action_->setEnabled(enabled); }

MenuEntry* MenuEntry::find(const QString& name)
{
    if (design_.name == name)
        return this;
    for (auto& entry : entries_)
        if (MenuEntry* found = entry->find(name))
            return found;
    return nullptr;
}

void MenuEntry::click()
{
    runtime_.raise([this] {
        if (onClick)
            onClick();
    });
}

} // namespace display
