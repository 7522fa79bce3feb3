#pragma once

#include "engine/game_object.h"
#include "game/game_parts.h"

namespace vortello::game {

// The buttons of the game's web pages (its website, its outside shop, its fan page) in a "WebPages"
// element under the parent, all hidden until the dispatcher shows those with an address, and the
// browser they press, among the long-lived components.
void BuildWebPagesScreen(GameParts& parts, engine::GameObject& parent);

}  // namespace vortello::game
