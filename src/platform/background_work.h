#pragma once

#include <functional>
#include <utility>

namespace vortello {

// Work too long for a frame (a ranking of a million players joined with their names), done off the
// main loop.
//
// Contract:
// - Run is called on the main thread. `work` runs on a worker thread, one piece after another in the
//   order given; it may touch only what it was handed, and the log (which any thread may write).
// - `done` then runs on the main loop, always in a later frame, never inside the call; it runs also
//   when `work` threw (what it threw is logged). The caller wraps it for its owner (engine::ForOwner).
// - Work handed in is carried out even when the component that asked is gone.
class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;
    virtual void Run(std::function<void()> work, std::function<void()> done) = 0;
};

// Destroys `value` on the worker: tens of megabytes (a million players' ranking text or rows) freed
// in a frame would hold it.
template <class T>
void FreeOnWorker(BackgroundWork& work, T value) {
    work.Run([value = std::move(value)]() mutable { [[maybe_unused]] const T gone = std::move(value); }, [] {});
}

}  // namespace vortello
