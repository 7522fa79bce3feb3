#pragma once

#include "engine/game_object.h"
#include "game/game_parts.h"

namespace vortello::game {

// The league under "Menu", hidden until opened: the title with the season's dates, the countdown,
// the leader, the season picker, and the scrolling ranking ("LeagueScroll") with its row, spacer
// and owner-panel templates. The rows are copies made by the League once a ranking arrives. Sets
// parts.leagueMenu to the screen's root.
engine::GameObject& BuildLeagueScreen(GameParts& parts, engine::GameObject& menu);

}  // namespace vortello::game
