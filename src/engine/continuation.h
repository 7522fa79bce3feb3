#pragma once

#include <utility>

#include "engine/handle.h"
#include "engine/scene.h"

namespace vortello::engine {

// Wraps work that runs later on the main loop for `owner` (a completion of asynchronous work): it
// is dropped when the owner is gone or being destroyed by then, and an exception inside it is
// reported as the owner's ("App: User: continuation failed: ...") instead of going further.
// Arguments given to the wrapper (a result) are passed on.
template <class Owner, class Work>
auto ForOwner(Owner& owner, Work work) {
    return [owner = Handle<Owner>(&owner), work = std::move(work)](auto&&... args) mutable {
        if (!owner.IsLive()) return;
        Owner& alive = *owner.Get();
        alive.World().Guarded(alive, "continuation", [&] { work(std::forward<decltype(args)>(args)...); });
    };
}

}  // namespace vortello::engine
