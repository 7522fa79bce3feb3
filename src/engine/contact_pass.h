#pragma once

#include <array>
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
//
// Each bound may carry a class (0 to kClasses - 1), and a table names the pairs of classes wanted:
// bounds of other pairs of classes are never compared, so a crowd that may only meet a few others
// costs a sweep of those few past it, not of the crowd against itself.
class SweepAndPrune {
public:
    static constexpr std::size_t kClasses = 8;
    // Bit d of row c set: a bound of class c pairs with one of class d. Kept symmetric.
    using ClassTable = std::array<std::uint8_t, kClasses>;

    explicit SweepAndPrune(std::size_t expected = 0);
    using IndexPair = std::pair<std::uint32_t, std::uint32_t>;
    // Every bound in one class.
    const std::vector<IndexPair>& Overlapping(std::span<const Rect> bounds);
    const std::vector<IndexPair>& Overlapping(std::span<const Rect> bounds, std::span<const std::uint8_t> classes,
                                              const ClassTable& wanted);

private:
    // A bound's edges side by side, so that the sweep reads its list in order.
    struct Edges {
        float left, right, bottom, top;
        std::uint32_t index;
        bool Overlaps(const Edges& o) const {
            return left <= o.right && o.left <= right && bottom <= o.top && o.bottom <= top;
        }
    };
    void Within(const std::vector<Edges>& byX);
    void Across(const std::vector<Edges>& first, const std::vector<Edges>& second);

    std::array<std::vector<Edges>, kClasses> byX_;  // per class, sorted by left edge
    std::vector<IndexPair> pairs_;
    std::vector<std::uint8_t> oneClass_;
};

// The contact check of one physics step over the active colliders. It keeps every buffer between
// steps, so that a flight whose load has settled allocates nothing here.
//
// Only pairs whose touch someone would hear are checked: a solid pair when either object has a
// collision listener, a pair with a trigger when either has a trigger listener (GameObject::
// ListenerKinds). Other pairs never count as touching; a listener attached to an object that
// already touches something hears of that touch at the next check.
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
    static bool Touch(Collider& a, Collider& b);
    bool WasTouching(const Key& key) const;

    SweepAndPrune sweep_;
    std::vector<Rect> bounds_;
    std::vector<std::uint8_t> classes_;
    std::vector<Key> touching_;  // sorted
    std::vector<Key> touchingNow_;
    std::vector<ColliderPair> begun_;
    std::vector<const Collider*> forgotten_;
};

}  // namespace vortello::engine
