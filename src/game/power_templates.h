#pragma once

#include "game/game_parts.h"

namespace vortello::game {

// The inactive bullet template under "Game/Templates", tagged "Power", with its trigger area and
// crash animation; the bullet crafts copy it.
engine::GameObject& BuildBulletTemplate(GameParts& parts);

// Joins the gem to the wall generator's gem template, and builds the main menu's gift canvas
// ("Menu/GiftCanvas", where gifts are placed) with the inactive gift template under
// "Menu/Templates".
void BuildPowerTemplates(GameParts& parts);

}  // namespace vortello::game
