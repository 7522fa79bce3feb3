#include "ads/ad_manager.h"

#include "accounts/user.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "flight/game_manager.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/wall_manager.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

namespace vortello {

void AdManager::ListFields(engine::FieldList& fields) {
    fields.Add("adLoadFailedStatus", adLoadFailedStatus);
    fields.Add("adShown", adShown);
    fields.Add("requestRewardedAd", requestRewardedAd);
}

void AdManager::ListMethods(engine::MethodList& methods) {
    methods.Add("RequestBanner", [this] { RequestBanner(); });
    methods.Add("DeleteBanner", [this] { DeleteBanner(); });
    methods.Add("RequestRewardBasedVideo", [this] { RequestRewardBasedVideo(); });
    methods.Add("ShowRewardBasedVideo", [this] { ShowRewardBasedVideo(); });
    methods.Add("HandleRewardBasedVideoLoaded", [this] { HandleRewardBasedVideoLoaded(); });
    methods.Add("HandleRewardBasedVideoFailedToLoad", [this] { HandleRewardBasedVideoFailedToLoad(); });
    methods.AddWithArguments("HandleRewardBasedVideoRewarded", 1, [this](const engine::FieldArray& args) {
        HandleRewardBasedVideoRewarded(args[0].AsBool().value_or(true));
        return std::nullopt;
    });
    methods.Add("HandleRewardBasedVideoFailedToShow", [this] { HandleRewardBasedVideoFailedToShow(); });
    methods.Add("HandleRewardBasedVideoFailedToLoadMenu",
                [this] { HandleRewardBasedVideoFailedToLoadMenu(); });
    methods.AddWithArguments("CheckActiveObject", 1, [this](const engine::FieldArray& args) {
        const std::string* name = args[0].AsString();
        return std::optional<engine::FieldValue>(name != nullptr && CheckActiveObject(*name));
    });
}

void AdManager::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

std::string AdManager::UserId() const {
    return User::instance != nullptr ? User::instance->GetUserId() : "";
}

bool AdManager::PremiumActive() {
    return CloudVariables::instance != nullptr && CloudVariables::instance->subsriptionActive;
}

void AdManager::Awake() {
    Info("App: AdManager: Awake!");
    ClaimInstance(this);
    adShown = false;
    requestRewardedAd = false;
}

void AdManager::Start() {
    Info("App: AdManager: Start!");
}

void AdManager::OnDestroy() {
    ReleaseInstance(this);
}

// No banner network is connected yet.
void AdManager::RequestBanner() {}
void AdManager::DeleteBanner() {}

void AdManager::RequestRewardBasedVideo() {
    Info("App: AdManager: Game: RequestRewardBasedVideo");
    if (PremiumActive()) {
        HandleRewardBasedVideoLoaded();
        return;
    }
    if (GameManager::instance != nullptr)
        GameManager::instance->continueCliced &= ~Configuration::CONTINUE_AD_MASK;
    else
        Info("App: AdManager: Game: GameManager null");
    requestRewardedAd = true;
}

void AdManager::HandleRewardBasedVideoLoaded() {
    Info("App: AdManager: Game: HandleRewardBasedVideoLoaded");
    if (adShown) return;
    Info("App: AdManager: Game: HandleRewardBasedVideoLoaded: AD possible to show");
    if (GameManager::instance != nullptr)
        GameManager::instance->continueCliced |= Configuration::CONTINUE_AD_MASK;
}

void AdManager::HandleRewardBasedVideoFailedToLoad() {
    Info("App: AdManager: Game: Rewarded: Failed to load with message");
    GameManager* game = GameManager::instance;
    if (game == nullptr) {
        adLoadFailedStatus = true;
        return;
    }
    if (game->clickedCounter != 0) {
        game->continueCliced &= ~Configuration::CONTINUE_AD_MASK;
    } else {
        game->continueCliced |= Configuration::CONTINUE_AD_MASK;
        adLoadFailedStatus = true;
    }
}

void AdManager::ShowRewardBasedVideo() {
    if (PremiumActive() || adLoadFailedStatus) {
        HandleRewardBasedVideoRewarded(true);
        return;
    }
    // With no network enabled there is nobody to ask, and the request ends without an effect.
}

void AdManager::HandleRewardBasedVideoRewarded(bool enableMusic) {
    Info("App: AdManager: Game: HandleRewardBasedVideoRewarded");
    if (services_ != nullptr && services_->analytics != nullptr)
        services_->analytics->LogEvent("game_continue_ad", {{"userid", UserId()}});
    if (WallManager::instance != nullptr) WallManager::instance->slowDownWall = true;
    GameManager* game = GameManager::instance;
    if (game != nullptr) game->startGame = true;
    adShown = true;
    if (game != nullptr) game->continueCliced &= ~Configuration::CONTINUE_AD_MASK;
    if (enableMusic && MainMenuSoundController::instance != nullptr)
        MainMenuSoundController::instance->UnMute();
    if (game != nullptr && game->finalMenu != nullptr) game->finalMenu->SetActive(false);
}

void AdManager::HandleRewardBasedVideoFailedToShow() {
    Info("App: AdManager: Game: Rewarded: Failed to show");
    if (services_ != nullptr && services_->analytics != nullptr)
        services_->analytics->LogEvent("game_continue_ad_failed_to_show", {{"userid", UserId()}});
    if (WallManager::instance != nullptr) WallManager::instance->slowDownWall = true;
    GameManager* game = GameManager::instance;
    if (game != nullptr) {
        game->startGame = true;
        game->continueCliced &= ~Configuration::CONTINUE_AD_MASK;
    }
    if (MainMenuSoundController::instance != nullptr) MainMenuSoundController::instance->UnMute();
    if (game != nullptr && game->finalMenu != nullptr) game->finalMenu->SetActive(false);
}

// The menu advertisement buttons do not exist yet, so there is nothing to switch off.
void AdManager::HandleRewardBasedVideoFailedToLoadMenu() {
    Info("App: AdManager: Menu: Rewarded: Failed to load");
}

bool AdManager::CheckActiveObject(const std::string& name) const {
    bool found = false;
    for (engine::GameObject* root : World().Roots())
        if (root->Name() == name && root->ActiveSelf()) found = true;
    Info((found ? "App: AdManager: CheckActiveObject: Found "
                : "App: AdManager: CheckActiveObject: Not found ") +
         name);
    return found;
}

}  // namespace vortello
