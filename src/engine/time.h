#pragma once

#include <cstdint>

namespace vortello::engine {

// The scene's clocks, advanced once per frame. Scaled values stop when timeScale is 0.
struct Time {
    double deltaTime = 0.0;          // scaled length of this frame
    double unscaledDeltaTime = 0.0;  // real length of this frame
    double time = 0.0;               // scaled running time at the start of this frame
    double unscaledTime = 0.0;
    double fixedDeltaTime = 1.0 / 60.0;
    double fixedTime = 0.0;  // time of the latest fixed step
    double timeScale = 1.0;
    std::int64_t frameCount = 0;
};

}  // namespace vortello::engine
