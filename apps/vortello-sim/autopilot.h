#pragma once

#include "engine/rigidbody.h"
#include "flight_planner.h"
#include "game/game_runtime.h"
#include "pilot.h"
#include "sim_output.h"

namespace vortello::sim {

// A pilot that taps when the planner's plan through the blocks ahead taps.
class WallPilot : public Pilot {
public:
    void BeforeFrame(game::GameRuntime& runtime) override;

private:
    static FlightPlanner::CraftState CraftNow(const engine::Scene& scene, const engine::GameObject& craft,
                                              const engine::Rigidbody& body);
    FlightPlanner planner_;
};

// Plays flights from the main menu's play path, restarting after each crash; prints one line per
// flight and a summary. Returns the process exit status.
int RunAutopilot(game::GameRuntime& runtime, Pilot& pilot, const SimOutput& output, int flights);

}  // namespace vortello::sim
