#pragma once

#include <vector>

#include "engine/math.h"

namespace vortello::engine {

// Whether two convex outlines (world coordinates) overlap or touch.
bool OutlinesTouch(const std::vector<Vector2>& a, const std::vector<Vector2>& b);

}  // namespace vortello::engine
