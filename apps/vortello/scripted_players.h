#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace vortello::engine {
class Scene;
}
namespace vortello::game {
class GameRuntime;
}

namespace vortello::desktop {

// Scripted players of picture and frame-time runs: each is called before a frame with its number
// and stands for the player, by the controls a player would press.
using ScriptedFrame = std::function<void(engine::Scene&, int)>;

// Starts a flight, then lets the simulator's pilot fly; with `showcase` the flight has every control.
ScriptedFrame ScriptedPlayer(game::GameRuntime& runtime, bool showcase);
// Opens the shop on the crafts, with money for some of them.
ScriptedFrame ScriptedShopper();
// Opens the daily (or streak) missions with some completed and collected.
ScriptedFrame ScriptedMissionsVisitor(bool streak);
// Shows the account links; with `signIn`, presses the Facebook link too.
ScriptedFrame ScriptedLinker(bool signIn);
// Opens a menu screen, then shows a panel over it.
ScriptedFrame ScriptedMenuVisitor(std::optional<std::string> screen, std::optional<std::string> panel,
                                  const Clock& clock);
// Opens the user menu and types into its first field.
ScriptedFrame ScriptedUserMenu(std::optional<std::string> typed);
// Watches the menu's advertisement.
ScriptedFrame ScriptedAdWatcher();
// Opens the league, switches season and taps a line where asked.
ScriptedFrame ScriptedLeagueVisitor(std::optional<std::string> sezon, std::optional<int> panel, bool toEnd);
// Flies a ghost craft through the walls, for frame-time runs.
ScriptedFrame GhostPlayer();
// Runs `inner` (if any) with the season's once-a-day title step marked done, so that a picture shows
// the screen it was taken for rather than that panel over it.
ScriptedFrame WithoutDailyTitle(ScriptedFrame inner);
// The most a flight ever holds: a group comes every frame.
bool GroupEveryFrame(const engine::Scene& scene);

}  // namespace vortello::desktop
