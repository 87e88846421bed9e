#pragma once

// What a long computation of the lab is told and tells while it runs: whether it has
// been cancelled, which it checks at each column, row, lap or period, and how far it
// has come. A computation run directly (a test, a benchmark) gets the default control,
// which is never cancelled and hears no progress; the job runner passes its own.

namespace lab {

class Control {
public:
    virtual ~Control() = default;
    virtual bool cancelled() const { return false; }
    // `done` of `total` units of work are finished.
    virtual void progress(int done, int total)
    {
        (void)done;
        (void)total;
    }

    // A checkpoint of work: false once cancelled (the work stops there), else `done` of
    // `total` units are reported finished and the work goes on.
    bool goOn(int done, int total)
    {
        if (cancelled())
            return false;
        progress(done, total);
        return true;
    }
};

// The control of a computation nobody watches.
inline Control& unwatched()
{
    static Control none;
    return none;
}

} // namespace lab
