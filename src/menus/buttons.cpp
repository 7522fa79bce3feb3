/*
 * Carries out what the main menu's and flight screen's buttons ask for, with the scene objects
 * held as pointers that are tested before use. Handlers are published by name in ListMethods, so a
 * press reaches them through the engine rather than through direct calls. Screen changes all pass
 * through activateMenu, which decides the state of each screen anew instead of remembering the
 * open one. Flight commands go on to GameManager, while leaving a flight and collecting a reward
 * also update the shared progress objects. Those objects are reached through their static instance
 * pointers, and a step whose object is absent is left out.
 */
#include "menus/buttons.h"

#include "accounts/user.h"
#include "ads/ad_manager.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "flight/game_manager.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/request_flags.h"
#include "menus/main_menu.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/missions.h"
#include "progress/progress_saves.h"
#include "progress/streak_missions.h"

namespace vortello {

namespace {

// Null is accepted here so that callers can pass any unbound reference straight through.
void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

// A screen with a navigation button: open, its button shows its active look.
void SetScreen(engine::GameObject* menu, engine::GameObject* button, engine::GameObject* activeButton,
               bool open) {
    // The two looks of a button are opposites: with open true, the plain button goes off and the
    // active one comes on, and with open false the reverse.
    SetShown(button, !open);
    SetShown(activeButton, open);
    SetShown(menu, open);
}

}  // namespace

// The strings are the names the fields are bound by, so renaming one here also means changing
// whatever refers to it. Even the fields marked Required are null-checked where they are used.
void Buttons::DeclareFields(engine::FieldTable& fields) {
    fields.Add("mainMenu", mainMenu, engine::Required);
    fields.Add("gameMenu", gameMenu, engine::Required);
    fields.Add("homeMenu", homeMenu, engine::Required);
    fields.Add("homeButton", homeButton);
    fields.Add("homeButtonActive", homeButtonActive);
    fields.Add("missionsMenu", missionsMenu, engine::Required);
    fields.Add("missionsButton", missionsButton);
    fields.Add("missionsButtonActive", missionsButtonActive);
    fields.Add("streakMissionsMenu", streakMissionsMenu);
    fields.Add("leagueMenu", leagueMenu, engine::Required);
    fields.Add("leagueButton", leagueButton);
    fields.Add("leagueButtonActive", leagueButtonActive);
    fields.Add("shopMenu", shopMenu, engine::Required);
    fields.Add("shopMenuItems", shopMenuItems);
    fields.Add("shopButton", shopButton);
    fields.Add("shopButtonActive", shopButtonActive);
    fields.Add("userMenu", userMenu, engine::Required);
    fields.Add("userButton", userButton);
    fields.Add("userButtonActive", userButtonActive);
    fields.Add("optionsMenu", optionsMenu, engine::Required);
}


// Each entry captures this, so the list may only be called while the component is alive. The empty
// optional returned by the entries with arguments means that they give no result.
void Buttons::ListMethods(engine::MethodList& methods) {
    methods.Add("RestartGame", [this] { RestartGame(); });
    // A card's reward button, by path.
    methods.AddWithArguments("GetReward", 1, [this](const engine::FieldArray& args) {
        // An argument that does not resolve to an object ends the call here, so in that case
        // nothing is refreshed or saved either.
        if (engine::GameObject* button = engine::ObjectArgument(World(), args, 0)) GetReward(button);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("GetStreakReward", 1, [this](const engine::FieldArray& args) {
        if (engine::GameObject* button = engine::ObjectArgument(World(), args, 0)) GetStreakReward(button);
        return std::optional<engine::FieldValue>{};
    });
    methods.Add("ContinueGame", [this] { ContinueGame(); });
    methods.Add("ContinueGameLive", [this] { ContinueGameLive(); });
    methods.Add("ContinueGameAD", [this] { ContinueGameAD(); });
    methods.Add("QuitGame", [this] { QuitGame(); });
    methods.Add("showHome", [this] { showHome(); });
    methods.Add("showMissions", [this] { showMissions(); });
    methods.Add("showStreakMissions", [this] { showStreakMissions(); });
    methods.Add("showLeague", [this] { showLeague(); });
    methods.Add("showShop", [this] { showShop(); });
    methods.Add("showUser", [this] { showUser(); });
    methods.Add("showOptions", [this] { showOptions(); });
    methods.AddWithArguments("activateMenu", 1, [this](const engine::FieldArray& args) {
        // An argument that is not a string leaves the screens as they are, unlike an unknown name,
        // which closes them all.
        if (const std::string* name = args[0].AsString()) activateMenu(*name);
        return std::optional<engine::FieldValue>{};
    });
    // The argument is the path of the text element, as the copy button next to it is bound.
    methods.AddWithArguments("CopyRefferalCode", 1, [this](const engine::FieldArray& args) {
        const std::string* path = args[0].AsString();
        // The search includes inactive objects, so the text is found even while its panel is
        // hidden. A failed search passes null on, and CopyRefferalCode then logs the warning.
        engine::GameObject* element = path != nullptr ? World().FindIncludingInactive(*path) : nullptr;
        CopyRefferalCode(element != nullptr ? element->GetComponent<engine::Text>() : nullptr);
        return std::optional<engine::FieldValue>{};
    });
}

void Buttons::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

// From here until OnDestroy other code reaches this component through Buttons::instance, as
// MainMenu does to switch screens and to restart.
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

// Every screen is set on each call, whatever was open before. For "league", the league screen and
// its active button come on, while home, missions, shop and user get their plain buttons back and
// their screens closed.
void Buttons::activateMenu(const std::string& name) {
    const bool home = name == "home";
    SetScreen(homeMenu, homeButton, homeButtonActive, home);
    // Runs after the home screen has been switched on, and only when home is the screen being
    // opened.
    if (home && CloudVariables::instance != nullptr) CloudVariables::instance->setMainMenuAnimation();
    SetScreen(missionsMenu, missionsButton, missionsButtonActive, name == "mission");
    // This screen has no navigation button of its own. Since "streakMission" is not "mission", the
    // missions button shows its plain look meanwhile.
    SetShown(streakMissionsMenu, name == "streakMission");
    SetScreen(leagueMenu, leagueButton, leagueButtonActive, name == "league");
    // Item rows of an earlier visit never show when the shop opens or closes.
    HideShopItems();
    const bool shop = name == "shop";
    SetScreen(shopMenu, shopButton, shopButtonActive, shop);
    if (shop) SetShopAnimations();
    SetScreen(userMenu, userButton, userButtonActive, name == "user");
    SetShown(optionsMenu, name == "options");
}

void Buttons::HideShopItems() {
    // Without the container there are no rows to reach either.
    if (shopMenuItems == nullptr) return;
    shopMenuItems->SetActive(false);
    // Rows are recognised by their exact name, so other children of the container keep their
    // state. A row prefab with another name would need this test changed.
    for (engine::GameObject* row : shopMenuItems->Children())
        if (row->Name() == "ShopItem(Clone)") row->SetActive(false);
}

void Buttons::SetShopAnimations() {
    CloudVariables* progress = CloudVariables::instance;
    if (progress == nullptr) return;
    // The animators and their states are parallel lists matched by index, and the state list may
    // be shorter. With 5 animators and 3 states, animators 3 and 4 are given state 0.
    for (std::size_t i = 0; i < progress->shopCategoryAnimators.size(); ++i)
        CloudVariables::StartStopAnimation(
            progress->shopCategoryAnimators[i],
            i < progress->shopCategoryAnimatorStates.size() ? progress->shopCategoryAnimatorStates[i] : 0);
}

void Buttons::CopyRefferalCode(const engine::Text* text) {
    if (text == nullptr) {
        if (services_ != nullptr && services_->log != nullptr)
            services_->log->Warning("App: Buttons: CopyRefferalCode: no text element to copy");
        return;
    }
    if (services_ != nullptr && services_->clipboard != nullptr) services_->clipboard->SetText(text->text);
}

// Ends a flight and brings the main menu back. Coins, gems and the missions flag are dealt with
// before RestartGame resets the flight, and the menu objects are switched afterwards.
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
    SetShown(mainMenu, true);
    // PlayGame clears this flag; MainMenu spawns gifts only while it is set.
    if (MainMenu::instance != nullptr) MainMenu::instance->mainMenuActive = true;
    SetShown(gameMenu, false);
    // The connection is checked only when a User exists. Offline, the options that need the
    // player's record are withdrawn before the message is shown.
    if (User::instance != nullptr && !User::instance->IsInternetAvailable()) {
        if (MainMenu::instance != nullptr) {
            MainMenu::instance->DisableEnableSaveOptions(false);
            MainMenu::instance->ShowMessage("No internet", "Check your internet connection to play!");
        }
        // Raised even when there is no MainMenu to show the message.
        if (RequestFlags::instance != nullptr) RequestFlags::instance->internetConnectionProblem = true;
    }
    Info("App: Buttons: QuitGame END!");
}

namespace {

// The text at `path` under the card of a reward button (the button's parent's parent); empty when the
// card has none.
std::string CardText(const engine::GameObject& button, std::string_view path) {
    // Climbs two levels, from button to panel to card, then follows the path down. Moving the
    // button to another depth in the card would make the lookup miss.
    const engine::GameObject* panel = button.Parent();
    const engine::GameObject* card = panel != nullptr ? panel->Parent() : nullptr;
    const engine::GameObject* found = card != nullptr ? card->FindChild(path) : nullptr;
    const auto* text = found != nullptr ? found->GetComponent<engine::Text>() : nullptr;
    return text != nullptr ? text->text : std::string();
}

// Serves both mission lists, as it needs only a name member. The first match wins, so a later
// entry with the same name is never found; -1 means no match.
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
    // The card carries no index, so its displayed name is the key: the text must equal the
    // configured name exactly. The position found is then used as the index in CloudVariables, so
    // both must keep the same order.
    const int index = MissionNamed(Configuration::missionsList(), name);
    if (index >= 0) {
        ReportReward("mission_rewarded", name);
        if (CloudVariables::instance != nullptr) CloudVariables::instance->SetMissionAsReceived(index);
    }
    // The cards are refreshed after the mission has been marked, and the save comes last so that
    // it can include the mark.
    if (Missions::instance != nullptr) Missions::instance->UpdateMissions();
    SaveAfterReward();
}

// Follows the same steps as GetReward, but with the streak list and a different text on the card
// as the key.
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
    // Without a User the event is still sent, with an empty user id.
    const std::string userId = User::instance != nullptr ? User::instance->GetUserId() : std::string();
    services_->analytics->LogEvent(event, {{"userid", userId}, {"mission", mission}});
}

void Buttons::SaveAfterReward() {
    if (ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveLoadedProgress();
}

}  // namespace vortello
