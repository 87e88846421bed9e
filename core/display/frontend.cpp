#include "frontend.h"

#include "controls.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>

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

// Qt's file dialog opens at a size of its own, in which the list's columns (name, size,
// type, date) are cut short. Its columns take what their texts need in the dialog's
// font: a long file name, a size in KiB, a type as the system names it, a date and time
// in the locale's short form, and their headings; the dialog is as wide as they and the
// side bar need, within the screen.
void fitFileDialog(QFileDialog& dialog, const QString& proposed)
{
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    const int room = 3 * metrics.averageCharWidth();
    const auto widest = [&metrics](const QStringList& texts) {
        int w = 0;
        for (const QString& t : texts)
            w = std::max(w, metrics.horizontalAdvance(t));
        return w;
    };
    const QLocale locale = QLocale::system();
    const QString longName = QStringLiteral("Twisted Coupled Logisticpianoxy.bmp");
    const QDateTime late(QDate(2028, 12, 28), QTime(23, 58));
    const int icon = list->iconSize().isValid()
                         ? list->iconSize().width()
                         : list->style()->pixelMetric(QStyle::PM_SmallIconSize);
    const int wanted[4] = {
        widest({QFileInfo(proposed).fileName(), longName}) + icon + room,
        widest({locale.formattedDataSize(1023 * 1024 + 921, 1), locale.formattedDataSize(999)}) +
            room,
        widest({QStringLiteral("immagine BMP di Windows"), QStringLiteral("Windows BMP image"),
                QStringLiteral("documento CSV"), QStringLiteral("Cartella")}) +
            room,
        widest({locale.toString(late, QLocale::ShortFormat)}) + room};
    int columns = 0;
    const int count = std::min(4, header->count());
    for (int i = 0; i < count; ++i) {
        const int w = std::max(wanted[i], header->sectionSizeHint(i));
        header->resizeSection(i, w);
        columns += w;
    }
    int side = 0;
    if (auto* sidebar = dialog.findChild<QWidget*>(QStringLiteral("sidebar")))
        side = sidebar->sizeHint().width();
    const int frame = 2 * list->frameWidth() +
                      list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const QMargins margins = dialog.layout() ? dialog.layout()->contentsMargins() : QMargins();
    const int width = columns + frame + side + margins.left() + margins.right() + 4 * room;
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size(std::min(width, available.width() * 19 / 20),
                     std::min(std::max(dialog.sizeHint().height(), 28 * metrics.height()),
                              available.height() * 9 / 10));
    dialog.resize(size.expandedTo(dialog.minimumSizeHint()).boundedTo(available.size()));
    // The side bar keeps its own width; the list takes the rest.
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({side, size.width() - side});
}

} // namespace

QString Frontend::fileDialog(const QString&, const QString&, const QString&, bool) { return {}; }

bool Frontend::question(const QString&, const QString&) { return false; }

bool Frontend::cancelsProgress(const QString&) { return false; }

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

// Loading a bold face costs a start-up a few milliseconds of font matching, so the
// regular face, loaded anyway, settles first: no bold face of a desktop font takes half
// as much room again as its regular face.
bool titleBarFits(const QString& caption, int width)
{
    const QFontMetrics regular(QApplication::font());
    const qint64 bound =
        3 * (qint64(regular.horizontalAdvance(caption)) + 10 * regular.height()) / 2;
    return bound <= width || titleBarWidth(caption) <= width;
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

// Qt's own file dialog. Whether to replace a file that exists is the program's question,
// asked after the dialog, so that a script meets it too.
QString DesktopFrontend::fileDialog(const QString& title, const QString& proposed,
                                    const QString& filter, bool save)
{
    QFileDialog dialog(nullptr, title);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(filter);
    if (!proposed.isEmpty())
        dialog.selectFile(proposed);
    fitFileDialog(dialog, proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool DesktopFrontend::question(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, nullptr, boxFlags());
    QPushButton* yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
    box.setDefaultButton(box.addButton(QStringLiteral("No"), QMessageBox::NoRole));
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(
            new QSpacerItem(titleBarWidth(title), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
            grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace display
