#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace vortello::desktop {

// Frame times in milliseconds, kept for a summary at the end of a run and a recent worst for a
// live readout.
class FrameTimes {
public:
    struct Summary {
        std::size_t frames = 0;
        double p50 = 0.0;
        double p99 = 0.0;
        double max = 0.0;
    };

    void Add(double ms);
    double RecentWorst() const;
    // Nearest-rank quantiles: the p99 of 100 frames is the worst but one.
    Summary Summarise() const;
    bool Empty() const { return samples_.empty(); }

private:
    static constexpr std::size_t kKeep = 1 << 20;
    std::vector<double> samples_;
    std::array<double, 120> recent_{};
    std::size_t next_ = 0;
};

}  // namespace vortello::desktop
