#pragma once

#include "engine/game_object.h"
#include "game/game_parts.h"

namespace vortello::game {

// The daily missions screen and the streak missions screen under "Menu", each a scrolling row of
// mission cards with their collect buttons, and a button on the menu that opens each (carrying the
// badge that shows when something waits to be collected). The cards are copies made by Missions and
// StreakMissions when they start; here only their templates are built. Both screens start hidden;
// their roots go to parts.missionsMenu and parts.streakMissionsMenu.
void BuildMissionsScreens(GameParts& parts, engine::GameObject& menu);

}  // namespace vortello::game
