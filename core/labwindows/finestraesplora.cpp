#include "finestraesplora.h"

#include "plotview.h"
#include "screenfit.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace labwindows {

namespace {

// The zoom of one notch of the wheel.
constexpr double notchZoom = 1.25;

// Room beside the plotting areas for the tick labels: from the start as much as labels
// need deep down near the initial view's ends, grown in steps of this many logical
// pixels when longer ones come, and given back only when the window starts afresh. So a
// zoom keeps the point under the pointer in its place on the screen, and the last x
// label is never pushed onto the one before it.
constexpr int marginStep = 8;
// Room between the last x label and the plot's right edge, in logical pixels.
constexpr int labelPadding = 4;

const char* const boxNames[4] = {"vistaxmin", "vistaxmax", "vistaymin", "vistaymax"};
// The boxes' captions: the axis's title and the end.
QString boxCaption(const QString& axis, int index)
{
    return (axis.isEmpty() ? QString::fromLatin1(index < 2 ? "x" : "y") : axis) +
           QLatin1String(index % 2 == 0 ? " min" : " max");
}

// The cursor's colour: apart from the greys of a diagram and the overlay's colours.
const QColor cursorColour(255, 110, 0);

// The strip's ticks may stand closer than a picture's: a line apart, their labels
// touching, so that a strip a few lines high has ticks at -1, 0 and 1.
constexpr double stripTickLines = 1.0;
// The strip's plotting area, in lines of its font: room for three intervals of ticks,
// and no more (the picture above takes the rest).
constexpr double stripAreaLines = 3.1;

// A view's ends as its boxes show them: the shortest text that reads back as the same
// double, so that a box left as it is never moves the view; ASCII digits and the user's
// decimal separator, as the panels write numbers.
QString boxText(double value)
{
    QString text = QLocale::c().toString(value + 0.0, 'g', QLocale::FloatingPointShortest);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

// A box's text as a finite number: ASCII digits, a point, a comma or the locale's own
// separator for the decimals, an exponent, blanks around it; none for anything else.
std::optional<double> boxNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    QString plain = text.trimmed();
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        plain.replace(point, QStringLiteral("."));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok && value == 0.0)
        return 0.0; // below the smallest double: as near 0 as numbers go
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value + 0.0; // -0 reads as 0
}

// Whether doubles tell the columns of `pixels` pixels apart over [lo, hi]: a pixel's
// width no less than the spacing of the doubles at the range's larger end.
bool resolvable(double lo, double hi, int pixels)
{
    const double step = (hi - lo) / std::max(1, pixels);
    const double end = std::max(std::abs(lo), std::abs(hi));
    // Above the largest double there is none: the spacing there is the one below it.
    const double above = std::nextafter(end, std::numeric_limits<double>::infinity());
    const double spacing = std::isfinite(above) ? above - end : end - std::nextafter(end, 0.0);
    return step >= std::numeric_limits<double>::min() && step >= spacing;
}

// Why a view cannot be shown: its pixels narrower than the doubles' spacing, or its
// width or height (axis 1 or 2; 0 either) beyond the largest double.
QString tooNarrow()
{
    return QStringLiteral("Vista troppo stretta: i numeri non distinguono i suoi pixel");
}
QString tooNarrowAlready() { return QStringLiteral("la vista è già la più stretta possibile"); }
QString tooWide(int axis)
{
    const QString what = axis == 1   ? QStringLiteral("la distanza da x min a x max")
                         : axis == 2 ? QStringLiteral("la distanza da y min a y max")
                                     : QStringLiteral("la sua larghezza o la sua altezza");
    return QStringLiteral("la vista è troppo ampia: %1 va oltre i numeri").arg(what);
}
QString tooWideAlready() { return QStringLiteral("la vista è già la più ampia possibile"); }

// Two views that differ by no more than the roundings of a few zooms.
bool sameWithinRounding(const geometry::View& a, const geometry::View& b)
{
    const double dx = 1e-9 * b.width(), dy = 1e-9 * b.height();
    return std::abs(a.xmin - b.xmin) <= dx && std::abs(a.xmax - b.xmax) <= dx &&
           std::abs(a.ymin - b.ymin) <= dy && std::abs(a.ymax - b.ymax) <= dy;
}

} // namespace

struct FinestraEsplora::Private {
    Parts parts;
    PlotView* grafico = nullptr;
    PlotView* striscia = nullptr;
    PlotView* collegato = nullptr;
    QCheckBox* overlay = nullptr;
    std::array<QLineEdit*, 4> boxes{};
    std::array<QLabel*, 4> boxLabels{};
    QWidget* cursor = nullptr;
    std::optional<ColourKey> key;
    // A box the student is typing in: its text is taken at Return or when the focus
    // leaves it. A text put in whole from outside (not typed) is taken at once.
    std::array<bool, 4> typing{};
    bool showingBoxes = false;
    QPushButton* indietro = nullptr;
    QPushButton* avanti = nullptr;
    QPushButton* vistainiziale = nullptr;
    QLabel* stato = nullptr;
    QFormLayout* settings = nullptr;
    QHBoxLayout* buttonRow = nullptr;

    geometry::View initial = geometry::unitView;
    std::vector<geometry::View> history{geometry::unitView};
    int index = 0;
    // The view the window last told its owner of.
    geometry::View shown = geometry::unitView;
    // The current step of the history came from the wheel: the later turns of a touchpad
    // gesture go on it.
    bool wheelStep = false;

    std::vector<ImageLayer> images;
    std::vector<DotLayer> dots;
    std::vector<LineLayer> overlayLines;
    // Marks over the picture, shown whatever the overlay's check box says.
    std::vector<LineLayer> markLines;
    std::vector<MarkerLayer> markers;
    std::vector<LineLayer> stripLines;
    std::vector<ImageLayer> stripImages;
    double stripYmin = -1.0, stripYmax = 1.0;

    ErrorHandler error;
    QSize lastPictureSize;
    bool aligning = false;
    QObject* watch = nullptr;
    // The plotting areas' left and right margins, grown as labels need.
    int leftMargin = 0, rightMargin = 0;

    const geometry::View& current() const { return history[std::size_t(index)]; }
};

namespace {

// Watches the plots and the window for what changes the picture's size: a resize, a
// font, a style, another screen.
class SizeWatch : public QObject {
public:
    SizeWatch(QObject* parent, std::function<void()> changed)
        : QObject(parent), changed_(std::move(changed))
    {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ScreenChangeInternal:
            changed_();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

FinestraEsplora::FinestraEsplora(const QString& objectName, const QString& title, Parts parts,
                                 QWidget* parent)
    : QWidget(parent, Qt::Window), d(std::make_unique<Private>())
{
    setObjectName(objectName);
    setWindowTitle(title);
    d->parts = std::move(parts);

    d->grafico = new PlotView;
    d->grafico->setObjectName(QStringLiteral("grafico"));
    d->grafico->setZoomable(true);
    if (d->parts.strip) {
        d->striscia = new PlotView;
        d->striscia->setObjectName(QStringLiteral("striscia"));
        PlotStyle style = d->striscia->style();
        style.yTickSpacing = 0.0;
        style.yTickLines = stripTickLines;
        d->striscia->setStyle(std::move(style));
        // Its margins (a title above, the labels and the x title below: 23 logical
        // pixels and three lines) and the area.
        const double line = QFontMetricsF(d->striscia->font()).height();
        d->striscia->setFixedHeight(int(std::ceil(26.0 + (3.0 + stripAreaLines) * line)));
    }
    if (d->parts.linkedPanel) {
        d->collegato = new PlotView;
        d->collegato->setObjectName(QStringLiteral("collegato"));
        // Small beside the picture, which takes the room a small screen leaves.
        d->collegato->setMinimumSize(150, 140);
        d->collegato->setMaximumSize(320, 300);
    }

    // The picture and the strip under it, one column; the linked panel beside them.
    auto* plots = new QVBoxLayout;
    plots->setSpacing(0);
    plots->addWidget(d->grafico, 1);
    if (d->striscia)
        plots->addWidget(d->striscia);
    auto* top = new QHBoxLayout;
    top->addLayout(plots, 3);
    if (d->collegato) {
        auto* side = new QVBoxLayout;
        side->addWidget(d->collegato);
        side->addStretch();
        top->addLayout(side, 1);
    }

    d->indietro = new QPushButton(QStringLiteral("Indietro"));
    d->indietro->setObjectName(QStringLiteral("indietro"));
    d->indietro->setToolTip(QStringLiteral("La vista precedente (Alt+Freccia sinistra)"));
    d->avanti = new QPushButton(QStringLiteral("Avanti"));
    d->avanti->setObjectName(QStringLiteral("avanti"));
    d->avanti->setToolTip(QStringLiteral("La vista seguente (Alt+Freccia destra)"));
    d->vistainiziale = new QPushButton(QStringLiteral("Vista iniziale"));
    d->vistainiziale->setObjectName(QStringLiteral("vistainiziale"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(d->indietro);
    buttons->addWidget(d->avanti);
    buttons->addWidget(d->vistainiziale);
    buttons->addStretch();
    d->buttonRow = buttons;
    if (!d->parts.overlay.isEmpty()) {
        d->overlay = new QCheckBox(d->parts.overlay);
        d->overlay->setObjectName(QStringLiteral("orbiteperiodiche"));
        buttons->addWidget(d->overlay);
    }

    auto* boxes = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit;
        box->setObjectName(QLatin1String(boxNames[i]));
        box->setMaxLength(1000);
        box->setMinimumWidth(
            box->fontMetrics().horizontalAdvance(QStringLiteral("-0,00000000000")));
        auto* label = new QLabel;
        label->setBuddy(box);
        d->boxLabels[std::size_t(i)] = label;
        boxes->addWidget(label);
        boxes->addWidget(box, 1);
        d->boxes[std::size_t(i)] = box;
        connect(box, &QLineEdit::textEdited, this, [this, i] { d->typing[std::size_t(i)] = true; });
        connect(box, &QLineEdit::textChanged, this, [this, i] {
            if (!d->showingBoxes && !d->typing[std::size_t(i)])
                applyBox(i);
        });
        connect(box, &QLineEdit::editingFinished, this, [this, i] {
            d->typing[std::size_t(i)] = false;
            applyBox(i);
        });
    }

    d->stato = new QLabel;
    d->stato->setObjectName(QStringLiteral("stato"));
    d->stato->setWordWrap(true);
    d->stato->setTextInteractionFlags(Qt::TextSelectableByMouse);
    d->settings = new QFormLayout;

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    layout->addLayout(boxes);
    layout->addWidget(d->stato);
    layout->addLayout(d->settings);

    connect(d->indietro, &QPushButton::clicked, this, &FinestraEsplora::back);
    connect(d->avanti, &QPushButton::clicked, this, &FinestraEsplora::forward);
    connect(d->vistainiziale, &QPushButton::clicked, this, &FinestraEsplora::home);
    auto* backKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this);
    connect(backKey, &QShortcut::activated, this, &FinestraEsplora::back);
    auto* forwardKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this);
    connect(forwardKey, &QShortcut::activated, this, &FinestraEsplora::forward);
    if (d->overlay)
        connect(d->overlay, &QCheckBox::toggled, this, [this](bool on) {
            showPicture();
            emit overlayToggled(on);
        });

    connect(d->grafico, &PlotView::pointerMoved, this, &FinestraEsplora::hovered);
    connect(d->grafico, &PlotView::pointerLeft, this, &FinestraEsplora::left);
    connect(d->grafico, &PlotView::clicked, this,
            [this](double x, double y, Qt::MouseButton button) {
                if (button == Qt::LeftButton)
                    emit clickedAt(x, y);
            });
    connect(d->grafico, &PlotView::wheelTurned, this, &FinestraEsplora::zoomAt);
    connect(d->grafico, &PlotView::rectangleDragged, this, [this](const geometry::View& view) {
        if (view.isValid() && !acceptable(view))
            setStatus(tooNarrow());
        goTo(view);
    });

    d->watch = new SizeWatch(this, [this] { checkPictureSize(); });
    installEventFilter(d->watch);
    d->grafico->installEventFilter(d->watch);
    if (d->striscia)
        d->striscia->installEventFilter(d->watch);

    if (d->parts.cursor) {
        // A widget of its own over the picture, not a part of it: what reads the
        // picture's pixels or draws it again never meets it, and the pointer goes
        // through it to the picture.
        d->cursor = new QWidget(this);
        d->cursor->setObjectName(QStringLiteral("cursore"));
        d->cursor->setAttribute(Qt::WA_TransparentForMouseEvents);
        d->cursor->setAutoFillBackground(true);
        QPalette palette = d->cursor->palette();
        palette.setColor(QPalette::Window, cursorColour);
        d->cursor->setPalette(palette);
        d->cursor->hide();
        connect(d->grafico, &PlotView::pointerMoved, this,
                [this](double x, double) { placeCursor(x); });
        connect(d->grafico, &PlotView::pointerLeft, d->cursor, &QWidget::hide);
    }

    d->initial = d->shown = d->current();
    showBoxCaptions();
    showView();
    resizeWithinScreen(*this, QSize(d->collegato ? 1100 : 820, 760));
}

FinestraEsplora::~FinestraEsplora()
{
    // The window's own state goes before its widgets: nothing they say on their way
    // out (a box that loses the focus, a plot resized) may reach it.
    delete d->watch;
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void FinestraEsplora::setInitialView(const geometry::View& view)
{
    if (!view.isValid())
        return;
    d->initial = view;
    d->history = {view};
    d->index = 0;
    d->wheelStep = false;
    d->leftMargin = d->rightMargin = 0;
    showView();
}

geometry::View FinestraEsplora::initialView() const { return d->initial; }

geometry::View FinestraEsplora::view() const { return d->current(); }

bool FinestraEsplora::acceptable(const geometry::View& view) const
{
    if (!view.isValid())
        return false;
    const QSize pixels = pictureSize();
    return resolvable(view.xmin, view.xmax, pixels.width()) &&
           resolvable(view.ymin, view.ymax, pixels.height());
}

void FinestraEsplora::goTo(const geometry::View& view)
{
    d->wheelStep = false;
    if (view == d->current() || !acceptable(view))
        return;
    d->history.resize(std::size_t(d->index) + 1);
    d->history.push_back(view);
    if (d->history.size() > historyLength)
        d->history.erase(d->history.begin());
    d->index = int(d->history.size()) - 1;
    showView();
}

bool FinestraEsplora::canGoBack() const { return d->index > 0; }

bool FinestraEsplora::canGoForward() const { return d->index + 1 < int(d->history.size()); }

void FinestraEsplora::back()
{
    d->wheelStep = false;
    if (!canGoBack())
        return;
    --d->index;
    showView();
}

void FinestraEsplora::forward()
{
    d->wheelStep = false;
    if (!canGoForward())
        return;
    ++d->index;
    showView();
}

void FinestraEsplora::home() { goTo(d->initial); }

std::vector<geometry::View> FinestraEsplora::history() const { return d->history; }

int FinestraEsplora::historyIndex() const { return d->index; }

void FinestraEsplora::zoomAt(double x, double y, double notches, bool continued)
{
    // The point under the pointer keeps its place: each end moves towards it by the
    // same factor.
    const geometry::View& v = d->current();
    const auto zoom = [&](double n) {
        const double factor = std::pow(notchZoom, n);
        return geometry::View{x - (x - v.xmin) / factor, x + (v.xmax - x) / factor,
                              y - (y - v.ymin) / factor, y + (v.ymax - y) / factor};
    };
    const geometry::View zoomed = zoom(notches);
    if (zoomed == v)
        return;
    if (!acceptable(zoomed)) {
        // Said in the status line: the view stays as it is. "Already" when not even a
        // notch (or the turn, if less) could go that way from here.
        const bool in = notches > 0.0;
        const double least = in ? std::min(notches, 1.0) : std::max(notches, -1.0);
        const bool already = !acceptable(zoom(least));
        setStatus(in ? (already ? tooNarrowAlready() : tooNarrow())
                     : (already ? tooWideAlready() : tooWide(0)));
        return;
    }
    // A touchpad's gesture turns many times: its turns make one step together, which
    // vanishes if they bring the view back to where the gesture found it.
    if (continued && d->wheelStep && !canGoForward() && canGoBack()) {
        if (sameWithinRounding(zoomed, d->history[std::size_t(d->index) - 1])) {
            d->history.pop_back();
            --d->index;
            d->wheelStep = false;
        } else {
            d->history.back() = zoomed;
        }
        showView();
        return;
    }
    goTo(zoomed);
    d->wheelStep = d->current() == zoomed;
}

void FinestraEsplora::applyBox(int index)
{
    QLineEdit* box = d->boxes[std::size_t(index)];
    const geometry::View& v = d->current();
    const double now[4] = {v.xmin, v.xmax, v.ymin, v.ymax};
    if (box->text() == boxText(now[index]))
        return;
    const auto value = boxNumber(box->text());
    QString fault;
    geometry::View wanted = v;
    if (!value) {
        fault =
            QStringLiteral("%1: numero non valido").arg(d->boxLabels[std::size_t(index)]->text());
    } else {
        double* ends[4] = {&wanted.xmin, &wanted.xmax, &wanted.ymin, &wanted.ymax};
        *ends[index] = *value;
        const bool x = index < 2;
        const double low = x ? wanted.xmin : wanted.ymin, high = x ? wanted.xmax : wanted.ymax;
        if (!(low < high))
            fault = QStringLiteral("%1 deve essere minore di %2")
                        .arg(d->boxLabels[x ? 0 : 2]->text(), d->boxLabels[x ? 1 : 3]->text());
        else if (!wanted.isValid())
            fault = tooWide(x ? 1 : 2); // ends in order, their distance beyond the doubles
        else if (!acceptable(wanted))
            fault = tooNarrow();
    }
    if (!fault.isEmpty()) {
        // The box shows the view again before the student reads why.
        showBoxes();
        if (d->error)
            d->error(fault);
        else
            setStatus(fault);
        return;
    }
    goTo(wanted);
    showBoxes();
}

void FinestraEsplora::setPicture(std::vector<ImageLayer> images, std::vector<DotLayer> dots)
{
    d->images = std::move(images);
    d->dots = std::move(dots);
    showPicture();
}

void FinestraEsplora::setStrip(std::vector<LineLayer> lines, std::vector<ImageLayer> images,
                               double ymin, double ymax)
{
    d->stripLines = std::move(lines);
    d->stripImages = std::move(images);
    const geometry::View range{0.0, 1.0, ymin, ymax};
    d->stripYmin = range.isValid() ? ymin : -1.0;
    d->stripYmax = range.isValid() ? ymax : 1.0;
    showStrip();
    checkPictureSize();
}

void FinestraEsplora::setOverlay(std::vector<LineLayer> lines)
{
    d->overlayLines = std::move(lines);
    showPicture();
}

void FinestraEsplora::setMarks(std::vector<LineLayer> lines, std::vector<MarkerLayer> markers)
{
    d->markLines = std::move(lines);
    d->markers = std::move(markers);
    showPicture();
}

void FinestraEsplora::setLinked(PlotContent content)
{
    if (d->collegato)
        d->collegato->setContent(std::move(content));
}

void FinestraEsplora::setAxisTitles(const QString& x, const QString& y)
{
    if (x == d->parts.xTitle && y == d->parts.yTitle)
        return;
    d->parts.xTitle = x;
    d->parts.yTitle = y;
    showBoxCaptions();
    showPicture();
    showStrip();
    checkPictureSize();
}

void FinestraEsplora::setColourKey(std::optional<ColourKey> key)
{
    d->key = std::move(key);
    showPicture();
    checkPictureSize();
}

QWidget* FinestraEsplora::cursor() const { return d->cursor; }

void FinestraEsplora::showBoxCaptions()
{
    for (int i = 0; i < 4; ++i)
        d->boxLabels[std::size_t(i)]->setText(
            boxCaption(i < 2 ? d->parts.xTitle : d->parts.yTitle, i));
}

// The cursor on the device column that holds x, one logical pixel wide, the plotting
// area's height.
void FinestraEsplora::placeCursor(double x)
{
    const ViewMapping m = d->grafico->mapping();
    const auto pixel = m.devicePixel(x, m.view().ymin);
    if (!pixel) {
        d->cursor->hide();
        return;
    }
    const double r = m.pixelRatio();
    const QRectF area = m.logicalArea();
    const QPoint at = d->grafico->mapTo(
        this, QPoint(int(std::floor(pixel->x() / r)), int(std::round(area.top()))));
    d->cursor->setGeometry(at.x(), at.y(), 1, int(std::round(area.height())));
    d->cursor->raise();
    d->cursor->show();
}

void FinestraEsplora::setStatus(const QString& text) { d->stato->setText(text); }

QString FinestraEsplora::status() const { return d->stato->text(); }

QSize FinestraEsplora::pictureSize() const { return d->grafico->mapping().deviceArea().size(); }

void FinestraEsplora::setErrorHandler(ErrorHandler handler) { d->error = std::move(handler); }

void FinestraEsplora::setNumberFormatter(NumberFormatter format)
{
    for (PlotView* plot : {d->grafico, d->striscia, d->collegato})
        if (plot)
            plot->setNumberFormatter(format);
    checkPictureSize();
}

QFormLayout* FinestraEsplora::settings() const { return d->settings; }

void FinestraEsplora::addToButtonRow(QWidget* widget) { d->buttonRow->addWidget(widget); }
PlotView* FinestraEsplora::grafico() const { return d->grafico; }
PlotView* FinestraEsplora::striscia() const { return d->striscia; }
PlotView* FinestraEsplora::collegato() const { return d->collegato; }
QCheckBox* FinestraEsplora::overlayBox() const { return d->overlay; }
QLineEdit* FinestraEsplora::viewBox(int index) const
{
    return index >= 0 && index < 4 ? d->boxes[std::size_t(index)] : nullptr;
}

void FinestraEsplora::showView()
{
    showPicture();
    showStrip();
    alignMargins();
    // The owner reads the picture's size when it hears of the view: it is this view's.
    d->lastPictureSize = pictureSize();
    showBoxes();
    updateControls();
    if (!(d->current() == d->shown)) {
        d->shown = d->current();
        emit viewChanged(d->shown);
    }
}

void FinestraEsplora::showPicture()
{
    PlotContent content = d->grafico->content();
    content.view = d->current();
    content.images = d->images;
    content.dots = d->dots;
    content.lines.clear();
    if (d->overlay && d->overlay->isChecked())
        content.lines = d->overlayLines;
    content.lines.insert(content.lines.end(), d->markLines.begin(), d->markLines.end());
    content.markers = d->markers;
    content.xTitle = d->striscia ? QString() : d->parts.xTitle;
    content.yTitle = d->parts.yTitle;
    content.key = d->key;
    d->grafico->setContent(std::move(content));
}

void FinestraEsplora::showStrip()
{
    if (!d->striscia)
        return;
    PlotContent content;
    content.view = {d->current().xmin, d->current().xmax, d->stripYmin, d->stripYmax};
    content.images = d->stripImages;
    content.lines = d->stripLines;
    content.references = {ReferenceLine{}};
    content.xTitle = d->parts.xTitle;
    content.yTitle = d->parts.stripTitle;
    d->striscia->setContent(std::move(content));
}

void FinestraEsplora::showBoxes()
{
    const geometry::View& v = d->current();
    const double ends[4] = {v.xmin, v.xmax, v.ymin, v.ymax};
    d->showingBoxes = true;
    for (std::size_t i = 0; i < 4; ++i) {
        const QString text = boxText(ends[i]);
        if (d->boxes[i]->text() != text) {
            d->boxes[i]->setText(text);
            d->boxes[i]->setCursorPosition(0);
        }
        d->typing[i] = false;
    }
    d->showingBoxes = false;
}

void FinestraEsplora::updateControls()
{
    d->indietro->setEnabled(canGoBack());
    d->avanti->setEnabled(canGoForward());
    d->vistainiziale->setEnabled(!(d->current() == d->initial));
}

void FinestraEsplora::alignMargins()
{
    // The picture and the strip share their left and right margins (each the wider of
    // the two), so that their plotting areas span the same device columns; each keeps
    // its own top and bottom.
    if (d->aligning)
        return;
    d->aligning = true;
    std::vector<PlotView*> plots{d->grafico};
    if (d->striscia)
        plots.push_back(d->striscia);
    std::vector<QMargins> natural;
    int left = 0, right = 0;
    for (PlotView* plot : plots) {
        PlotStyle free = plot->style();
        free.margins.reset();
        const QMargins m = layoutPlot(QRectF(plot->rect()), plot->devicePixelRatioF(), plot->font(),
                                      plot, plot->content(), free)
                               .margins;
        natural.push_back(m);
        left = std::max(left, m.left());
        right = std::max(right, m.right());
    }
    // Labels as long as a zoom to a millionth of a millionth near the initial view's
    // corners writes them: the y labels on the left, and on the right half the last x
    // label, which is centred on the area's right edge.
    PlotView* g = d->grafico;
    const QFontMetricsF metrics(g->font(), g);
    const auto deep = [](double v) { return v + std::max(std::abs(v), 1.0) * 1e-12; };
    for (const auto& [x, y] : {std::pair{d->initial.xmin, d->initial.ymin},
                               std::pair{d->initial.xmax, d->initial.ymax}}) {
        PlotContent content = g->content();
        content.view = {x, deep(x), y, deep(y)};
        PlotStyle free = g->style();
        free.margins.reset();
        const PlotLayout layout =
            layoutPlot(QRectF(g->rect()), g->devicePixelRatioF(), g->font(), g, content, free);
        left = std::max(left, layout.margins.left());
        for (double t : layout.xTicks) {
            const QString label = free.numberText ? free.numberText(t) : plainNumberText(t);
            const double half = metrics.horizontalAdvance(label) / 2;
            right = std::max(right, int(std::ceil(half)) + labelPadding);
        }
    }
    left = std::max(d->leftMargin, (left + marginStep - 1) / marginStep * marginStep);
    right = std::max(d->rightMargin, (right + marginStep - 1) / marginStep * marginStep);
    d->leftMargin = left;
    d->rightMargin = right;
    for (std::size_t i = 0; i < plots.size(); ++i) {
        PlotStyle style = plots[i]->style();
        const QMargins wanted(left, natural[i].top(), right, natural[i].bottom());
        if (style.margins != wanted) {
            style.margins = wanted;
            plots[i]->setStyle(std::move(style));
        }
    }
    d->aligning = false;
}

void FinestraEsplora::checkPictureSize()
{
    alignMargins();
    const QSize size = pictureSize();
    if (size != d->lastPictureSize) {
        d->lastPictureSize = size;
        emit pictureSizeChanged(size);
    }
}

} // namespace labwindows
