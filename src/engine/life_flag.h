#pragma once

#include <memory>

namespace vortello::engine {

// A new flag that reads true, for an object or component that a Handle refers to (see Handle).
// Copied walls and gems each take one and drop it soon after, so flags live in pooled storage.
std::shared_ptr<bool> MakeLifeFlag();

}  // namespace vortello::engine
