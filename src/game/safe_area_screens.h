#pragma once

#include "game/game_parts.h"

namespace vortello::game {

// Keeps the menu's full-screen screens clear of notches and rounded corners: each screen root is
// stretched over the screen and padded by the safe area's left and bottom margins.
void PadScreensToSafeArea(GameParts& parts);

}  // namespace vortello::game
