#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/shared_instance.h"
#include "engine/text.h"
#include "platform/services.h"
#include "progress/menu_controls.h"
#include "progress/notices.h"

namespace vortello {

namespace engine {
class Button;
class Image;
class Slider;
}  // namespace engine

// The main menu screen: its background picture, the ranking-type choice, the ways every other part
// talks to the player (message panel, bubbles, reward panel, boost badges), the save-dependent
// options, the play and quit commands and the hourly gift.
class MainMenu : public engine::ComponentOf<MainMenu>,
                 public engine::SharedInstance<MainMenu>,
                 public Notices,
                 public MenuControls {
public:
    using engine::SharedInstance<MainMenu>::instance;

    static constexpr int GIFT_INTERVAL_SECONDS = 3600;
    static constexpr float GIFT_FIRST_MINUTES = 1.0f;

    explicit MainMenu(Services* services) : services_(services) {}

    std::string_view TypeName() const override { return "MainMenu"; }
    void DeclareFields(engine::FieldTable& fields) override;
    void ListMethods(engine::MethodList& methods) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void PlayGame();
    // Ends the application.
    void QuitGame() override;
    // Hides the user menu; when it was the screen on show, the menu goes home.
    void CloseUserMenu() override;
    void DisableEnableSaveOptions(bool enable) override;
    void ShowBlockedPanel() override;
    void HideRefferalInput() override;
    int HighScoreType() const override { return highScoreType; }
    // Coins and gems just credited, on the reward panel. Every caller shows it at once; `async` is
    // kept for their calls.
    void ShowReward(int coins, int gems, bool async) override;
    void HideReward();
    // Shows the message panel with a title and a text; a new message replaces the one on screen.
    void ShowMessage(const std::string& title, const std::string& text) override;
    // The message panel with one full text and no title.
    void ShowMessageFullText(const std::string& message) override;
    void HideMessage() override;
    // Bubbles: at the height of a screen point, or of the finger.
    void ShowBubble(const std::string& message, engine::Vector2 position) override;
    void ShowBubbleLeagueInfo(const std::string& message, const std::string& message2,
                              engine::Vector2 position) override;
    void ShowBubbleInfo(const std::string& message);
    void ShowBubbleBigInfo(const std::string& message);
    void ShowBubbleInfoNoArrow(const std::string& message);
    void ShowBubbleBigInfoNoArrow(const std::string& message);
    void HideBubble();
    // Screen position of the finger or the mouse.
    engine::Vector2 GetPointerPosition() const override;
    // Answers of the boost checks and grants: the badge with the days left, or none. Each answer
    // also tells the dispatcher that its check has been answered.
    void ShowHideSubscriptionBadge(bool show) override;
    void ShowHideCoinsSubscriptionBadge(bool show) override;
    void ShowHideGemsSubscriptionBadge(bool show) override;

    static bool isTitleShown;
    bool mainMenuActive = false;
    int highScoreType = 0;
    int backgroundSezon = 0;
    int currentBackgroud = 0;
    // What the last DisableEnableSaveOptions asked for.
    bool saveOptionsEnabled = true;
    // What the message panel shows.
    std::string messageTitle;
    std::string messageText;
    std::string messageTextFull;

    // The five background sets (picture names) and where the chosen picture shows.
    std::vector<std::string> backgroundsSezon0;
    std::vector<std::string> backgroundsSezon1;
    std::vector<std::string> backgroundsSezon2;
    std::vector<std::string> backgroundsSezon3;
    std::vector<std::string> backgroundsSezonOther;
    engine::Image* backgroundPanel = nullptr;
    engine::Slider* inGameRankingSlider = nullptr;

    // The message panel: its title and text, or one full text.
    engine::GameObject* messagePanel = nullptr;
    engine::Text* messagePanelTitle = nullptr;
    engine::Text* messagePanelText = nullptr;
    engine::Text* messagePanelTextFull = nullptr;

    engine::GameObject* bubblePanel = nullptr;
    engine::Text* bubbleText = nullptr;
    engine::GameObject* bubblePanelNoArrow = nullptr;
    engine::Text* bubbleNoArrowText = nullptr;
    engine::GameObject* bubbleBigPanel = nullptr;  // with its arrow, the child "CornerUpPanel"
    engine::Text* bubbleBigText = nullptr;
    engine::GameObject* bubblePanelLeagueInfo = nullptr;
    engine::GameObject* bubblePanelLeagueInfoPanel = nullptr;  // the children "Text" and "Text2"

    // Children "CoinsLeft", "GemsRight", "CoinsCenter" and "GemsCenter", each with a "Text".
    engine::GameObject* rewardPanel = nullptr;

    // The three boost badges, each with the days left in its text and a button that explains it.
    engine::GameObject* subscriptionBadge = nullptr;
    engine::GameObject* coinsSubscriptionBadge = nullptr;
    engine::GameObject* gemsSubscriptionBadge = nullptr;
    engine::Button* subBadgeButton = nullptr;
    engine::Button* coinsBadgeButton = nullptr;
    engine::Button* gemsBadgeButton = nullptr;
    engine::Text* subBadgeText = nullptr;
    engine::Text* coinsBadgeText = nullptr;
    engine::Text* gemsBadgeText = nullptr;
    engine::Button* leagueButton = nullptr;
    engine::Button* shopButton = nullptr;
    engine::Button* playButton = nullptr;
    engine::Button* missionsButton = nullptr;
    engine::Button* optionsButton = nullptr;
    // Covers that make a menu entry look unavailable.
    engine::GameObject* homeObjDisabled = nullptr;
    engine::GameObject* missionObjDisabled = nullptr;
    engine::GameObject* leagueObjDisabled = nullptr;
    engine::GameObject* shopObjDisabled = nullptr;
    engine::GameObject* userObjDisabled = nullptr;
    engine::GameObject* optionsObjDisabled = nullptr;
    engine::GameObject* playObjDisabled = nullptr;
    engine::GameObject* userMenu = nullptr;

    engine::GameObject* calendarObj = nullptr;
    engine::Text* calendarText = nullptr;
    engine::GameObject* inviteFriendsButton = nullptr;
    engine::GameObject* refferalInput = nullptr;
    engine::GameObject* leagueCounter = nullptr;

    // The gift template and the canvas its copies fall in.
    engine::GameObject* giftObject = nullptr;
    engine::GameObject* giftCanvas = nullptr;

    engine::GameObject* titleMenu = nullptr;
    engine::GameObject* blockedPanel = nullptr;
    engine::GameObject* giftCodeFrame = nullptr;
    engine::GameObject* gameWebPage = nullptr;
    engine::GameObject* shopWebPage = nullptr;
    engine::GameObject* funPage = nullptr;

    // The player's place and best in the world ranking, on the ranking panel.
    engine::Text* rankingText = nullptr;
    // Who is playing, once signed in.
    engine::Text* playerNameText = nullptr;

private:
    void ListMessageMethods(engine::MethodList& methods);
    struct RankingShown {
        std::int64_t position;
        std::int64_t best;
        bool signedIn;
        bool operator==(const RankingShown&) const = default;
    };

    const std::vector<std::string>& BackgroundSet() const;
    void ChooseBackground();
    void ShowRankingPlace();
    void ShowPlayerName();
    bool GiftMayFall() const;
    void CheckSpawnGift();
    void ShowMessagePanel();
    void ReopenUserMenu();
    void MoveToHeight(engine::GameObject* panel, float screenY) const;
    float FingerHeight() const;
    void BindBadgeInfo(engine::Button* button, const std::string& info);

    Services* services_ = nullptr;
    std::optional<RankingShown> rankingShown_;
    std::optional<std::string> nameShown_;
    int giftCheckMinuteLogged_ = -1;
    // The user screen was closed by a reload of the record and comes back with it.
    bool reopenUserMenu_ = false;
};

}  // namespace vortello
