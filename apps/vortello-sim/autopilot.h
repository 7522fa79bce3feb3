#pragma once

#include "flight_planner.h"
#include "game/game_runtime.h"
#include "pilot.h"
#include "sim_output.h"

namespace vortello::sim {

// A pilot that taps when the planner finds that tapping now keeps the craft clear of the blocks
// ahead for longest.
class WallPilot : public Pilot {
public:
    void BeforeFrame(game::GameRuntime& runtime) override;

private:
    FlightPlanner planner_;
    double lastTapTime_ = -1.0;
};

// Plays flights from the main menu's play path, restarting after each crash; prints one line per
// flight and a summary. Returns the process exit status.
int RunAutopilot(game::GameRuntime& runtime, Pilot& pilot, const SimOutput& output, int flights);

}  // namespace vortello::sim
