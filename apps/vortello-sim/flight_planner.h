#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene.h"
#include "wall_forecast.h"

namespace vortello::sim {

// Plans the craft's taps over the next seconds against the walls' forecast: a search over every
// way of tapping, frame by frame, that keeps the craft in the view and clear of the blocks,
// preferring the way that passes them with the widest margin. Decides whether to tap now.
class FlightPlanner {
public:
    struct CraftState {
        WallForecast::Column column;
        float y = 0.0f;
        float velocity = 0.0f;
        float gravity = 0.0f;   // the world's vertical acceleration (negative: down)
        float gravityScale = 0.0f;
        float tapSpeed = 3.0f;  // upward speed of a single tap; a double tap gives twice it
        float lowest = -5.0f;   // centre heights within which the craft still shows
        float highest = 5.0f;
        int framesSinceTap = 1000;
        float stepSeconds = 1.0f / 60.0f;  // one frame's physics step
    };

    // True when the plan taps in the coming frame.
    bool ShouldTap(const engine::Scene& scene, const CraftState& craft);

private:
    struct Node {
        float y;
        float velocity;
        float worst;  // narrowest margin to a block or an edge so far
        int parent;
        std::uint8_t framesSinceTap;
        bool tap;   // tapped in the frame that led here
        bool kept;  // on the plan that held so far
    };

    // Coming frames through which the plan keeps its margins in the latest forecast.
    int FramesPlanHolds(const CraftState& craft) const;
    // Plans anew; the first `keptFrames` frames of the current plan stay open to the search.
    // Without `blocks` only the view's edges count.
    void Search(const CraftState& craft, int keptFrames, bool blocks);
    float Margin(float y, int frame, const CraftState& craft, bool blocks) const;
    int Bin(const Node& node, const CraftState& craft) const;

    WallForecast forecast_;
    std::vector<std::vector<Node>> layers_;
    std::vector<std::uint32_t> binStamp_;
    std::vector<int> binNode_;
    std::uint32_t stamp_ = 0;
    std::vector<Node> plan_;  // plan_[k - 1] is the craft after coming frame k
    std::vector<Node> kept_;
    int framesSincePlan_ = 0;
};

}  // namespace vortello::sim
