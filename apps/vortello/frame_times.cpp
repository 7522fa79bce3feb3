/*
 * Stores each frame time in a capped list, sorted later for the summary, and in a ring of the
 * newest 120, scanned for the live worst.
 */
#include "frame_times.h"

#include <algorithm>
#include <cmath>

namespace vortello::desktop {

void FrameTimes::Add(double ms) {
    if (samples_.size() < kKeep) samples_.push_back(ms);
    recent_[next_++ % recent_.size()] = ms;
}

double FrameTimes::RecentWorst() const { return *std::max_element(recent_.begin(), recent_.end()); }

FrameTimes::Summary FrameTimes::Summarise() const {
    if (samples_.empty()) return {};
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    const auto rank = [&sorted](double q) {
        const auto n = static_cast<double>(sorted.size());
        // Ranks count from 1, indexes from 0: for 5 samples, q 0.5 gives rank 3, index 2.
        const auto index = static_cast<std::size_t>(std::max(std::ceil(q * n), 1.0)) - 1;
        return sorted[std::min(index, sorted.size() - 1)];
    };
    return {sorted.size(), rank(0.5), rank(0.99), sorted.back()};
}

}  // namespace vortello::desktop
