#pragma once

#include "game/game_runtime.h"
#include "pilot.h"
#include "sim_output.h"

namespace vortello::sim {

// A pilot that keeps the craft in the middle of the widest free gap of the nearest wall group ahead.
class WallPilot : public Pilot {
public:
    void BeforeFrame(game::GameRuntime& runtime) override;

private:
    double lastTapTime_ = -1.0;
};

// Plays flights from the main menu's play path, restarting after each crash; prints one line per
// flight and a summary. Returns the process exit status.
int RunAutopilot(game::GameRuntime& runtime, Pilot& pilot, const SimOutput& output, int flights);

}  // namespace vortello::sim
