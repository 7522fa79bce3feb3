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
    for (std::uint32_t i = 0; i < bounds.size(); ++i) {
        const Rect& r = bounds[i];
        // The same sums Rect::Overlaps makes, so that both agree to the last bit.
        if (!HasNaN(r)) byX_[classes[i]].push_back({r.x, r.xMax(), r.y, r.yMax(), i});
    }
    for (auto& byX : byX_)
        std::sort(byX.begin(), byX.end(), [](const Edges& a, const Edges& b) { return a.left < b.left; });
    for (std::size_t c = 0; c < kClasses; ++c) {
        if (byX_[c].empty()) continue;
        if ((wanted[c] >> c & 1u) != 0) Within(byX_[c]);
        for (std::size_t d = c + 1; d < kClasses; ++d)
            if ((wanted[c] >> d & 1u) != 0 && !byX_[d].empty()) Across(byX_[c], byX_[d]);
    }
    std::sort(pairs_.begin(), pairs_.end());
    return pairs_;
}

void SweepAndPrune::Within(const std::vector<Edges>& byX) {
    for (std::size_t a = 0; a < byX.size(); ++a) {
        const Edges& first = byX[a];
        // Sorted by left edge: once one starts beyond this right edge, all the rest do.
        for (std::size_t b = a + 1; b < byX.size() && byX[b].left <= first.right; ++b) {
            if (first.Overlaps(byX[b])) pairs_.push_back(std::minmax(first.index, byX[b].index));
        }
    }
}

// Each pair once: from the one of `first` when the other starts no further left, else from the
// one of `second`.
void SweepAndPrune::Across(const std::vector<Edges>& first, const std::vector<Edges>& second) {
    const auto sweep = [this](const std::vector<Edges>& from, const std::vector<Edges>& past, bool sameLeftEdge) {
        std::size_t start = 0;
        for (const Edges& own : from) {
            while (start < past.size() && (sameLeftEdge ? past[start].left < own.left : past[start].left <= own.left))
                ++start;
            for (std::size_t k = start; k < past.size() && past[k].left <= own.right; ++k)
                if (own.Overlaps(past[k])) pairs_.push_back(std::minmax(own.index, past[k].index));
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

bool ContactPass::Touch(Collider& a, Collider& b) {
    // Most pairs of a crowd are plainly inside each other or plainly apart.
    if (const std::optional<bool> settled = DiscsDecide(a.ContactDiscs(), b.ContactDiscs())) return *settled;
    return OutlinesTouch(a.ContactOutline(), b.ContactOutline());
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
        if (a->Owner() == b->Owner() || !Touch(*a, *b)) continue;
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
    // Erasing keeps the order of the remaining pairs, so touching_ stays sorted.
    std::erase_if(touching_, [&gone](const Key& key) { return gone(key.first) || gone(key.second); });
    forgotten_.clear();
}

}  // namespace vortello::engine
