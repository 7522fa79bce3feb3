#pragma once

#include "engine/game_object.h"
#include "game/game_parts.h"

namespace vortello::game {

// The shop screen under "Menu" (the navigation bar opens it): balances and owned counts, the category tabs, the category panels
// with their card template, and the way back. The tabs, panels and cards are copies made by the
// shop once the remote game variables have arrived; here only their templates are built.
void BuildShopScreen(GameParts& parts, engine::GameObject& menu);

}  // namespace vortello::game
