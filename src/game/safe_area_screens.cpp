#include "game/safe_area_screens.h"

#include "engine/game_object.h"
#include "engine/rect_layout.h"
#include "menus/buttons.h"
#include "menus/safe_area_padding.h"

namespace vortello::game {

namespace {

// Stretched over its parent, the root covers what it did as long as the safe area is the whole
// screen; the padding then moves its lower-left corner in.
void Pad(engine::GameObject* root, Services* services) {
    auto* layout = root != nullptr ? root->GetComponent<engine::RectLayout>() : nullptr;
    if (layout == nullptr) return;
    layout->anchorMin = {0.0f, 0.0f};
    layout->anchorMax = {1.0f, 1.0f};
    layout->size = {0.0f, 0.0f};
    root->AddComponent<SafeAreaPadding>(services);
}

}  // namespace

void PadScreensToSafeArea(GameParts& parts) {
    const Buttons& buttons = *parts.buttons;
    for (engine::GameObject* root :
         {buttons.homeMenu, buttons.missionsMenu, buttons.streakMissionsMenu, buttons.leagueMenu,
          buttons.shopMenu, buttons.userMenu, buttons.optionsMenu})
        Pad(root, parts.services);
}

}  // namespace vortello::game
