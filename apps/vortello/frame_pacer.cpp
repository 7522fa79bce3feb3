#include "frame_pacer.h"

#include <algorithm>

namespace vortello::desktop {

int FramePacer::Advance(double elapsedSeconds) {
    accumulator_ += std::max(elapsedSeconds, 0.0);
    // A hair of tolerance so 60 Hz vsync intervals measured as 16.66 ms still give one step each.
    constexpr double kTolerance = 1e-4;
    int steps = 0;
    while (accumulator_ + kTolerance >= stepSeconds_ && steps < maxSteps_) {
        accumulator_ -= stepSeconds_;
        ++steps;
    }
    if (steps == maxSteps_ && accumulator_ + kTolerance >= stepSeconds_) accumulator_ = 0.0;
    accumulator_ = std::max(accumulator_, 0.0);
    return steps;
}

}  // namespace vortello::desktop
