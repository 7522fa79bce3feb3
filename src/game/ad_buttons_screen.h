#pragma once

#include "game/game_parts.h"

namespace vortello::game {

// The menu advertisement button, right of the play button, handed to AdManager. Built before the
// shop screen, so that the open shop lies over it.
void BuildMenuAdButton(GameParts& parts);
// The shop's advertisement item, right of the category tabs, handed to AdManager. Needs the shop
// screen built first.
void BuildShopAdItem(GameParts& parts);

}  // namespace vortello::game
