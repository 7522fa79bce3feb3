/*
 * Handles a press on the special power button by spending one use from the player's
 * specialPowerCounter and firing the attached power. The counter lives on the player, and the game
 * manager holds the label and disables the power once nothing is left. Presses are ignored until
 * the player has started, so they leave no analytics event either.
 */
#include "flight/special_power_controller.h"

#include <charconv>

#include "accounts/user.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/player.h"
#include "flight/special_power.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

namespace vortello {

namespace {

// to_chars writes the fewest digits that read back as the same float and adds no terminator, so
// result.ptr marks the end: 2.0f gives "2", not "2.000000".
std::string ShortestNumber(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Falls back to plane number 0 without cloud variables, and to an empty name when the shop has no
// such element.
std::string CraftName() {
    const int planeNumber = CloudVariables::instance != nullptr ? CloudVariables::instance->planeNumber : 0;
    const ShopElementInterface* craft =
        Configuration::ShopElementAt(Configuration::SHOP_CATEGORY_AVATARS, planeNumber);
    return craft != nullptr ? craft->name : std::string();
}

}  // namespace

void SpecialPowerController::ListMethods(engine::MethodList& methods) {
    methods.Add("OnPointerDown", [this] { OnPointerDown(); });
}

void SpecialPowerController::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void SpecialPowerController::Start() {
    ClaimInstance(this);
}

void SpecialPowerController::OnDestroy() {
    ReleaseInstance(this);
}

void SpecialPowerController::OnPointerDown() {
    Player* craft = Player::instance;
    if (craft == nullptr || !craft->isStarted) return;
    if (services_ != nullptr && services_->analytics != nullptr) {
        const std::string userId = User::instance != nullptr ? User::instance->GetUserId() : "";
        services_->analytics->LogEvent("game_special_power", {{"userid", userId}, {"player", CraftName()}});
    }
    Info("App: SpecialPowerController: Clicked!");
    GameManager* game = GameManager::instance;
    if (craft->specialPowerCounter > 0.0f) {
        Info("App: SpecialPowerController: Use special power!");
        craft->specialPowerCounter -= 1.0f;
        if (craft->specialPowerObject != nullptr) craft->specialPowerObject->UsePower();
        // Tested after the subtraction: a counter of 1 drops to 0 and disables the power, while 3
        // drops to 2 and the label shows "2".
        if (craft->specialPowerCounter <= 0.0f) {
            if (game != nullptr) game->DisableSpecialPower();
        } else if (game != nullptr && game->countObject != nullptr) {
            if (auto* text = game->countObject->GetComponent<engine::Text>())
                text->text = ShortestNumber(craft->specialPowerCounter);
        }
        return;
    }
    // Reached when the counter was already zero or less at the press, so no power is fired.
    Info("App: SpecialPowerController: Disable special power!");
    if (game != nullptr) game->DisableSpecialPower();
}

}  // namespace vortello
