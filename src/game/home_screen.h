#pragma once

#include "game/game_parts.h"

namespace vortello::game {

// The home screen of the main menu: the title and the player's name, the ranking panel with the
// boost badges, the season's prizes, the streak calendar, the invite button and the options
// button. The play button stays on the menu itself, where every script and tool finds it.
engine::GameObject& BuildHomeScreen(GameParts& parts, engine::GameObject& menu);

// The covers that make an entry look unavailable, over a control.
engine::GameObject& DisabledCover(engine::Scene& scene, engine::GameObject& control);

}  // namespace vortello::game
