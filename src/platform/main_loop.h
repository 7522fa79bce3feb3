#pragma once

#include <functional>

namespace vortello {

// Hands completions of asynchronous work to the main loop. Any thread may post; the runtime drains
// the queue at the start of each frame, on the main thread, running what was posted in posting order.
// Work should be wrapped for its owner (engine::ForOwner), so that it is dropped when the component
// that asked is gone. Work that throws is reported and the rest still runs.
class MainLoop {
public:
    virtual ~MainLoop() = default;
    virtual void Post(std::function<void()> work) = 0;
    // Main thread only: runs the work waiting when it began; work posted meanwhile waits a frame.
    virtual void Drain() = 0;
};

}  // namespace vortello
