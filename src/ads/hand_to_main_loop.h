#pragma once

#include <utility>

#include "engine/continuation.h"
#include "platform/main_loop.h"

namespace vortello {

// A network's report may come on any thread: the callback only posts, and the work runs on the main
// loop for `owner` (dropped once the owner is gone), with the report's arguments copied.
template <class Owner, class Work>
auto HandToMainLoop(MainLoop& loop, Owner& owner, Work work) {
    return [&loop, owned = engine::ForOwner(owner, std::move(work))](const auto&... args) {
        loop.Post([owned, ... copies = args]() mutable { owned(copies...); });
    };
}

}  // namespace vortello
