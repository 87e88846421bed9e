#pragma once

// The orbit since it last started (a Reset, a new start point, a transient typed), as the
// panel showed it step by step: where it started, then the counter and the new point of
// every step that succeeded. It keeps the last million steps; older ones are dropped and
// counted, so that whoever writes the orbit out can say that it is cut.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace explorers {

class OrbitRecord {
public:
    static constexpr std::size_t limit = 1000000;

    struct Row {
        std::int32_t step; // the counter as the panel showed it
        double x, y;       // y is 0 for a map of the line
    };

    // The orbit starts again at this point, the counter showing `step`; `dropped` rows
    // of it came before this one and are not kept (an orbit taken up from the first row
    // a record of it kept).
    void restart(std::int32_t step, double x, double y = 0.0, std::int64_t dropped = 0)
    {
        // The first block stays, for the steps that follow; the others are given back.
        if (blocks_.size() > 1)
            blocks_.resize(1);
        size_ = 0;
        first_ = 0;
        dropped_ = dropped;
        add(step, x, y);
    }

    // One more step; past the limit the oldest row goes. A Loop adds one at every step,
    // so an addition moves no row: the rows are kept in blocks, and a new block is
    // allocated once in `blockRows` steps.
    void add(std::int32_t step, double x, double y = 0.0)
    {
        if (size_ < limit) {
            if (size_ == blocks_.size() * blockRows)
                blocks_.push_back(std::make_unique_for_overwrite<Row[]>(blockRows));
            at(size_++) = {step, x, y};
            return;
        }
        at(first_) = {step, x, y};
        first_ = (first_ + 1) % limit;
        ++dropped_;
    }

    // The rows kept, oldest first.
    std::vector<Row> rows() const
    {
        std::vector<Row> out;
        out.reserve(size_);
        for (std::size_t i = 0; i < size_; ++i)
            out.push_back(at((first_ + i) % size_));
        return out;
    }
    // The oldest row kept; a record never started has none and gives a row of zeros.
    Row first() const { return size_ == 0 ? Row{0, 0.0, 0.0} : at(first_); }
    std::size_t size() const { return size_; }
    // How many of the orbit's first rows were dropped to keep the last ones.
    std::int64_t dropped() const { return dropped_; }

private:
    static constexpr std::size_t blockRows = 4096;

    Row& at(std::size_t i) { return blocks_[i / blockRows][i % blockRows]; }
    const Row& at(std::size_t i) const { return blocks_[i / blockRows][i % blockRows]; }

    std::vector<std::unique_ptr<Row[]>> blocks_;
    std::size_t size_ = 0;  // rows kept
    std::size_t first_ = 0; // where the oldest row is, once the record is full
    std::int64_t dropped_ = 0;
};

} // namespace explorers
