#include "flight_planner.h"

#include <algorithm>
#include <cmath>

namespace vortello::sim {

namespace {

// 5 s: late in a flight a way through the next groups can depend on where the craft is seconds
// before it meets them.
constexpr int kFrames = 300;
// A plan that still holds is searched again this often, so that its far end keeps moving ahead.
constexpr int kReplanFrames = 30;
// A tap fewer frames than this after the previous one lifts twice as fast.
constexpr int kDoubleTapFrames = 12;
constexpr int kLongAgo = kDoubleTapFrames;
// Plans keep at least this much room to every block and edge; more room than the cap is as good
// as any.
constexpr float kMinimumMargin = 0.04f;
constexpr float kMarginCap = 0.6f;
constexpr float kMarginEqual = 0.1f;
// States closer than this are one state to the search.
constexpr float kHeightBin = 0.1f;
constexpr float kSpeedBin = 0.5f;
constexpr float kLowestSpeed = -14.0f;  // a fall through the whole view ends slower
constexpr float kHighestSpeed = 6.0f;   // a double tap
constexpr int kSpeedBins = static_cast<int>((kHighestSpeed - kLowestSpeed) / kSpeedBin) + 1;
constexpr int kTapKinds = 2;  // whether a tap now lifts double
constexpr float kSameState = 1e-4f;

}  // namespace

bool FlightPlanner::ShouldTap(const engine::Scene& scene, const CraftState& craft) {
    forecast_.Predict(scene, craft.column, kFrames);
    // The frame just run took the craft to the plan's first state, unless something else tapped.
    bool onPlan = false;
    if (!plan_.empty()) {
        const Node expected = plan_.front();
        plan_.erase(plan_.begin());
        onPlan = std::fabs(expected.y - craft.y) < kSameState && std::fabs(expected.velocity - craft.velocity) < kSameState &&
                 expected.framesSinceTap == std::clamp(craft.framesSinceTap, 0, kLongAgo);
    }
    ++framesSincePlan_;
    const int holding = onPlan ? FramesPlanHolds(craft) : 0;
    if (!onPlan || framesSincePlan_ >= kReplanFrames || holding < static_cast<int>(plan_.size())) {
        Search(craft, holding, true);
        // With no way past the blocks left, the craft at least stays in the view: blocks can
        // still vanish, blink away or be shot.
        if (plan_.empty()) Search(craft, 0, false);
    }
    return !plan_.empty() && plan_.front().tap;
}

int FlightPlanner::FramesPlanHolds(const CraftState& craft) const {
    for (std::size_t k = 0; k < plan_.size(); ++k)
        if (Margin(plan_[k].y, static_cast<int>(k) + 1, craft, true) < kMinimumMargin) return static_cast<int>(k);
    return static_cast<int>(plan_.size());
}

// Room between the craft at height y and the nearest block or edge in coming frame `frame`,
// negative inside a block; capped, since more room than the cap makes no difference.
float FlightPlanner::Margin(float y, int frame, const CraftState& craft, bool blocks) const {
    float margin = std::min({y - craft.lowest, craft.highest - y, kMarginCap});
    if (!blocks) return margin;
    for (const WallForecast::Closed& c : forecast_.ClosedAt(frame)) {
        if (c.low - y > margin) break;
        if (y < c.low)
            margin = std::min(margin, c.low - y);
        else if (y <= c.high)
            return std::min(c.low - y, y - c.high);
        else
            margin = std::min(margin, y - c.high);
    }
    return margin;
}

int FlightPlanner::Bin(const Node& node, const CraftState& craft) const {
    const int height = static_cast<int>((node.y - craft.lowest) / kHeightBin);
    const int speed = std::clamp(static_cast<int>((node.velocity - kLowestSpeed) / kSpeedBin), 0, kSpeedBins - 1);
    return (height * kSpeedBins + speed) * kTapKinds + (node.framesSinceTap + 1 < kDoubleTapFrames ? 1 : 0);
}

void FlightPlanner::Search(const CraftState& craft, int keptFrames, bool blocks) {
    framesSincePlan_ = 0;
    kept_.assign(plan_.begin(), plan_.begin() + std::min<std::ptrdiff_t>(keptFrames, static_cast<std::ptrdiff_t>(plan_.size())));
    const int heights = static_cast<int>((craft.highest - craft.lowest) / kHeightBin) + 2;
    const auto bins = static_cast<std::size_t>(heights * kSpeedBins * kTapKinds);
    if (binStamp_.size() < bins) {
        binStamp_.assign(bins, 0);
        binNode_.assign(bins, -1);
        stamp_ = 0;
    }
    const int frames = std::min(kFrames, forecast_.Frames());
    layers_.resize(static_cast<std::size_t>(frames) + 1);
    layers_[0].assign(1, Node{craft.y, craft.velocity, kMarginCap, -1,
                              static_cast<std::uint8_t>(std::clamp(craft.framesSinceTap, 0, kLongAgo)), false,
                              !kept_.empty()});
    const float dt = craft.stepSeconds;
    int reached = 0;
    for (int k = 1; k <= frames; ++k) {
        std::vector<Node>& layer = layers_[static_cast<std::size_t>(k)];
        layer.clear();
        ++stamp_;
        const std::vector<Node>& previous = layers_[static_cast<std::size_t>(k - 1)];
        for (int from = 0; from < static_cast<int>(previous.size()); ++from) {
            const Node& p = previous[static_cast<std::size_t>(from)];
            // The frame moves the craft before it reads the tap; the tap sets the speed for the next.
            const float velocity = p.velocity + craft.gravity * (craft.gravityScale * dt);
            const float y = p.y + velocity * dt;
            const float margin = Margin(y, k, craft, blocks);
            if (margin < kMinimumMargin) continue;
            for (bool tap : {false, true}) {
                const bool onKept = p.kept && k <= static_cast<int>(kept_.size()) &&
                                    kept_[static_cast<std::size_t>(k - 1)].tap == tap;
                Node n{y, velocity, std::min(p.worst, margin), from, 0, tap, onKept};
                if (tap)
                    n.velocity = craft.tapSpeed * (p.framesSinceTap + 1 < kDoubleTapFrames ? 2.0f : 1.0f);
                else
                    n.framesSinceTap = static_cast<std::uint8_t>(std::min(p.framesSinceTap + 1, kLongAgo));
                const auto bin = static_cast<std::size_t>(Bin(n, craft));
                if (binStamp_[bin] != stamp_) {
                    binStamp_[bin] = stamp_;
                    binNode_[bin] = static_cast<int>(layer.size());
                    layer.push_back(n);
                } else {
                    // The plan that held so far is never merged away, so the search finds at least it.
                    Node& there = layer[static_cast<std::size_t>(binNode_[bin])];
                    if (!there.kept && (n.kept || n.worst > there.worst)) there = n;
                }
            }
        }
        if (layer.empty()) break;
        reached = k;
    }

    plan_.clear();
    if (reached == 0) return;
    // The widest margin first; among equals the end nearest the middle and at rest, which leaves
    // the most ways on after the plan.
    const std::vector<Node>& last = layers_[static_cast<std::size_t>(reached)];
    auto value = [](const Node& n) {
        return std::floor(n.worst / kMarginEqual) * 100.0f - (std::fabs(n.y) + 0.1f * std::fabs(n.velocity));
    };
    int best = 0;
    for (int i = 1; i < static_cast<int>(last.size()); ++i)
        if (value(last[static_cast<std::size_t>(i)]) > value(last[static_cast<std::size_t>(best)])) best = i;
    plan_.resize(static_cast<std::size_t>(reached));
    for (int k = reached, i = best; k >= 1; --k) {
        const Node& n = layers_[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
        plan_[static_cast<std::size_t>(k - 1)] = n;
        i = n.parent;
    }
}

}  // namespace vortello::sim
