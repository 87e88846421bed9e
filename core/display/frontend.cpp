#include "frontend.h"

#include "controls.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTranslator>

namespace display {

namespace {

// A message box with its one OK button, as wide as its caption needs.
void showMessage(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, nullptr, DesktopFrontend::boxFlags());
    // The box sizes itself to its text and button; a spacer across its grid keeps it
    // from being narrower than the caption.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleBarWidth(title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

} // namespace

std::unique_ptr<QTranslator> italianQtTexts()
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_it"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

DesktopFrontend::DesktopFrontend()
{
    if (!QCoreApplication::instance())
        return;
    italianQtTexts_ = italianQtTexts();
    if (italianQtTexts_)
        QCoreApplication::installTranslator(italianQtTexts_.get());
}

DesktopFrontend::~DesktopFrontend()
{
    if (italianQtTexts_ && QCoreApplication::instance())
        QCoreApplication::removeTranslator(italianQtTexts_.get());
}

Qt::WindowFlags DesktopFrontend::boxFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// A window manager writes the caption in its own face, commonly a bold one of about the
// desktop's size, between the window's icon and its close box, each about as wide as the
// bar is tall, with margins at the ends and between them.
int titleBarWidth(const QString& caption)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(caption) + 10 * metrics.height();
}

void DesktopFrontend::msgBox(const QString& title, const QString& text)
{
    showMessage(QMessageBox::Information, title, text);
}

void DesktopFrontend::errorBox(const QString& title, const QString& text)
{
    showMessage(QMessageBox::Critical, title, text);
}

// The standard input box, wide enough to show the whole of its default answer (a file
// name the student is to confirm), within the screen, and its caption.
QString DesktopFrontend::inputBox(const QString& title, const QString& prompt,
                                  const QString& defaultText)
{
    QInputDialog dialog(nullptr, boxFlags());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const QFontMetrics metrics(edit->font());
        const int room = metrics.horizontalAdvance(defaultText) + 4 * metrics.averageCharWidth();
        const int most = edit->screen()->availableGeometry().width() * 3 / 4;
        edit->setMinimumWidth(qMax(edit->minimumSizeHint().width(), qMin(room, most)));
    }
    dialog.setMinimumWidth(titleBarWidth(title));
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

void DesktopFrontend::popupMenu(MenuEntry& menu)
{
    if (menu.menu())
        menu.menu()->exec(QCursor::pos());
}

} // namespace display
