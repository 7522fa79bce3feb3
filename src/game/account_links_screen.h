#pragma once

#include <functional>
#include <string>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "game/game_parts.h"

namespace vortello::game {

// Where the social login's sign-in panel is, from the menu root.
inline constexpr const char* kSocialSignInPanelPath = "Menu/SocialSignInPanel";

// The account links of the user menu under `parent`: the Facebook link and unlink buttons and the
// Apple sign-in and sign-out buttons, each with the state it stands for. All start hidden; the
// session shows the right ones once the player's record is known.
void BuildAccountLinks(GameParts& parts, engine::GameObject& parent);

// The main menu's Apple sign-in, under the menu root.
void BuildAccountLinkMenuParts(GameParts& parts, engine::GameObject& menu);

// The panel the social login asks the player on (desktop), under the menu root. It opens from the
// user menu, so it is built after the screens to be drawn over them.
void BuildSocialSignInPanel(GameParts& parts, engine::GameObject& menu);

// Shows the sign-in panel with "Continue as NAME"; the player's choice goes to `choose` once (true:
// continue), and the panel hides. Without the panel the answer is no.
void AskToContinueAs(engine::Scene& scene, const std::string& name, std::function<void(bool)> choose);

}  // namespace vortello::game
