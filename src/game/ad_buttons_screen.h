#pragma once

#include "game/game_parts.h"

namespace vortello::game {

// The menu advertisement button (right of the play button) and the shop's advertisement item (a
// strip under the category panels), handed to AdManager. Needs the shop screen built first.
void BuildAdButtons(GameParts& parts);

}  // namespace vortello::game
