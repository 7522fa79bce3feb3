#pragma once

#include "engine/scene.h"
#include "platform/services.h"

namespace vortello::game {

// Builds the whole game scene: the long-lived components, the flight screen "Game", the main menu
// "Menu" (shown at start) and the crafts, all wired to the given services.
void BuildGame(engine::Scene& scene, Services& services);

}  // namespace vortello::game
