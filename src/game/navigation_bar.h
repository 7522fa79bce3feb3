#pragma once

#include "game/game_parts.h"

namespace vortello::game {

// The bar along the bottom of the main menu: home, missions, league, shop and user, each in an
// inactive look that opens its screen and an active look shown while the screen is open. Built
// after the screens, so it lies over their backdrops and stays pressable on every one of them.
void BuildNavigationBar(GameParts& parts, engine::GameObject& menu);

}  // namespace vortello::game
