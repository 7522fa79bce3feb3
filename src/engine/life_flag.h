#pragma once

#include <memory>

namespace vortello::engine {

// A new flag that reads true, for an object or component that a Handle refers to (see Handle).
// Copied walls and gems each take one and drop it soon after, so the memory of dropped flags is
// kept for new ones instead of going back to the heap.
std::shared_ptr<bool> MakeLifeFlag();

}  // namespace vortello::engine
