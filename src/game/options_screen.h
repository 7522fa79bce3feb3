#pragma once

#include "game/game_parts.h"

namespace vortello::game {

// The options screen: volume, music track and ranking type, each with step buttons over the models
// the sound and ranking code read, and the way out of the game.
void BuildOptionsScreen(GameParts& parts, engine::GameObject& menu);

}  // namespace vortello::game
