#pragma once

#include "game/game_parts.h"

namespace vortello::game {

// The flight screen's elements under "Game": the tap handler and its backdrop, the hud, the pause,
// the power buttons, the badges and the two end panels, wired to the flight components.
void BuildFlightScreen(GameParts& parts);

}  // namespace vortello::game
