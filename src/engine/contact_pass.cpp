/*
 * Each step, collider bounds are swept along x for candidate pairs, their outlines decide which
 * really touch, and the outcome is compared with the previous step's sorted pairs to report
 * touches that have just begun. Pairs are known by address alone, so a forgotten collider must be
 * purged before its address is reused. Returned vectors are the pass's own buffers and hold their
 * contents only until the next call.
 */
#include "engine/contact_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/collider.h"
#include "engine/contact_test.h"

namespace vortello::engine {

namespace {
// A NaN edge compares false with everything, which would break the ordering std::sort relies on,
// so such bounds are left out before sorting.
bool HasNaN(const Rect& r) {
    return std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.xMax()) || std::isnan(r.yMax());
}
}  // namespace

SweepAndPrune::SweepAndPrune(std::size_t expected) {
    byX_.reserve(expected);
    pairs_.reserve(expected);
}

const std::vector<SweepAndPrune::IndexPair>& SweepAndPrune::Overlapping(std::span<const Rect> bounds) {
    pairs_.clear();
    byX_.clear();
    for (std::uint32_t i = 0; i < bounds.size(); ++i)
        if (!HasNaN(bounds[i])) byX_.push_back(i);
    std::sort(byX_.begin(), byX_.end(), [&bounds](std::uint32_t a, std::uint32_t b) { return bounds[a].x < bounds[b].x; });
    for (std::size_t a = 0; a < byX_.size(); ++a) {
        const Rect& first = bounds[byX_[a]];
        const float right = first.xMax();
        // Sorted by left edge: once one starts beyond this right edge, all the rest do.
        for (std::size_t b = a + 1; b < byX_.size() && bounds[byX_[b]].x <= right; ++b) {
            // The sweep meets pairs by left edge, so it may find 5 before 2; minmax stores (2, 5).
            if (first.Overlaps(bounds[byX_[b]])) pairs_.push_back(std::minmax(byX_[a], byX_[b]));
        }
    }
    std::sort(pairs_.begin(), pairs_.end());
    return pairs_;
}

ContactPass::ContactPass(std::size_t expected) : sweep_(expected) {
    // Sized once, so that the first steps of a flight do not grow them one by one.
    bounds_.reserve(expected);
    touching_.reserve(expected);
    touchingNow_.reserve(expected);
    begun_.reserve(expected);
}

ContactPass::Key ContactPass::KeyOf(const Collider* a, const Collider* b) { return std::minmax(a, b); }

bool ContactPass::WasTouching(const Key& key) const {
    return std::binary_search(touching_.begin(), touching_.end(), key);
}

bool ContactPass::AreTouching(const Collider& a, const Collider& b) const { return WasTouching(KeyOf(&a, &b)); }

const std::vector<ContactPass::ColliderPair>& ContactPass::Check(std::span<Collider* const> colliders) {
    bounds_.clear();
    for (Collider* c : colliders) {
        c->TakeContactShape();
        bounds_.push_back(c->ContactBounds());
    }
    touchingNow_.clear();
    begun_.clear();
    for (const auto& [i, j] : sweep_.Overlapping(bounds_)) {
        Collider* a = colliders[i];
        Collider* b = colliders[j];
        if (a->Owner() == b->Owner() || !OutlinesTouch(a->ContactOutline(), b->ContactOutline())) continue;
        const Key key = KeyOf(a, b);
        touchingNow_.push_back(key);
        // touching_ still holds the previous step's pairs here; it is replaced only after the
        // loop.
        if (!WasTouching(key)) begun_.emplace_back(a, b);
    }
    // Pairs arrive by collider index, while the binary search in WasTouching needs them by
    // address.
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touching_.swap(touchingNow_);
    return begun_;
}

void ContactPass::Purge() {
    if (forgotten_.empty()) return;
    std::sort(forgotten_.begin(), forgotten_.end());
    const auto gone = [this](const Collider* c) { return std::binary_search(forgotten_.begin(), forgotten_.end(), c); };
    // Erasing keeps the order of the remaining pairs, so touching_ stays sorted.
    std::erase_if(touching_, [&gone](const Key& key) { return gone(key.first) || gone(key.second); });
    forgotten_.clear();
}

}  // namespace vortello::engine
