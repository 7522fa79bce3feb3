#pragma once

#include "game/game_parts.h"

namespace vortello::game {

// The main menu's panels that lie over every screen: the information bubbles, the reward panel, the
// message panel and the blocked panel, in that order (the last lies on top).
void BuildMenuPanels(GameParts& parts, engine::GameObject& menu);

}  // namespace vortello::game
