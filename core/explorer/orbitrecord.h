#pragma once

// The orbit since it last started (a Reset, a new start point, a transient typed), as the
// panel showed it step by step: where it started, then the counter and the new point of
// every step that succeeded. It keeps the last million steps; older ones are dropped and
// counted, so that whoever writes the orbit out can say that it is cut.

#include <cstddef>
#include <cstdint>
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
        rows_.clear();
        first_ = 0;
        dropped_ = dropped;
        add(step, x, y);
    }

    // One more step; past the limit the oldest row goes.
    void add(std::int32_t step, double x, double y = 0.0)
    {
        if (rows_.size() < limit) {
            rows_.push_back({step, x, y});
            return;
        }
        rows_[first_] = {step, x, y};
        first_ = (first_ + 1) % limit;
        ++dropped_;
    }

    // The rows kept, oldest first.
    std::vector<Row> rows() const
    {
        std::vector<Row> out;
        out.reserve(rows_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i)
            out.push_back(rows_[(first_ + i) % rows_.size()]);
        return out;
    }
    // The oldest row kept; a record never started has none and gives a row of zeros.
    Row first() const { return rows_.empty() ? Row{0, 0.0, 0.0} : rows_[first_]; }
    std::size_t size() const { return rows_.size(); }
    // How many of the orbit's first rows were dropped to keep the last ones.
    std::int64_t dropped() const { return dropped_; }

private:
    std::vector<Row> rows_;
    std::size_t first_ = 0;
    std::int64_t dropped_ = 0;
};

} // namespace explorers
