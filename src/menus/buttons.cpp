#include "menus/buttons.h"

#include "accounts/user.h"
#include "ads/ad_manager.h"
#include "engine/copy_map.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "flight/game_manager.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/request_flags.h"
#include "menus/main_menu.h"
#include "progress/cloud_variables.h"

namespace vortello {

void Buttons::ListFields(engine::FieldList& fields) {
    fields.Add("mainMenu", mainMenu);
    fields.Add("gameMenu", gameMenu);
}

void Buttons::RemapReferences(const engine::CopyMap& map) {
    map.Remap(mainMenu);
    map.Remap(gameMenu);
}

void Buttons::ListMethods(engine::MethodList& methods) {
    methods.Add("RestartGame", [this] { RestartGame(); });
    methods.Add("ContinueGame", [this] { ContinueGame(); });
    methods.Add("ContinueGameLive", [this] { ContinueGameLive(); });
    methods.Add("ContinueGameAD", [this] { ContinueGameAD(); });
    methods.Add("QuitGame", [this] { QuitGame(); });
}

void Buttons::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

void Buttons::Awake() {
    ClaimInstance(this);
}

void Buttons::OnDestroy() {
    ReleaseInstance(this);
}

void Buttons::RestartGame() {
    if (GameManager::instance != nullptr) GameManager::instance->RestartGame();
}

void Buttons::ContinueGame() {
    if (GameManager::instance != nullptr) GameManager::instance->ContinueGame();
}

void Buttons::ContinueGameLive() {
    if (GameManager::instance != nullptr) GameManager::instance->ContinueGameLive();
}

void Buttons::ContinueGameAD() {
    if (GameManager::instance != nullptr) GameManager::instance->ContinueGameAD();
}

void Buttons::QuitGame() {
    Info("App: Buttons: QuitGame!");
    if (CloudVariables* progress = CloudVariables::instance) {
        progress->UpdateCoins();
        progress->UpdateGems();
        progress->updateMissions = true;
    }
    if (MainMenuSoundController::instance != nullptr) MainMenuSoundController::instance->UnMute();
    if (AdManager::instance != nullptr) AdManager::instance->DeleteBanner();
    RestartGame();
    if (mainMenu != nullptr) mainMenu->SetActive(true);
    if (MainMenu::instance != nullptr) MainMenu::instance->mainMenuActive = true;
    if (gameMenu != nullptr) gameMenu->SetActive(false);
    if (User::instance != nullptr && !User::instance->IsInternetAvailable()) {
        if (MainMenu::instance != nullptr) {
            MainMenu::instance->DisableEnableSaveOptions(false);
            MainMenu::instance->ShowMessage("No internet", "Check your internet connection to play!");
        }
        if (RequestFlags::instance != nullptr) RequestFlags::instance->internetConnectionProblem = true;
    }
    Info("App: Buttons: QuitGame END!");
}

}  // namespace vortello
