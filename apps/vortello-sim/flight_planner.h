#pragma once

#include <vector>

#include "engine/scene.h"

namespace vortello::sim {

// Looks a little into the future of a flight: where every block will be, and whether the craft
// survives each of a few simple ways of flying on. Decides whether to tap now.
class FlightPlanner {
public:
    struct CraftState {
        float x = 0.0f;
        float y = 0.0f;
        float velocity = 0.0f;
        float gravity = 0.0f;         // downward acceleration while flying
        float halfWidth = 0.5f;       // of the craft's touch area
        float halfHeight = 0.35f;
        double sinceLastTap = 1.0;    // seconds
    };

    // True when tapping now gives the craft the longest safe flight ahead.
    bool ShouldTap(const engine::Scene& scene, const CraftState& craft);

private:
    struct BlockAt {
        float x;
        float y;
        float half;
        bool shown;
    };
    void PredictBlocks(const engine::Scene& scene);
    // Seconds the craft stays clear of blocks and the view's edges, flying to hold `target` with
    // taps at least `spacing` apart.
    double Survival(CraftState craft, bool tapNow, float target, double spacing) const;

    std::vector<std::vector<BlockAt>> steps_;  // per prediction step, every block
};

}  // namespace vortello::sim
