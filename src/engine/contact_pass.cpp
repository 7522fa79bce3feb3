#include "engine/contact_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/collider.h"
#include "engine/contact_test.h"
#include "engine/game_object.h"

namespace vortello::engine {

namespace {
bool HasNaN(const Rect& r) {
    return std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.xMax()) || std::isnan(r.yMax());
}

// A collider's class for the sweep: whether it is a trigger, and which touches its object hears.
constexpr unsigned kIsTrigger = 1;
constexpr unsigned kHearsCollisions = 2;
constexpr unsigned kHearsTriggers = 4;

std::uint8_t ContactClass(const Collider& c) {
    const unsigned hears = c.Owner()->ListenerKinds();
    unsigned contactClass = c.isTrigger ? kIsTrigger : 0;
    if ((hears & Component::KindCollisionListener) != 0) contactClass |= kHearsCollisions;
    if ((hears & Component::KindTriggerListener) != 0) contactClass |= kHearsTriggers;
    return static_cast<std::uint8_t>(contactClass);
}

// A pair with a trigger in it is heard by trigger listeners, a solid pair by collision listeners.
constexpr SweepAndPrune::ClassTable HeardPairs() {
    SweepAndPrune::ClassTable table{};
    for (unsigned c = 0; c < SweepAndPrune::kClasses; ++c)
        for (unsigned d = 0; d < SweepAndPrune::kClasses; ++d) {
            const unsigned both = c | d;
            const bool heard = (both & kIsTrigger) != 0 ? (both & kHearsTriggers) != 0 : (both & kHearsCollisions) != 0;
            if (heard) table[c] = static_cast<std::uint8_t>(table[c] | 1u << d);
        }
    return table;
}
constexpr SweepAndPrune::ClassTable kHeardPairs = HeardPairs();
}  // namespace

SweepAndPrune::SweepAndPrune(std::size_t expected) {
    byX_[0].reserve(expected);
    pairs_.reserve(expected);
}

const std::vector<SweepAndPrune::IndexPair>& SweepAndPrune::Overlapping(std::span<const Rect> bounds) {
    static constexpr ClassTable kOneClass{1};
    oneClass_.assign(bounds.size(), 0);
    return Overlapping(bounds, oneClass_, kOneClass);
}

const std::vector<SweepAndPrune::IndexPair>& SweepAndPrune::Overlapping(std::span<const Rect> bounds,
                                                                        std::span<const std::uint8_t> classes,
                                                                        const ClassTable& wanted) {
    pairs_.clear();
    for (auto& byX : byX_) byX.clear();
    for (std::uint32_t i = 0; i < bounds.size(); ++i)
        if (!HasNaN(bounds[i])) byX_[classes[i]].push_back(i);
    const auto leftOf = [&bounds](std::uint32_t a, std::uint32_t b) { return bounds[a].x < bounds[b].x; };
    for (auto& byX : byX_) std::sort(byX.begin(), byX.end(), leftOf);
    for (std::size_t c = 0; c < kClasses; ++c) {
        if (byX_[c].empty()) continue;
        if ((wanted[c] >> c & 1u) != 0) Within(bounds, byX_[c]);
        for (std::size_t d = c + 1; d < kClasses; ++d)
            if ((wanted[c] >> d & 1u) != 0 && !byX_[d].empty()) Across(bounds, byX_[c], byX_[d]);
    }
    std::sort(pairs_.begin(), pairs_.end());
    return pairs_;
}

void SweepAndPrune::Within(std::span<const Rect> bounds, const std::vector<std::uint32_t>& byX) {
    for (std::size_t a = 0; a < byX.size(); ++a) {
        const Rect& first = bounds[byX[a]];
        const float right = first.xMax();
        // Sorted by left edge: once one starts beyond this right edge, all the rest do.
        for (std::size_t b = a + 1; b < byX.size() && bounds[byX[b]].x <= right; ++b) {
            if (first.Overlaps(bounds[byX[b]])) pairs_.push_back(std::minmax(byX[a], byX[b]));
        }
    }
}

// Each pair once: from the one of `first` when the other starts no further left, else from the
// one of `second`.
void SweepAndPrune::Across(std::span<const Rect> bounds, const std::vector<std::uint32_t>& first,
                           const std::vector<std::uint32_t>& second) {
    const auto sweep = [this, bounds](const std::vector<std::uint32_t>& from, const std::vector<std::uint32_t>& past,
                                      bool sameLeftEdge) {
        std::size_t start = 0;
        for (std::uint32_t i : from) {
            const Rect& own = bounds[i];
            while (start < past.size() &&
                   (sameLeftEdge ? bounds[past[start]].x < own.x : bounds[past[start]].x <= own.x))
                ++start;
            for (std::size_t k = start; k < past.size() && bounds[past[k]].x <= own.xMax(); ++k)
                if (own.Overlaps(bounds[past[k]])) pairs_.push_back(std::minmax(i, past[k]));
        }
    };
    sweep(first, second, true);
    sweep(second, first, false);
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
    classes_.clear();
    for (Collider* c : colliders) {
        c->TakeContactShape();
        bounds_.push_back(c->ContactBounds());
        classes_.push_back(ContactClass(*c));
    }
    touchingNow_.clear();
    begun_.clear();
    for (const auto& [i, j] : sweep_.Overlapping(bounds_, classes_, kHeardPairs)) {
        Collider* a = colliders[i];
        Collider* b = colliders[j];
        if (a->Owner() == b->Owner() || !OutlinesTouch(a->ContactOutline(), b->ContactOutline())) continue;
        const Key key = KeyOf(a, b);
        touchingNow_.push_back(key);
        if (!WasTouching(key)) begun_.emplace_back(a, b);
    }
    std::sort(touchingNow_.begin(), touchingNow_.end());
    touching_.swap(touchingNow_);
    return begun_;
}

void ContactPass::Purge() {
    if (forgotten_.empty()) return;
    std::sort(forgotten_.begin(), forgotten_.end());
    const auto gone = [this](const Collider* c) { return std::binary_search(forgotten_.begin(), forgotten_.end(), c); };
    std::erase_if(touching_, [&gone](const Key& key) { return gone(key.first) || gone(key.second); });
    forgotten_.clear();
}

}  // namespace vortello::engine
