#pragma once

// Where the runtime meets whoever uses the program: the desktop's own dialogs and menus,
// or a script that stands for the student and prints what the program shows. The
// runtime talks to one of them and does not ask which.

#include <QString>

#include <memory>

class QTranslator;

namespace display {

class MenuEntry;

class Frontend {
public:
    virtual ~Frontend() = default;

    // `title` is the program's title, the caption of its boxes.
    virtual void msgBox(const QString& title, const QString& text) = 0;
    virtual void errorBox(const QString& title, const QString& text) = 0;
    // The text typed, the empty text on cancel.
    virtual QString inputBox(const QString& title, const QString& prompt,
                             const QString& defaultText) = 0;
    // Shows the menu at the pointer; the chosen entry's Click runs before this returns.
    virtual void popupMenu(MenuEntry& menu) = 0;
    // A file chosen in a file dialog, starting from the name `proposed`, among the files
    // `filter` names ("Immagini PNG (*.png)"): a name to write to when `save`, else an
    // existing file to open; the empty text on cancel. Unless a front end says otherwise,
    // every dialog is cancelled.
    virtual QString fileDialog(const QString& title, const QString& proposed, const QString& filter,
                               bool save);
    // A question answered "Sì" (true) or "No"; unless a front end says otherwise, "No".
    virtual bool question(const QString& title, const QString& text);
    // A modal dialog opens that shows `text` and the progress of work the program waits
    // for, with "Annulla": whether whoever answers cancels it at once (unless a front end
    // says otherwise, no). The student on the desktop cancels it with its button instead,
    // while the work runs.
    virtual bool cancelsProgress(const QString& text);
    // At every hand-over, after pending input has run: input that comes from elsewhere
    // than the windowing system arrives here.
    virtual void handOver() {}
};

// Qt's Italian texts (the standard buttons: "Annulla" beside "OK"; a text box's own
// menu), from Qt's translations; null when they are not installed.
std::unique_ptr<QTranslator> italianQtTexts();

// The width a window manager's title bar takes to show the whole caption beside the
// window's icon and close box: a box is at least this wide, and a window narrower asks
// for no buttons at all, so that what room there is shows the caption.
int titleBarWidth(const QString& caption);
// Whether a title bar `width` pixels wide shows the whole of `caption` beside its icon
// and close box: titleBarWidth(caption) <= width, settled without loading the bold face
// wherever the caption is plainly short enough (nearly every window).
bool titleBarFits(const QString& caption, int width);

// The desktop: modal message, error and input boxes, and pop-up menus at the pointer.
// Every text a student sees is Italian, so while it stands Qt's own texts are Italian
// too, whatever the system's language; numbers still follow the locale.
//
// Its boxes offer no minimise or maximise, and are wide enough for a window manager's
// title bar to show their whole caption, the program's title.
class DesktopFrontend : public Frontend {
public:
    DesktopFrontend();
    ~DesktopFrontend() override;
    DesktopFrontend(const DesktopFrontend&) = delete;
    DesktopFrontend& operator=(const DesktopFrontend&) = delete;

    void msgBox(const QString& title, const QString& text) override;
    void errorBox(const QString& title, const QString& text) override;
    QString inputBox(const QString& title, const QString& prompt,
                     const QString& defaultText) override;
    void popupMenu(MenuEntry& menu) override;
    QString fileDialog(const QString& title, const QString& proposed, const QString& filter,
                       bool save) override;
    bool question(const QString& title, const QString& text) override;

    // A box's window: a title and a close box, no minimise or maximise.
    static Qt::WindowFlags boxFlags();

private:
    std::unique_ptr<QTranslator> italianQtTexts_;
};

} // namespace display
