#pragma once

#include <optional>
#include <span>

#include "engine/math.h"

namespace vortello::engine {

// Whether two convex outlines (world coordinates) overlap or touch.
bool OutlinesTouch(std::span<const Vector2> a, std::span<const Vector2> b);

// Two circles about an outline's middle: everything within `inner` lies inside it (-1 when the
// outline is not plainly convex) and all of it lies within `outer`.
struct OutlineDiscs {
    Vector2 centre;
    float inner = -1.0f;
    float outer = 0.0f;
};
OutlineDiscs DiscsOf(std::span<const Vector2> outline);

// OutlinesTouch's answer where the discs alone settle it: inner discs that overlap well, or outer
// discs well apart. Pairs near either line are left to OutlinesTouch (nullopt).
std::optional<bool> DiscsDecide(const OutlineDiscs& a, const OutlineDiscs& b);

}  // namespace vortello::engine
