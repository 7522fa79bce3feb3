#pragma once

#include "engine/game_object.h"
#include "game/game_parts.h"

namespace vortello::game {

// The user menu under "Menu" ("userMenu", hidden until its "UserButton" opens it): the player's
// name, the player's referral code with its copy button, an empty "AccountLinks" row for the
// account-link controls, and the three forms of the user component: the gift code ("LeftPanel"),
// the bug report and the referral code (with its decline). Its root goes into parts.userMenu.
void BuildUserScreen(GameParts& parts, engine::GameObject& menu);

}  // namespace vortello::game
