#pragma once

#include <functional>

namespace vortello {

// Hands completions of asynchronous work to the main loop. Any thread may post; the engine runs what
// was posted at the start of its next frame, in posting order.
class MainLoop {
public:
    virtual ~MainLoop() = default;
    virtual void Post(std::function<void()> work) = 0;
};

}  // namespace vortello
