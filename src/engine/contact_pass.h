#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace vortello::engine {

class Collider;

// Which of a list of bounds overlap (Rect::Overlaps), found by sorting them along x and sweeping:
// the pairs come as (i, j) with i < j, in the order i then j, as a walk over all pairs finds them.
// Bounds are those of outlines, never of negative size; one with a NaN overlaps nothing.
class SweepAndPrune {
public:
    explicit SweepAndPrune(std::size_t expected = 0);
    using IndexPair = std::pair<std::uint32_t, std::uint32_t>;
    const std::vector<IndexPair>& Overlapping(std::span<const Rect> bounds);

private:
    std::vector<std::uint32_t> byX_;
    std::vector<IndexPair> pairs_;
};

// The contact check of one physics step over the active colliders. It keeps every buffer between
// steps, so that a flight whose load has settled allocates nothing here.
class ContactPass {
public:
    using ColliderPair = std::pair<Collider*, Collider*>;

    // Buffers sized up front for this many colliders (and as many pairs); more still works.
    explicit ContactPass(std::size_t expected);

    // Outlines are taken once; pairs of different objects that touch now are kept as touching, and
    // those that did not touch at the previous check come back, in the colliders' order.
    const std::vector<ColliderPair>& Check(std::span<Collider* const> colliders);
    bool AreTouching(const Collider& a, const Collider& b) const;
    // A destroyed collider leaves the touching pairs at the next Purge, before its memory can
    // belong to a new one.
    void Forget(const Collider& collider) { forgotten_.push_back(&collider); }
    void Purge();

private:
    using Key = std::pair<const Collider*, const Collider*>;
    static Key KeyOf(const Collider* a, const Collider* b);
    bool WasTouching(const Key& key) const;

    SweepAndPrune sweep_;
    std::vector<Rect> bounds_;
    std::vector<Key> touching_;  // sorted
    std::vector<Key> touchingNow_;
    std::vector<ColliderPair> begun_;
    std::vector<const Collider*> forgotten_;
};

}  // namespace vortello::engine
