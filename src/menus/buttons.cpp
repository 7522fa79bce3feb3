#include "menus/buttons.h"

#include "accounts/user.h"
#include "ads/ad_manager.h"
#include "engine/copy_map.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/request_flags.h"
#include "menus/main_menu.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/missions.h"
#include "progress/streak_missions.h"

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

namespace {

// The text at `path` under the card of a reward button (the button's parent's parent); empty when the
// card has none.
std::string CardText(const engine::GameObject& button, std::string_view path) {
    const engine::GameObject* panel = button.Parent();
    const engine::GameObject* card = panel != nullptr ? panel->Parent() : nullptr;
    const engine::GameObject* found = card != nullptr ? card->FindChild(path) : nullptr;
    const auto* text = found != nullptr ? found->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text : std::string();
}

template <class Mission>
int MissionNamed(const std::vector<Mission>& missions, const std::string& name) {
    for (std::size_t i = 0; i < missions.size(); ++i)
        if (missions[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

void Buttons::GetReward(engine::GameObject* button) {
    if (button == nullptr) return;
    const std::string name = CardText(*button, "NamePanel/ItemNameText");
    const int index = MissionNamed(Configuration::missionsList(), name);
    if (index >= 0) {
        ReportReward("mission_rewarded", name);
        if (CloudVariables::instance != nullptr) CloudVariables::instance->SetMissionAsReceived(index);
    }
    if (Missions::instance != nullptr) Missions::instance->UpdateMissions();
    SaveAfterReward();
}

void Buttons::GetStreakReward(engine::GameObject* button) {
    if (button == nullptr) return;
    const std::string name = CardText(*button, "StatusPanel/DailyText");
    const int index = MissionNamed(Configuration::streakMissionsList(), name);
    if (index >= 0) {
        ReportReward("streak_mission_rewarded", name);
        if (CloudVariables::instance != nullptr) CloudVariables::instance->SetStreakMissionAsReceived(index);
    }
    if (StreakMissions::instance != nullptr) StreakMissions::instance->UpdateMissions();
    SaveAfterReward();
}

void Buttons::ReportReward(const std::string& event, const std::string& mission) const {
    if (services_ == nullptr || services_->analytics == nullptr) return;
    const std::string userId = User::instance != nullptr ? User::instance->GetUserId() : std::string();
    services_->analytics->LogEvent(event, {{"userid", userId}, {"mission", mission}});
}

void Buttons::SaveAfterReward() {
    if (User::instance != nullptr && !User::instance->isCloudDataLoadFailed)
        User::instance->LoadSaveGameSQL(true);
}

}  // namespace vortello
