#pragma once

#include "game/game_parts.h"

namespace vortello::game {

// The main menu under "Menu": for now its backdrop, the play button, the volume slider, the music
// list, the season's prize labels and the ranking panel.
void BuildMenuScreen(GameParts& parts);

}  // namespace vortello::game
