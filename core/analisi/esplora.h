#pragma once

// The exploring windows of the menu "Analisi": "Esplora biforcazioni" (esplorabif), the
// bifurcation diagram over one of the map's parameters with the strip of its largest
// exponent, the periodic orbits over it and the staircase or the phase portrait at the
// parameter under the pointer; "Esplora bacino" (esplorabacino), the escape-time picture
// of the plane, with the first steps of the orbit from the pointer; "Ritratto di fase"
// (ritratto), the orbit of the panel's start point as dots.
//
// Each computes the view it shows as soon as it opens and again at every new view, new
// size, new setting, and whenever the panel's inputs that its picture used change: a
// coarse picture at once, then the full one, each on a pool thread over a snapshot of
// the program, the older computation cancelled. The windows' own signals are events of
// the program: they enter through the runtime, so that an error shows the error box.

#include "analisi.h"
#include "rendering.h"

#include "lab/bifpoints.h"
#include "lab/explore.h"
#include "labwindows/finestraesplora.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace lab {
class JobRunner;
}

namespace analisi {

// How far the picture of an exploring window has come, for whoever needs the whole of it
// (an export): whether the picture shown is whole, the progress of the pass that makes
// it, and the moment it is. Lives as long as its window.
class PictureProgress : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether the picture shown is whole: no pass of it, nor anything drawn over it, is
    // still being computed for the view, the size and the inputs it shows.
    bool complete() const { return complete_; }
    // Told by the window's owner at every change of the work in progress.
    void setComplete(bool complete);
    void setProgress(int done, int total) { emit moved(done, total); }

signals:
    void moved(int done, int total);
    // The picture has become whole, or nothing more will be computed for it.
    void completed();

private:
    bool complete_ = true;
};

class Esplorazione {
public:
    virtual ~Esplorazione();
    Esplorazione(const Esplorazione&) = delete;
    Esplorazione& operator=(const Esplorazione&) = delete;

    labwindows::FinestraEsplora& window() const { return *window_; }
    // Shows the window and brings it forward; its picture is computed the first time,
    // and again if the program changed meanwhile.
    void open();
    // After an event of the program: a shown picture whose inputs differ in `now` is
    // computed again.
    void follow(const lab::Snapshot& now);
    bool shown() const;
    // The snapshot the picture is computed from; none before the window first opened.
    const std::optional<lab::Snapshot>& inputs() const { return inputs_; }
    // The view of the picture shown or being computed.
    const geometry::View& shownView() const { return jobView_; }
    // The full picture of the view shown now computed afresh at `size` pixels, as the
    // window draws it: a picture larger than the window's, for a file. None when it
    // cannot be computed.
    std::optional<Rendering> afresh(QSize size);
    // The progress of the picture shown: see PictureProgress.
    PictureProgress& progress() const { return *progress_; }

protected:
    using Work = std::function<QVariant(lab::Control&)>;
    struct Passes {
        Work coarse, full;
    };
    // A coarse pass has this fraction of the full resolution on each axis.
    static constexpr int coarseness = 4;

    Esplorazione(const Program& program, const QString& name, const QString& title,
                 labwindows::FinestraEsplora::Parts parts);

    // The window's settings and first view from the program as it is when it opens.
    virtual void prepare(const lab::Snapshot& snapshot) = 0;
    // Whether a picture computed from `used` is that of `now`.
    virtual bool sameInputs(const lab::Snapshot& used, const lab::Snapshot& now) const = 0;
    // The passes that compute `view` at `size` pixels from `snapshot`; none, with the
    // reason in `error`, when it cannot be computed.
    virtual std::optional<Passes> passes(const lab::Snapshot& snapshot, const geometry::View& view,
                                         QSize size, QString* error) = 0;
    // A pass's result for the view `jobView()`.
    virtual void show(const QVariant& result, bool full) = 0;
    // The status once the full picture is shown.
    virtual QString doneStatus() const = 0;
    // The picture a full pass's result makes, as show() draws it.
    virtual QImage imageOf(const QVariant& result) const = 0;
    // A new computation starts (the view, the size, a setting or the inputs changed).
    virtual void restarted() {}
    // Whether what is drawn over the picture (the periodic orbits) is being computed.
    virtual bool overlayBusy() const { return false; }
    // Tells the picture's progress whether it is whole now: after every change of the
    // work in progress.
    void updateCompletion();

    // Computes the current view again, coarse then full, cancelling what runs; unless
    // forced, not when the view and the size are those of the picture computed or in
    // progress.
    void recompute(bool force);
    // The view and size of the computation in progress or shown.
    const geometry::View& jobView() const { return jobView_; }
    QSize jobSize() const { return jobSize_; }
    // Work that `wait` waits for and the end of the program cancels.
    void registerWork(lab::JobRunner& runner);
    // A handler of the window's widgets, as an event of the program.
    void event(const std::function<void()>& handler);
    // Reads a settings box when its text changes: `apply` takes the text and returns
    // an error message, empty when taken. An empty box waits for a number; a refused
    // text shows the error box and the setting keeps its value.
    void watchSetting(QLineEdit* box, std::function<QString(const QString&)> apply);
    // A whole-number setting from `low` to `high` kept in `value`: a new number computes
    // the picture again; a text out of range gives the error "LABEL: un numero intero da
    // LOW a HIGH".
    template <typename Count>
    void watchCount(QLineEdit* box, const QString& label, qint64 low, qint64 high, Count& value);
    // A settings box, not yet placed; a row of the window's settings that holds the
    // fields side by side, each after its label.
    QLineEdit* settingBox(const QString& name, const QString& initial);
    void addSettingsRow(const std::vector<std::pair<QString, QWidget*>>& fields);
    // The status the window shows when the pointer is not over the picture.
    void setIdleStatus(const QString& status);
    // The world interval of the pixel column or row that holds `x` or `y` when the view
    // is spread over `columns` or `rows` (0: the size computed now), around its centre
    // (lab::columnCentre, lab::rowCentre).
    std::pair<double, double> pixelSpanX(double x, int columns = 0) const;
    std::pair<double, double> pixelSpanY(double y, int rows = 0) const;

    const Program& program_;
    std::unique_ptr<labwindows::FinestraEsplora> window_;
    std::unique_ptr<lab::JobRunner> runner_;
    std::optional<lab::Snapshot> inputs_;
    PictureProgress* progress_; // a child of the window

private:
    void finished(quint64 job, const QVariant& result);

    bool opened_ = false;
    bool stale_ = false; // the inputs changed while the window was hidden
    QString idleStatus_;
    quint64 coarseJob_ = 0, fullJob_ = 0;
    Work pendingFull_;
    geometry::View jobView_ = geometry::unitView;
    QSize jobSize_;
};

// The range of `parameter` the bifurcation diagram opens on: the program's own sweep
// where it has one, else half the parameter's value (at least 1) either side of it.
std::pair<double, double> initialSweep(const Program& program, const lab::Snapshot& snapshot,
                                       const QString& parameter);

// "Esplora biforcazioni".
class Biforcazioni : public Esplorazione {
public:
    explicit Biforcazioni(const Program& program);
    ~Biforcazioni() override;

    // The settings' limits: the columns' work must end in a while.
    static constexpr qint64 transientLimit = 100000;
    static constexpr qint64 dotsLimit = 10000;
    // The most periodic orbits' period the overlay draws, by default and at most, and
    // the most columns it finds them at: fewer for a map of the plane, whose orbits are
    // found by Newton's method from a grid of starts at every column.
    static constexpr int defaultOverlayPeriod = 4;
    static constexpr qint64 overlayPeriodLimit = 8;
    static constexpr int overlayColumns = 200;
    static constexpr int overlayColumnsPlane = 60;
    // The strip's rows.
    static constexpr int stripRows = 120;
    // The most steps the linked panel runs on the GUI thread for one pointer position.
    static constexpr qint64 linkedTransientLimit = 10000;
    static constexpr int linkedDots = 2000;
    static constexpr int cobwebSteps = 100;

    // The linked panel's content at parameter value `p`: the staircase of the map of the
    // line (the graph of f, the diagonal and the cobweb of the orbit from the start
    // point after the transient), or the phase portrait of the map of the plane.
    labwindows::PlotContent linkedAt(double p) const;
    const QString& parameter() const { return parameter_; }
    // What the picture shown or being computed was asked for; none before it opened.
    std::optional<lab::BifurcationRequest> shownRequest() const;

private:
    void prepare(const lab::Snapshot& snapshot) override;
    bool sameInputs(const lab::Snapshot& used, const lab::Snapshot& now) const override;
    std::optional<Passes> passes(const lab::Snapshot& snapshot, const geometry::View& view,
                                 QSize size, QString* error) override;
    void show(const QVariant& result, bool full) override;
    QString doneStatus() const override;
    QImage imageOf(const QVariant& result) const override;
    void restarted() override;
    bool overlayBusy() const override;

    lab::BifurcationRequest request(const lab::Snapshot& snapshot, const geometry::View& view,
                                    QSize size) const;
    geometry::View defaultView(const lab::Snapshot& snapshot) const;
    void chooseParameter(const QString& name);
    // The axes titled, and the view's boxes captioned, by the parameter and the coordinate.
    void showAxisTitles();
    void hovered(double x, double y);
    void clicked(double x, double y);
    void startOverlay();
    void showOverlay(const std::vector<lab::CycleBranch>& branches);
    // "Punti di biforcazione" (segnapunti): the points of the view up to the overlay's
    // period, a symbol a kind, and with the overlay the continued branches in place of
    // the sampled ones.
    bool marking() const;
    void startMarks();
    void showMarks(const lab::BifurcationPointsReport& report);
    // The point marked within 5 pixels of (x, y), if any.
    const lab::BifurcationPoint* markNear(double x, double y) const;

    QComboBox* parametro_ = nullptr;
    QComboBox* coordinata_ = nullptr; // maps of the plane only
    QLineEdit* xiniziale_ = nullptr;
    QLineEdit* yiniziale_ = nullptr; // maps of the plane only
    QString parameter_;
    int coordinate_ = 0;
    double x0_ = 0.0, y0_ = 0.0;
    qint64 transient_ = 500;
    int dots_ = 1000;
    int overlayPeriod_ = defaultOverlayPeriod;
    // What is shown: the picture with its exponents, over jobView().
    lab::BifurcationPicture shown_;
    std::unique_ptr<lab::JobRunner> overlayRunner_;
    QCheckBox* segnapunti_ = nullptr;
    std::unique_ptr<lab::JobRunner> marksRunner_;
    QList<lab::BifurcationPoint> marks_; // of the view shown, with a point each
};

// "Esplora bacino".
class Bacino : public Esplorazione {
public:
    explicit Bacino(const Program& program);
    ~Bacino() override;

    static constexpr int defaultMaxSteps = 30; // as the classic scan
    static constexpr qint64 maxStepsLimit = 1000;
    static constexpr double limit = 100.0; // escaped when |x| + |y| > limit
    static constexpr int orbitSteps = 20;  // the orbit drawn from the pointer

    // The escape steps of the picture shown, over shownView().
    const lab::EscapePicture& shownPicture() const { return shown_; }

private:
    void prepare(const lab::Snapshot& snapshot) override;
    bool sameInputs(const lab::Snapshot& used, const lab::Snapshot& now) const override;
    std::optional<Passes> passes(const lab::Snapshot& snapshot, const geometry::View& view,
                                 QSize size, QString* error) override;
    void show(const QVariant& result, bool full) override;
    QString doneStatus() const override;
    QImage imageOf(const QVariant& result) const override;
    void restarted() override;

    void hovered(double x, double y);
    void clicked(double x, double y);
    void showLayers();

    int maxSteps_ = defaultMaxSteps;
    lab::EscapePicture shown_;
    int shownSteps_ = defaultMaxSteps; // the most steps of the picture shown
    QImage picture_;
    QImage orbit_; // the orbit from the pointer, over the picture; null when none
};

// "Ritratto di fase".
class Ritratto : public Esplorazione {
public:
    explicit Ritratto(const Program& program);
    ~Ritratto() override;

    static constexpr qint64 defaultSteps = 1000000;
    static constexpr qint64 stepsLimit = 100000000;
    // A coarse picture runs at most this many steps.
    static constexpr qint64 coarseSteps = 20000;

private:
    void prepare(const lab::Snapshot& snapshot) override;
    bool sameInputs(const lab::Snapshot& used, const lab::Snapshot& now) const override;
    std::optional<Passes> passes(const lab::Snapshot& snapshot, const geometry::View& view,
                                 QSize size, QString* error) override;
    void show(const QVariant& result, bool full) override;
    QString doneStatus() const override;
    QImage imageOf(const QVariant& result) const override;

    QImage withStaircase(const QImage& dots, const lab::AnyMap& map) const;

    qint64 steps_ = defaultSteps;
    qint64 drawn_ = 0;
};

} // namespace analisi
