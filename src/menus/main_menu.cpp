#include "menus/main_menu.h"

#include "accounts/user.h"
#include "engine/copy_map.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "flight/game_manager.h"
#include "menus/buttons.h"

namespace vortello {

void MainMenu::ListFields(engine::FieldList& fields) {
    fields.Add("mainMenuActive", mainMenuActive);
    fields.Add("highScoreType", highScoreType);
    fields.Add("messageTitle", messageTitle);
    fields.Add("messageText", messageText);
    fields.Add("messageTextFull", messageTextFull);
    fields.Add("messagePanel", messagePanel);
    fields.Add("blockedPanel", blockedPanel);
    fields.Add("saveOptionsEnabled", saveOptionsEnabled);
}

void MainMenu::RemapReferences(const engine::CopyMap& map) {
    map.Remap(messagePanel);
    map.Remap(blockedPanel);
    map.Remap(rankingText);
}

void MainMenu::ListMethods(engine::MethodList& methods) {
    methods.Add("PlayGame", [this] { PlayGame(); });
    methods.Add("HideMessage", [this] { HideMessage(); });
    methods.Add("QuitGame", [this] { QuitGame(); });
}

void MainMenu::Awake() {
    ClaimInstance(this);
    mainMenuActive = true;
}

void MainMenu::Start() {
    // Once per run: when the device store cannot keep progress, the player must know before playing.
    if (const auto problem = services_->settings->PersistenceProblem()) {
        services_->log->Error("App: MainMenu: progress is not being kept: " + *problem);
        ShowMessage("Progress not kept",
                    "Your progress cannot be kept on this device (" + *problem + "). You can play on, but nothing will be saved.");
    }
}

// Rewritten only when the place, the best or the sign-in changes: this runs in every frame.
void MainMenu::Update() {
    const User* user = User::instance;
    if (rankingText == nullptr || user == nullptr) return;
    const RankingShown now{user->userPosition, user->userHighScore, user->IsUserAuthenticated()};
    if (rankingShown_ && *rankingShown_ == now) return;
    rankingShown_ = now;
    if (now.position > 0) {
        rankingText->text = "#" + std::to_string(now.position) + "\nBest " + std::to_string(now.best);
    } else {
        rankingText->text = now.signedIn ? "No place yet" : "Sign in to\nbe ranked";
    }
}

void MainMenu::OnDestroy() {
    ReleaseInstance(this);
}

void MainMenu::PlayGame() {
    mainMenuActive = false;
    if (GameManager::instance != nullptr) GameManager::instance->InitializeGame();
    if (Buttons::instance != nullptr) Buttons::instance->RestartGame();
}

void MainMenu::ShowMessage(const std::string& title, const std::string& text) {
    messageTitle = title;
    messageText = text;
    messageTextFull = "";
    ShowMessagePanel();
}

void MainMenu::ShowMessageFullText(const std::string& message) {
    messageTitle = "";
    messageText = "";
    messageTextFull = message;
    ShowMessagePanel();
}

// The panel has one text line under its title; a full text takes its place.
void MainMenu::ShowMessagePanel() {
    if (messagePanelTitle != nullptr) messagePanelTitle->text = messageTitle;
    if (messagePanelText != nullptr) messagePanelText->text = messageTextFull.empty() ? messageText : messageTextFull;
    if (messagePanel != nullptr) messagePanel->SetActive(true);
}

void MainMenu::ShowReward(int coins, int gems, int premiumDays) {
    std::string text;
    const auto add = [&text](int amount, const char* what) {
        if (amount <= 0) return;
        if (!text.empty()) text += ", ";
        text += "+" + std::to_string(amount) + " " + what;
    };
    add(coins, "coins");
    add(gems, "gems");
    add(premiumDays, "premium days");
    if (text.empty()) return;
    services_->log->Info("App: MainMenu: Show reward: " + text);
    ShowMessage("Reward!", text);
}

void MainMenu::HideMessage() {
    if (messagePanel != nullptr) messagePanel->SetActive(false);
}

void MainMenu::QuitGame() {
    services_->log->Info("App: Quit!");
    World().DeviceInfo().Quit();
}

}  // namespace vortello
