#include "frontend.h"

#include "controls.h"

#include <QCursor>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>

namespace display {

void DesktopFrontend::msgBox(const QString& title, const QString& text)
{
    QMessageBox::information(nullptr, title, text);
}

void DesktopFrontend::errorBox(const QString& title, const QString& text)
{
    QMessageBox::critical(nullptr, title, text);
}

// The standard input box, wide enough to show the whole of its default answer (a file
// name the student is to confirm), within the screen.
QString DesktopFrontend::inputBox(const QString& title, const QString& prompt,
                                  const QString& defaultText)
{
    QInputDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QFontMetrics metrics(edit->font());
        const int room = metrics.horizontalAdvance(defaultText) + 4 * metrics.averageCharWidth();
        const int most = edit->screen()->availableGeometry().width() * 3 / 4;
        edit->setMinimumWidth(qMax(edit->minimumSizeHint().width(), qMin(room, most)));
    }
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

void DesktopFrontend::popupMenu(MenuEntry& menu)
{
    if (menu.menu())
        menu.menu()->exec(QCursor::pos());
}

} // namespace display
