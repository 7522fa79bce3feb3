#include "menus/main_menu.h"

#include <chrono>
#include <cmath>

#include "accounts/user.h"
#include "engine/copy_map.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "flight/game_manager.h"
#include "flight/request_flags.h"
#include "menus/buttons.h"
#include "progress/cloud_variables.h"

namespace vortello {

namespace {

// The time left until a boost's end, in days: whole (cut toward zero) and rounded (halves away
// from zero).
struct DaysLeft {
    long long whole;
    long long rounded;
};

DaysLeft DaysUntil(LocalTime end, LocalTime now) {
    const double days = std::chrono::duration<double, std::ratio<86400>>(end - now).count();
    return {static_cast<long long>(std::trunc(days)), static_cast<long long>(std::round(days))};
}

std::string BadgeText(const DaysLeft& left) {
    return left.whole == 0 ? "<1" : std::to_string(left.rounded);
}

}  // namespace

void MainMenu::ListFields(engine::FieldList& fields) {
    fields.Add("mainMenuActive", mainMenuActive);
    fields.Add("highScoreType", highScoreType);
    fields.Add("messageTitle", messageTitle);
    fields.Add("messageText", messageText);
    fields.Add("messageTextFull", messageTextFull);
    fields.Add("messagePanel", messagePanel);
    fields.Add("blockedPanel", blockedPanel);
    fields.Add("saveOptionsEnabled", saveOptionsEnabled);
    fields.Add("subscriptionBadge", subscriptionBadge);
    fields.Add("coinsSubscriptionBadge", coinsSubscriptionBadge);
    fields.Add("gemsSubscriptionBadge", gemsSubscriptionBadge);
}

void MainMenu::RemapReferences(const engine::CopyMap& map) {
    map.Remap(messagePanel);
    map.Remap(blockedPanel);
    map.Remap(rankingText);
    map.Remap(subscriptionBadge);
    map.Remap(coinsSubscriptionBadge);
    map.Remap(gemsSubscriptionBadge);
    map.Remap(subBadgeText);
    map.Remap(coinsBadgeText);
    map.Remap(gemsBadgeText);
    map.Remap(refferalInput);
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

void MainMenu::SetShown(engine::GameObject* badge, bool shown) {
    if (badge != nullptr) badge->SetActive(shown);
}

void MainMenu::ShowHideSubscriptionBadge(bool show) {
    services_->log->Info("App: MainMenu: ShowHideSubscriptionBadge");
    if (show) {
        const DaysLeft left = DaysUntil(CloudVariables::instance->subsriptionEndDate, services_->clock->LocalNow());
        if (subBadgeText != nullptr) subBadgeText->text = BadgeText(left);
        SetShown(subscriptionBadge, true);
    } else {
        SetShown(subscriptionBadge, false);
    }
    if (RequestFlags::instance != nullptr) RequestFlags::instance->subscriptionReady = true;
    services_->log->Info("App: MainMenu: ShowHideSubscriptionBadge: END");
}

void MainMenu::ShowHideCoinsSubscriptionBadge(bool show) {
    services_->log->Info("App: MainMenu: ShowHideCoinsSubscriptionBadge");
    if (show) {
        services_->log->Info("App: MainMenu: ShowHideCoinsSubscriptionBadge: Show badge");
        const DaysLeft left =
            DaysUntil(CloudVariables::instance->coinsSubsriptionEndDate, services_->clock->LocalNow());
        // A boost already past its end is neither shown nor hidden.
        if (left.whole >= 0) {
            if (coinsBadgeText != nullptr) coinsBadgeText->text = BadgeText(left);
            SetShown(coinsSubscriptionBadge, true);
        }
    } else {
        services_->log->Info("App: MainMenu: ShowHideCoinsSubscriptionBadge: Hide badge");
        SetShown(coinsSubscriptionBadge, false);
    }
    if (RequestFlags::instance != nullptr) RequestFlags::instance->coinsSubscriptionReady = true;
    services_->log->Info("App: MainMenu: ShowHideCoinsSubscriptionBadge: END");
}

void MainMenu::ShowHideGemsSubscriptionBadge(bool show) {
    Log& log = *services_->log;
    log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge");
    if (show) {
        log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge: Show badge");
        const DaysLeft left =
            DaysUntil(CloudVariables::instance->gemsSubsriptionEndDate, services_->clock->LocalNow());
        log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge: Show badge 1");
        if (left.whole >= 0) {
            if (gemsBadgeText != nullptr) gemsBadgeText->text = BadgeText(left);
            log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge: Show badge 2");
            log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge: Show badge 3");
            SetShown(gemsSubscriptionBadge, true);
        }
        log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge: Show badge 4");
    } else {
        log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge: Hide badge");
        SetShown(gemsSubscriptionBadge, false);
    }
    if (RequestFlags::instance != nullptr) RequestFlags::instance->gemsSubscriptionReady = true;
    log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge: END");
}

void MainMenu::QuitGame() {
    services_->log->Info("App: Quit!");
    World().DeviceInfo().Quit();
}

}  // namespace vortello
