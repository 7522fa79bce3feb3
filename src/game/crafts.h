#pragma once

#include <vector>

#include "game/game_parts.h"

namespace vortello::game {

// One craft object per craft of the catalogue, named after its id, under "Game/Players"; all built
// inactive, the flight controller activates the chosen one.
std::vector<engine::GameObject*> BuildCrafts(GameParts& parts);

// Where every craft waits for the first tap.
inline constexpr float kCraftStartX = -6.0f;

}  // namespace vortello::game
