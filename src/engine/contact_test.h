#pragma once

#include <span>

#include "engine/math.h"

namespace vortello::engine {

// Whether two convex outlines (world coordinates) overlap or touch.
bool OutlinesTouch(std::span<const Vector2> a, std::span<const Vector2> b);

}  // namespace vortello::engine
