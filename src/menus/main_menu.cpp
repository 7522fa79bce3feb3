/*
 * Runs the main menu: its background, ranking and name labels, message, reward and bubble panels,
 * boost badges and falling gifts. Awake publishes the object under three shared instances and
 * restores the stored settings; Start then connects the ranking slider, and Update refreshes the
 * labels and decides on gifts in every frame. Most panels work alike: the text is written, the
 * panel is placed if needed, and then it is switched on. DisableEnableSaveOptions adapts the menu
 * to whether the player's record is loaded, working with Buttons to close the user screen and open
 * it again. Unlike the scene references, the services are used without null checks and must be
 * present.
 */
#include "menus/main_menu.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "accounts/user.h"
#include "cloud/firebase_interface.h"
#include "engine/button.h"
#include "engine/field_table.h"
#include "engine/image.h"
#include "engine/inspector.h"
#include "engine/rect_layout.h"
#include "engine/scene.h"
#include "engine/slider.h"
#include "flight/game_manager.h"
#include "flight/gift_spawner.h"
#include "flight/request_flags.h"
#include "menus/buttons.h"
#include "platform/date_text.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

namespace vortello {

// Static, so the value belongs to the class and outlives any single MainMenu object.
bool MainMenu::isTitleShown = false;

namespace {

// The time left until a boost's end, in days: whole (cut toward zero) and rounded (halves away
// from zero).
struct DaysLeft {
    long long whole;
    long long rounded;
};

DaysLeft DaysUntil(LocalTime end, LocalTime now) {
    // The ratio 86400 is the number of seconds in a day, which makes the count fractional days. An
    // end 36 hours ahead gives 1.5, so whole is 1 and rounded is 2.
    const double days = std::chrono::duration<double, std::ratio<86400>>(end - now).count();
    return {static_cast<long long>(std::trunc(days)), static_cast<long long>(std::round(days))};
}

std::string BadgeText(const DaysLeft& left) {
    // The test uses the whole days and the text the rounded ones. With 18 hours left (0.75 days)
    // whole is 0 and the badge reads "<1", although rounding alone would give 1; with 1.75 days
    // left it reads "2".
    return left.whole == 0 ? "<1" : std::to_string(left.rounded);
}

// "dd.MM.yyyy HH:mm": the date text without its seconds.
std::string ValidTill(LocalTime end) {
    // Sixteen characters cover the date (10), the space (1) and hours with minutes (5). A change
    // in the layout of FormatDateText would shift this cut.
    return "\n\nValid till:\n" + FormatDateText(end).substr(0, 16);
}

void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

// Only ever enables; the one place here that disables a button is Start, for the shop.
void SetInteractable(engine::Button* button) {
    if (button != nullptr) button->interactable = true;
}

// The child is looked up on each call, and a missing parent, child or text component makes the
// call do nothing.
void SetChildText(engine::GameObject* parent, const char* path, const std::string& text) {
    if (parent == nullptr) return;
    engine::GameObject* child = parent->FindChild(path);
    auto* label = child != nullptr ? child->GetComponent<engine::Text>() : nullptr;
    if (label != nullptr) label->text = text;
}

}  // namespace

void MainMenu::DeclareFields(engine::FieldTable& fields) {
    fields.Add("isTitleShown", isTitleShown);
    fields.Add("mainMenuActive", mainMenuActive);
    // The two allowed values match the ranking slider, whose position is stored as this number.
    fields.Add("highScoreType", highScoreType, engine::Range(0, 1));
    fields.Add("backgroundSezon", backgroundSezon);
    fields.Add("currentBackgroud", currentBackgroud);
    fields.Add("backgroundsSezon0", backgroundsSezon0);
    fields.Add("backgroundsSezon1", backgroundsSezon1);
    fields.Add("backgroundsSezon2", backgroundsSezon2);
    fields.Add("backgroundsSezon3", backgroundsSezon3);
    fields.Add("backgroundsSezonOther", backgroundsSezonOther);
    fields.Add("backgroundPanel", backgroundPanel);
    fields.Add("inGameRankingSlider", inGameRankingSlider);
    fields.Add("messageTitle", messageTitle);
    fields.Add("messageText", messageText);
    fields.Add("messageTextFull", messageTextFull);
    fields.Add("messagePanel", messagePanel, engine::Required);
    fields.Add("bubblePanel", bubblePanel, engine::Required);
    fields.Add("bubblePanelNoArrow", bubblePanelNoArrow);
    fields.Add("bubbleBigPanel", bubbleBigPanel);
    fields.Add("bubblePanelLeagueInfo", bubblePanelLeagueInfo);
    fields.Add("bubblePanelLeagueInfoPanel", bubblePanelLeagueInfoPanel);
    fields.Add("bubbleText", bubbleText, engine::Required);
    fields.Add("bubbleNoArrowText", bubbleNoArrowText);
    fields.Add("bubbleBigText", bubbleBigText);
    fields.Add("rewardPanel", rewardPanel, engine::Required);
    fields.Add("saveOptionsEnabled", saveOptionsEnabled);
    fields.Add("subscriptionBadge", subscriptionBadge);
    fields.Add("coinsSubscriptionBadge", coinsSubscriptionBadge);
    fields.Add("gemsSubscriptionBadge", gemsSubscriptionBadge);
    fields.Add("subBadgeButton", subBadgeButton);
    fields.Add("coinsBadgeButton", coinsBadgeButton);
    fields.Add("gemsBadgeButton", gemsBadgeButton);
    fields.Add("subBadgeText", subBadgeText);
    fields.Add("coinsBadgeText", coinsBadgeText);
    fields.Add("gemsBadgeText", gemsBadgeText);
    fields.Add("leagueButton", leagueButton);
    fields.Add("shopButton", shopButton);
    fields.Add("playButton", playButton);
    fields.Add("missionsButton", missionsButton);
    fields.Add("optionsButton", optionsButton);
    fields.Add("homeObjDisabled", homeObjDisabled);
    fields.Add("missionObjDisabled", missionObjDisabled);
    fields.Add("leagueObjDisabled", leagueObjDisabled);
    fields.Add("shopObjDisabled", shopObjDisabled);
    fields.Add("userObjDisabled", userObjDisabled);
    fields.Add("optionsObjDisabled", optionsObjDisabled);
    fields.Add("playObjDisabled", playObjDisabled);
    fields.Add("userMenu", userMenu, engine::Required);
    fields.Add("calendarObj", calendarObj);
    fields.Add("calendarText", calendarText);
    fields.Add("inviteFriendsButton", inviteFriendsButton);
    fields.Add("refferalInput", refferalInput);
    fields.Add("leagueCounter", leagueCounter);
    fields.Add("giftObject", giftObject);
    fields.Add("giftCanvas", giftCanvas);
    fields.Add("titleMenu", titleMenu);
    fields.Add("blockedPanel", blockedPanel);
    fields.Add("giftCodeFrame", giftCodeFrame);
    fields.Add("gameWebPage", gameWebPage);
    fields.Add("shopWebPage", shopWebPage);
    fields.Add("funPage", funPage);
    fields.Add("messagePanelTitle", messagePanelTitle, engine::Required);
    fields.Add("messagePanelText", messagePanelText, engine::Required);
    fields.Add("messagePanelTextFull", messagePanelTextFull);
    fields.Add("rankingText", rankingText);
    fields.Add("playerNameText", playerNameText);
}

// Publishes the commands by name. Arguments are checked for their type first, and a call with a
// wrong type does nothing instead of acting on a default.
void MainMenu::ListMethods(engine::MethodList& methods) {
    ListMessageMethods(methods);
    methods.Add("PlayGame", [this] { PlayGame(); });
    methods.Add("HideMessage", [this] { HideMessage(); });
    methods.Add("HideReward", [this] { HideReward(); });
    methods.Add("HideBubble", [this] { HideBubble(); });
    methods.Add("QuitGame", [this] { QuitGame(); });
    methods.AddWithArguments("ShowReward", 2, [this](const engine::FieldArray& args) {
        const auto coins = args[0].AsInteger();
        const auto gems = args[1].AsInteger();
        // Both amounts must be integers, or no panel opens. ShowReward ignores its third argument,
        // so the false has no effect.
        if (coins && gems) ShowReward(static_cast<int>(*coins), static_cast<int>(*gems), false);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("ShowMessage", 2, [this](const engine::FieldArray& args) {
        const std::string* title = args[0].AsString();
        const std::string* text = args[1].AsString();
        if (title && text) ShowMessage(*title, *text);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("DisableEnableSaveOptions", 1, [this](const engine::FieldArray& args) {
        if (const auto enable = args[0].AsBool()) DisableEnableSaveOptions(*enable);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("ShowHideSubscriptionBadge", 1, [this](const engine::FieldArray& args) {
        if (const auto show = args[0].AsBool()) ShowHideSubscriptionBadge(*show);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("ShowHideCoinsSubscriptionBadge", 1, [this](const engine::FieldArray& args) {
        if (const auto show = args[0].AsBool()) ShowHideCoinsSubscriptionBadge(*show);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("ShowHideGemsSubscriptionBadge", 1, [this](const engine::FieldArray& args) {
        if (const auto show = args[0].AsBool()) ShowHideGemsSubscriptionBadge(*show);
        return std::optional<engine::FieldValue>{};
    });
}

// The message panel and the bubbles; a bubble's screen point is given as x and y.
void MainMenu::ListMessageMethods(engine::MethodList& methods) {
    using engine::TextArgument;
    // Reads two neighbouring arguments as x and y. The bounds are checked here, so a list that is
    // too short gives an empty result, just as a value that is not a number does.
    const auto point = [](const engine::FieldArray& args, std::size_t i) -> std::optional<engine::Vector2> {
        const auto x = i < args.size() ? args[i].AsNumber() : std::nullopt;
        const auto y = i + 1 < args.size() ? args[i + 1].AsNumber() : std::nullopt;
        if (!x || !y) return std::nullopt;
        return engine::Vector2{static_cast<float>(*x), static_cast<float>(*y)};
    };
    // Registers a method that takes a single text. The inner function keeps its own copy of the
    // member pointer, because it is called long after this helper is gone; methods is held by
    // reference and used only during registration.
    const auto oneText = [this, &methods](const char* name, void (MainMenu::*show)(const std::string&)) {
        methods.AddWithArguments(name, 1, [this, show](const engine::FieldArray& args) {
            if (const std::string* text = TextArgument(args, 0)) (this->*show)(*text);
            return std::optional<engine::FieldValue>{};
        });
    };
    oneText("ShowMessageFullText", &MainMenu::ShowMessageFullText);
    oneText("ShowBubbleInfo", &MainMenu::ShowBubbleInfo);
    oneText("ShowBubbleBigInfo", &MainMenu::ShowBubbleBigInfo);
    oneText("ShowBubbleInfoNoArrow", &MainMenu::ShowBubbleInfoNoArrow);
    oneText("ShowBubbleBigInfoNoArrow", &MainMenu::ShowBubbleBigInfoNoArrow);
    methods.AddWithArguments("ShowBubble", 3, [this, point](const engine::FieldArray& args) {
        const std::string* text = TextArgument(args, 0);
        // The text is argument 0 and the point takes 1 and 2. A bubble without a valid point is
        // not shown at all.
        if (const auto at = point(args, 1); text != nullptr && at) ShowBubble(*text, *at);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("ShowBubbleLeagueInfo", 4, [this, point](const engine::FieldArray& args) {
        const std::string* text = TextArgument(args, 0);
        const std::string* text2 = TextArgument(args, 1);
        // With two texts in front, the point starts at argument 2, so x is argument 2 and y is
        // argument 3.
        if (const auto at = point(args, 2); text != nullptr && text2 != nullptr && at)
            ShowBubbleLeagueInfo(*text, *text2, *at);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithResult("GetPointerPosition", [this] {
        const engine::Vector2 at = GetPointerPosition();
        // The pair comes back in the same x, y order that the bubble methods take, so a caller can
        // pass it on.
        return engine::FieldValue(engine::FieldArray{at.x, at.y});
    });
    methods.AddWithArguments("DisableEnableLoginOptions", 1, [this](const engine::FieldArray& args) {
        if (const auto enable = engine::BoolArgument(args, 0)) DisableEnableLoginOptions(*enable);
        return std::optional<engine::FieldValue>{};
    });
}

void MainMenu::Awake() {
    services_->log->Info("App: MainMenu: Awake!");
    // The same object is published under three types, so code that needs only notices or menu
    // controls can reach it without knowing MainMenu. OnDestroy has to release the same three.
    engine::SharedInstance<MainMenu>::ClaimInstance(this);
    engine::SharedInstance<Notices>::ClaimInstance(this);
    engine::SharedInstance<MenuControls>::ClaimInstance(this);
    mainMenuActive = true;
    LocalSettings& settings = *services_->settings;
    // Must be read before ChooseBackground, which picks its list of pictures by this number.
    backgroundSezon = settings.GetInt("BackgroundSezon", 0);
    if (settings.HasKey("HighScoreType")) {
        highScoreType = settings.GetInt("HighScoreType");
        // Setting the slider without notifying keeps the restored value from being treated as a
        // choice by the player.
        if (inGameRankingSlider != nullptr)
            inGameRankingSlider->SetValueWithoutNotify(static_cast<float>(highScoreType));
    } else {
        highScoreType = 0;
    }
    ChooseBackground();
}

// Returns a reference to one of the member lists, so no list is copied. Any number outside 0 to 3,
// negative ones included, gets the common set.
const std::vector<std::string>& MainMenu::BackgroundSet() const {
    switch (backgroundSezon) {
        case 0:
            return backgroundsSezon0;
        case 1:
            return backgroundsSezon1;
        case 2:
            return backgroundsSezon2;
        case 3:
            return backgroundsSezon3;
        default:
            return backgroundsSezonOther;
    }
}

// Each start of the app shows the next picture of the set, wrapping at its end.
void MainMenu::ChooseBackground() {
    LocalSettings& settings = *services_->settings;
    const std::vector<std::string>& pictures = BackgroundSet();
    int index = 0;
    if (settings.HasKey("LastBackground")) {
        index = settings.GetInt("LastBackground") + 1;
        // With 4 pictures and 3 stored, 4 is past the end and becomes 0; with 1 stored, picture 2
        // is next. The test also covers a stored index left over from a longer set, and negative
        // values.
        if (index >= static_cast<int>(pictures.size()) || index < 0) index = 0;
    }
    currentBackgroud = index;
    settings.SetInt("LastBackground", index);
    // An empty set still stores index 0, but the panel keeps the sprite it has.
    if (backgroundPanel != nullptr && index < static_cast<int>(pictures.size()))
        backgroundPanel->sprite = pictures[static_cast<std::size_t>(index)];
}

void MainMenu::Start() {
    services_->log->Info("App: MainMenu: Start!");
    const User* user = User::instance;
    services_->analytics->LogEvent("menu_main_menu", {{"userid", user != nullptr ? user->GetUserId() : ""}});
    // Without a signed-in user the shop starts disabled. This is only the starting state:
    // DisableEnableSaveOptions makes the button usable again whichever way it is called.
    if (shopButton != nullptr && (user == nullptr || !user->IsUserAuthenticated()))
        shopButton->interactable = false;
    SetShown(rewardPanel, false);
    if (inGameRankingSlider != nullptr) {
        // Connected only now, after Awake has restored the slider, so the handler hears later
        // changes. It is appended to the list, so running this twice on one slider would store
        // each change twice.
        inGameRankingSlider->onValueChanged.push_back([this](float value) {
            // The slider gives a float and the cast cuts off its fraction, so 1.0 is stored as 1.
            highScoreType = static_cast<int>(value);
            services_->settings->SetInt("HighScoreType", highScoreType);
        });
    }
    // Once per run: when the device store cannot keep progress, the player must know before playing.
    if (const auto problem = services_->settings->PersistenceProblem()) {
        services_->log->Error("App: MainMenu: progress is not being kept: " + *problem);
        ShowMessage("Progress not kept", "Your progress cannot be kept on this device (" + *problem +
                                             "). You can play on, but nothing will be saved.");
    }
}

void MainMenu::Update() {
    ShowRankingPlace();
    ShowPlayerName();
    // GiftMayFall has to come first: it confirms that CloudVariables exists, which CheckSpawnGift
    // uses without a check of its own.
    if (GiftMayFall()) CheckSpawnGift();
}

// Rewritten only when the place, the best or the sign-in changes: this runs in every frame.
void MainMenu::ShowRankingPlace() {
    const User* user = User::instance;
    if (rankingText == nullptr || user == nullptr) return;
    // Gathers everything the label depends on into one comparable value. A new input to the text
    // must be added here as well, or its changes would not reach the screen.
    const RankingShown now{user->userPosition, user->userHighScore, user->IsUserAuthenticated()};
    // The remembered value starts out empty, so the first pass with a user always writes the text.
    if (rankingShown_ && *rankingShown_ == now) return;
    rankingShown_ = now;
    // Place 3 with a best of 120 reads "#3" above "Best 120". A place of 0 or less means unranked,
    // and the text then depends on whether the player is signed in.
    if (now.position > 0) {
        rankingText->text = "#" + std::to_string(now.position) + "\nBest " + std::to_string(now.best);
    } else {
        rankingText->text = now.signedIn ? "No place yet" : "Sign in to\nbe ranked";
    }
}

void MainMenu::ShowPlayerName() {
    const User* user = User::instance;
    if (playerNameText == nullptr || user == nullptr) return;
    // Signed out counts as an empty name, so signing out changes the compared value and clears the
    // label.
    const std::string name = user->IsUserAuthenticated() ? user->GetUserName() : "";
    if (nameShown_ && *nameShown_ == name) return;
    nameShown_ = name;
    playerNameText->text = name.empty() ? "" : "Pilot: " + name;
}

// Gifts wait until the cloud is initialised, the game data is loaded and no load or save is
// running. The gift date lives in the progress, so it is not read or changed in the middle of a
// transfer.
bool MainMenu::GiftMayFall() const {
    const FirebaseInterface* cloud = FirebaseInterface::instance;
    const CloudGameVariables* variables = CloudGameVariables::instance;
    const User* user = User::instance;
    return cloud != nullptr && cloud->isInitialized && variables != nullptr && variables->isGameDataLoaded &&
           user != nullptr && !user->isCloudDataLoadSaveInProgress && !user->isGameDataLoadInProgress &&
           CloudVariables::instance != nullptr;
}

void MainMenu::CheckSpawnGift() {
    // Relies on GiftMayFall having returned true in the same frame.
    CloudVariables& progress = *CloudVariables::instance;
    const LocalTime now = services_->clock->LocalNow();
    const float minutes = progress.getSessionLenght();
    // Whole seconds, with any fraction cut off: 90.9 seconds since the last gift counts as 90.
    const auto since = std::chrono::duration_cast<std::chrono::seconds>(now - progress.giftSpawnDate).count();
    // The check runs every frame; its lines are written once a minute of the session, not 60 times a second.
    if (static_cast<int>(minutes) != giftCheckMinuteLogged_) {
        // Remembers the minute just logged, so session lengths of 2.1 and 2.9 both fall in minute
        // 2 and give one pair of lines between them.
        giftCheckMinuteLogged_ = static_cast<int>(minutes);
        services_->log->Info("App: MainMenu: Check spawn gift: Last gift:" +
                             FormatDateText(progress.giftSpawnDate));
        services_->log->Info("App: MainMenu: Check spawn gift: " + std::to_string(minutes) + " " +
                             std::to_string(since));
    }
    // The limits differ at their edges: a session of exactly GIFT_FIRST_MINUTES still waits, while
    // exactly GIFT_INTERVAL_SECONDS since the last gift is enough. During a flight mainMenuActive
    // is false and no gift falls.
    if (minutes <= GIFT_FIRST_MINUTES || since < GIFT_INTERVAL_SECONDS || !mainMenuActive) return;
    services_->log->Info("App: MainMenu: Spawn gift!");
    // The date is set before the spawner is looked up. When there is no spawner, the next attempt
    // therefore waits for the full interval instead of coming again in the next frame.
    progress.giftSpawnDate = now;
    auto* spawner = giftCanvas != nullptr ? giftCanvas->GetComponent<GiftSpawner>() : nullptr;
    if (spawner == nullptr) return;
    // A gift object set on the menu replaces the spawner's prefab; without one the spawner keeps
    // its own.
    if (giftObject != nullptr) spawner->giftPrefab = giftObject;
    spawner->SpawnGift();
}

void MainMenu::OnDestroy() {
    engine::SharedInstance<MainMenu>::ReleaseInstance(this);
    engine::SharedInstance<Notices>::ReleaseInstance(this);
    engine::SharedInstance<MenuControls>::ReleaseInstance(this);
}

// Clearing the flag first stops gifts for the length of the flight; Buttons::QuitGame sets it
// again. The game is initialised before Buttons passes the restart to GameManager.
void MainMenu::PlayGame() {
    mainMenuActive = false;
    if (GameManager::instance != nullptr) GameManager::instance->InitializeGame();
    if (Buttons::instance != nullptr) Buttons::instance->RestartGame();
}

// Leaves the app itself, whereas Buttons::QuitGame only goes back from a flight to this menu.
void MainMenu::QuitGame() {
    services_->log->Info("App: Quit!");
    World().DeviceInfo().Quit();
}

void MainMenu::ShowMessage(const std::string& title, const std::string& text) {
    messageTitle = title;
    messageText = text;
    // The panel has either a title with text or one full text. Emptying the unused part keeps an
    // earlier message from showing alongside the new one.
    messageTextFull = "";
    ShowMessagePanel();
}

void MainMenu::ShowMessageFullText(const std::string& message) {
    // The reverse of ShowMessage: title and short text are emptied, so that only the full text
    // remains.
    messageTitle = "";
    messageText = "";
    messageTextFull = message;
    ShowMessagePanel();
}

// Copies the three stored strings to their labels and opens the panel last, so it never appears
// with the previous message. There is no queue: a new message replaces the one on show.
void MainMenu::ShowMessagePanel() {
    if (messagePanelTitle != nullptr) messagePanelTitle->text = messageTitle;
    if (messagePanelText != nullptr) messagePanelText->text = messageText;
    if (messagePanelTextFull != nullptr) messagePanelTextFull->text = messageTextFull;
    SetShown(messagePanel, true);
}

void MainMenu::HideMessage() {
    SetShown(messagePanel, false);
}

void MainMenu::ShowReward(int coins, int gems, bool) {
    // All four parts are hidden first, because the panel is reused and would otherwise still show
    // parts of an earlier reward.
    for (const char* child : {"CoinsLeft", "GemsRight", "CoinsCenter", "GemsCenter"})
        SetShown(rewardPanel != nullptr ? rewardPanel->FindChild(child) : nullptr, false);
    // Fills in the amount before the part becomes visible. A missing panel or part is passed on as
    // null and skipped.
    const auto show = [this](const char* child, int amount) {
        engine::GameObject* part = rewardPanel != nullptr ? rewardPanel->FindChild(child) : nullptr;
        SetChildText(part, "Text", std::to_string(amount));
        SetShown(part, true);
    };
    // Two amounts stand side by side, while a single one takes the centre. For 50 coins and 0 gems
    // only CoinsCenter shows, with "50"; if neither is above zero, the panel opens with none of
    // the four parts.
    if (coins > 0 && gems > 0) {
        show("CoinsLeft", coins);
        show("GemsRight", gems);
    } else if (coins > 0) {
        show("CoinsCenter", coins);
    } else if (gems > 0) {
        show("GemsCenter", gems);
    }
    services_->log->Info("App: MainMenu: ShowReward: " + std::to_string(coins) + " " + std::to_string(gems));
    SetShown(rewardPanel, true);
}

void MainMenu::HideReward() {
    SetShown(rewardPanel, false);
}

engine::Vector2 MainMenu::GetPointerPosition() const {
    // Touch and mouse both move the engine's one pointer.
    return World().Pointer().PointerPosition();
}

// Bubbles follow the finger only vertically, so the height is all they need of the pointer.
float MainMenu::FingerHeight() const {
    return GetPointerPosition().y;
}

// Bubbles are screen elements: the height is the screen point's, in the canvas's pixels.
void MainMenu::MoveToHeight(engine::GameObject* panel, float screenY) const {
    auto* layout = panel != nullptr ? panel->GetComponent<engine::RectLayout>() : nullptr;
    if (layout == nullptr) return;
    // Half the screen height serves as the centre when no ancestor has a layout.
    float parentCentreY = static_cast<float>(World().ScreenInfo().height) * 0.5f;
    // The nearest ancestor with a layout decides; objects without one are passed over on the way
    // up.
    for (const engine::GameObject* up = panel->Parent(); up != nullptr; up = up->Parent()) {
        if (const auto* parent = up->GetComponent<engine::RectLayout>()) {
            const engine::Rect rect = parent->ScreenRect();
            parentCentreY = rect.y + rect.height * 0.5f;
            break;
        }
    }
    // Turns a screen height into an offset from the parent's centre. With the centre at 960 and a
    // point at 1200 the panel goes to y 240. The x of 0 replaces any sideways offset the panel
    // had.
    layout->anchoredPosition = {0.0f, screenY - parentCentreY};
}

void MainMenu::ShowBubble(const std::string& message, engine::Vector2 position) {
    if (bubbleText != nullptr) bubbleText->text = message;
    // Only the height of the point is used. The panel is moved before it is switched on, so it
    // does not appear at its old place first.
    MoveToHeight(bubblePanel, position.y);
    SetShown(bubblePanel, true);
}

void MainMenu::ShowBubbleLeagueInfo(const std::string& message, const std::string& message2,
                                    engine::Vector2 position) {
    // The texts belong to the inner panel, while the outer object is the one moved and shown.
    SetChildText(bubblePanelLeagueInfoPanel, "Text", message);
    SetChildText(bubblePanelLeagueInfoPanel, "Text2", message2);
    // One world unit below the point.
    const float unit =
        static_cast<float>(World().ScreenInfo().height) / (2.0f * World().MainCamera().orthographicSize);
    // The visible height is twice the orthographic size in world units. At 1920 pixels and a size
    // of 5, one unit is 1920 / 10 = 192 pixels, so a point at 1000 puts the bubble at 808.
    MoveToHeight(bubblePanelLeagueInfo, position.y - unit);
    SetShown(bubblePanelLeagueInfo, true);
}

void MainMenu::ShowBubbleInfo(const std::string& message) {
    // The x is given as 0 because ShowBubble does not use it.
    ShowBubble(message, {0.0f, FingerHeight()});
}

void MainMenu::ShowBubbleBigInfo(const std::string& message) {
    if (bubbleBigText != nullptr) bubbleBigText->text = message;
    MoveToHeight(bubbleBigPanel, FingerHeight());
    // The corner is switched on explicitly, since ShowBubbleBigInfoNoArrow hides it on this same
    // panel.
    SetShown(bubbleBigPanel != nullptr ? bubbleBigPanel->FindChild("CornerUpPanel") : nullptr, true);
    SetShown(bubbleBigPanel, true);
}

// Uses a panel and label of its own, so unlike the big bubble it has no corner to switch.
void MainMenu::ShowBubbleInfoNoArrow(const std::string& message) {
    if (bubbleNoArrowText != nullptr) bubbleNoArrowText->text = message;
    MoveToHeight(bubblePanelNoArrow, FingerHeight());
    SetShown(bubblePanelNoArrow, true);
}

// Shares its panel and label with ShowBubbleBigInfo, but hides the corner and does not move the
// panel, which stays at the height it last had.
void MainMenu::ShowBubbleBigInfoNoArrow(const std::string& message) {
    if (bubbleBigText != nullptr) bubbleBigText->text = message;
    SetShown(bubbleBigPanel != nullptr ? bubbleBigPanel->FindChild("CornerUpPanel") : nullptr, false);
    SetShown(bubbleBigPanel, true);
}

void MainMenu::HideBubble() {
    SetShown(bubblePanel, false);
}

// The badge's button explains the boost as it stood when the badge was last shown.
void MainMenu::BindBadgeInfo(engine::Button* button, const std::string& info) {
    if (button == nullptr) return;
    // Old handlers go first; otherwise every refresh of the badge would add one more, and a press
    // would run them all. This clears every handler in onClick, so anything else bound to the
    // button there is lost as well.
    button->onClick.clear();
    // The text is captured by value, as the caller's string is a temporary that is gone by the
    // time of the press.
    button->AddPressAction([this, info] { ShowBubbleBigInfoNoArrow(info); });
}

void MainMenu::ShowHideSubscriptionBadge(bool show) {
    services_->log->Info("App: MainMenu: ShowHideSubscriptionBadge");
    if (show) {
        // CloudVariables must exist when a badge is to be shown; hiding does not need it.
        const LocalTime end = CloudVariables::instance->subsriptionEndDate;
        const DaysLeft left = DaysUntil(end, services_->clock->LocalNow());
        if (subBadgeText != nullptr) subBadgeText->text = BadgeText(left);
        BindBadgeInfo(subBadgeButton, std::string(Configuration::subscriptionDescription) + ValidTill(end));
        SetShown(subscriptionBadge, true);
    } else {
        SetShown(subscriptionBadge, false);
    }
    // Set whether the badge was shown or hidden: the flag says that this badge has been dealt
    // with, not that a boost is active.
    if (RequestFlags::instance != nullptr) RequestFlags::instance->subscriptionReady = true;
    services_->log->Info("App: MainMenu: ShowHideSubscriptionBadge: END");
}

// Works like ShowHideSubscriptionBadge, but the boost has a multiplier, which is added to the
// explanation.
void MainMenu::ShowHideCoinsSubscriptionBadge(bool show) {
    services_->log->Info("App: MainMenu: ShowHideCoinsSubscriptionBadge");
    if (show) {
        services_->log->Info("App: MainMenu: ShowHideCoinsSubscriptionBadge: Show badge");
        const CloudVariables& progress = *CloudVariables::instance;
        const DaysLeft left = DaysUntil(progress.coinsSubsriptionEndDate, services_->clock->LocalNow());
        // A boost already past its end is neither shown nor hidden.
        if (left.whole >= 0) {
            if (coinsBadgeText != nullptr) coinsBadgeText->text = BadgeText(left);
            // A multiplier of 2 gives the description, then " x2", then the end date on lines of
            // its own.
            BindBadgeInfo(coinsBadgeButton, std::string(Configuration::coinsSubsritpionDescription) + " x" +
                                                std::to_string(progress.coinsMultiplier) +
                                                ValidTill(progress.coinsSubsriptionEndDate));
            SetShown(coinsSubscriptionBadge, true);
        }
    } else {
        services_->log->Info("App: MainMenu: ShowHideCoinsSubscriptionBadge: Hide badge");
        SetShown(coinsSubscriptionBadge, false);
    }
    if (RequestFlags::instance != nullptr) RequestFlags::instance->coinsSubscriptionReady = true;
    services_->log->Info("App: MainMenu: ShowHideCoinsSubscriptionBadge: END");
}

// The gem counterpart of ShowHideCoinsSubscriptionBadge, with its own end date, multiplier, badge
// and ready flag.
void MainMenu::ShowHideGemsSubscriptionBadge(bool show) {
    Log& log = *services_->log;
    log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge");
    if (show) {
        log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge: Show badge");
        const CloudVariables& progress = *CloudVariables::instance;
        const DaysLeft left = DaysUntil(progress.gemsSubsriptionEndDate, services_->clock->LocalNow());
        log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge: Show badge 1");
        if (left.whole >= 0) {
            if (gemsBadgeText != nullptr) gemsBadgeText->text = BadgeText(left);
            log.Info("App: MainMenu: ShowHideGemsSubscriptionBadge: Show badge 2");
            BindBadgeInfo(gemsBadgeButton, std::string(Configuration::gemsSubsritpionDescription) + " x" +
                                               std::to_string(progress.gemsMultiplier) +
                                               ValidTill(progress.gemsSubsriptionEndDate));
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

// Both ways the main buttons stay usable; without a loaded record only the user entry is covered
// and the options that need the record go.
void MainMenu::CloseUserMenu() {
    // Does nothing unless the user screen is open, so a player on another screen is not sent home.
    if (userMenu == nullptr || !userMenu->ActiveSelf()) return;
    // Closed directly as well, so the screen goes away even when there is no Buttons to switch to
    // home.
    userMenu->SetActive(false);
    // The user screen was the one on show: home takes its place, so the bar shows where the player is.
    if (Buttons::instance != nullptr) Buttons::instance->activateMenu("home");
}

void MainMenu::ShowBlockedPanel() {
    SetShown(blockedPanel, true);
}

// Hides the input for now only. The next DisableEnableSaveOptions(true) decides again from
// refferalClosed and refferedBy in the progress.
void MainMenu::HideRefferalInput() {
    SetShown(refferalInput, false);
}

// Called with false when the player's record cannot be used and with true once it can. The main
// buttons and their overlays are handled alike in both cases; after that the false case withdraws
// the extras and returns, and the rest runs only for true.
void MainMenu::DisableEnableSaveOptions(bool enable) {
    saveOptionsEnabled = enable;
    for (engine::Button* button : {shopButton, leagueButton, playButton, missionsButton, optionsButton})
        SetInteractable(button);
    // Its forms need the record. A save of the user screen's forms reloads the record, which closes
    // them for the few frames of the load; the player is brought back to them when it is in.
    if (!enable) {
        // Has to be read before CloseUserMenu, which switches off the very state it records.
        reopenUserMenu_ = userMenu != nullptr && userMenu->ActiveSelf();
        CloseUserMenu();
    }
    // userObjDisabled is left out on purpose: it is the one overlay that depends on enable, and it
    // is set separately below.
    for (engine::GameObject* overlay : {homeObjDisabled, missionObjDisabled, leagueObjDisabled,
                                        shopObjDisabled, optionsObjDisabled, playObjDisabled})
        SetShown(overlay, false);
    if (!enable) {
        SetShown(userObjDisabled, true);
        SetShown(calendarObj, false);
        SetShown(inviteFriendsButton, false);
        SetShown(leagueCounter, false);
        return;
    }
    // The shop is checked only once its loading has been flagged and the progress exists.
    if (RequestFlags::instance != nullptr && RequestFlags::instance->shopLoaded &&
        CloudVariables::instance != nullptr)
        CloudVariables::instance->CheckShop();
    SetShown(userObjDisabled, false);
    const CloudVariables* progress = CloudVariables::instance;
    // The streak count is written before the calendar is shown; without progress the calendar
    // keeps its earlier text.
    if (calendarText != nullptr && progress != nullptr)
        calendarText->text = std::to_string(progress->streakDays);
    SetShown(calendarObj, true);
    SetShown(inviteFriendsButton, true);
    // Offered until the player declines it or names a friend; a record loaded later may say so.
    SetShown(refferalInput, progress != nullptr && progress->refferalClosed == 0 && progress->refferedBy.empty());
    const CloudGameVariables* variables = CloudGameVariables::instance;
    // Shown only for a season number above 0. With 0 the counter is left as it is, not hidden.
    if (variables != nullptr && variables->currentSezon > 0) SetShown(leagueCounter, true);
    // Comes last, so the overlay, calendar and referral input are already up to date when the user
    // screen opens.
    ReopenUserMenu();
}

// Only when the player is still on the home screen the closing left them on.
void MainMenu::ReopenUserMenu() {
    // Takes the wish and clears it in one step. It is used up even when the screen is not
    // reopened, so a later load cannot pull the player there unexpectedly.
    const bool wanted = std::exchange(reopenUserMenu_, false);
    const Buttons* buttons = Buttons::instance;
    // ActiveInHierarchy also requires every parent to be active, so a home screen inside a hidden
    // menu does not count as being on show.
    if (!wanted || buttons == nullptr || buttons->homeMenu == nullptr || !buttons->homeMenu->ActiveInHierarchy())
        return;
    // Goes through activateMenu rather than showing the screen directly, so home closes and the
    // navigation buttons change with it.
    Buttons::instance->activateMenu("user");
}

}  // namespace vortello
