#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/text.h"
#include "engine/shared_instance.h"
#include "platform/services.h"

namespace vortello {

// The main menu screen. Minimal for now: the ranking type, the on-screen flag, the play path and
// the message entry points that a flight's quit uses.
class MainMenu : public engine::ComponentOf<MainMenu>, public engine::SharedInstance<MainMenu> {
public:
    explicit MainMenu(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "MainMenu"; }
    void ListFields(engine::FieldList& fields) override;
    void RemapReferences(const engine::CopyMap& map) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;


    void PlayGame();
    void DisableEnableSaveOptions(bool enable) { saveOptionsEnabled = enable; }
    void DisableEnableLoginOptions(bool enable) { DisableEnableSaveOptions(enable); }
    // Coins and gems (and premium days) just credited, shown to the player on the message panel.
    void ShowReward(int coins, int gems, int premiumDays);
    // Shows the message panel with a title and a text; its close control hides it.
    void ShowMessage(const std::string& title, const std::string& text);
    // The message panel with one full text and no title.
    void ShowMessageFullText(const std::string& message);
    void HideMessage();
    // Ends the application.
    void QuitGame();
    // Answers of the boost checks and grants: the badge with the days left, or none. Each answer
    // also tells the dispatcher that its check has been answered.
    void ShowHideSubscriptionBadge(bool show);
    void ShowHideCoinsSubscriptionBadge(bool show);
    void ShowHideGemsSubscriptionBadge(bool show);

    bool mainMenuActive = false;
    int highScoreType = 0;
    bool saveOptionsEnabled = true;
    std::string messageTitle;
    std::string messageText;
    std::string messageTextFull;

    // The message panel, set by the designer.
    engine::GameObject* messagePanel = nullptr;
    engine::Text* messagePanelTitle = nullptr;
    engine::Text* messagePanelText = nullptr;
    // Shown while the player's record is blocked.
    engine::GameObject* blockedPanel = nullptr;
    // The player's place and best in the world ranking, on the ranking panel.
    engine::Text* rankingText = nullptr;
    // The three boost badges, each with the days left in its text.
    engine::GameObject* subscriptionBadge = nullptr;
    engine::GameObject* coinsSubscriptionBadge = nullptr;
    engine::GameObject* gemsSubscriptionBadge = nullptr;
    engine::Text* subBadgeText = nullptr;
    engine::Text* coinsBadgeText = nullptr;
    engine::Text* gemsBadgeText = nullptr;
    // The referral-code entry, offered while the player has neither used nor declined it.
    engine::GameObject* refferalInput = nullptr;

private:
    struct RankingShown {
        std::int64_t position;
        std::int64_t best;
        bool signedIn;
        bool operator==(const RankingShown&) const = default;
    };

    void ShowMessagePanel();
    void SetShown(engine::GameObject* badge, bool shown);

    Services* services_ = nullptr;
    std::optional<RankingShown> rankingShown_;
};

}  // namespace vortello
