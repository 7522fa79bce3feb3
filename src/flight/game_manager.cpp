/*
 * Runs one flight's screen from waking to crash to retry: it picks the craft and backdrop, resets
 * the flight objects, shows the final menu and decides how the player may continue. Awake selects
 * from the saved progress and Start prepares the icons and offers. EndGame then reports the result
 * and opens the final menu in its waiting form, and a later ShowFinalMenu call with false settles
 * the buttons. ContinueGame and RestartGame lead out of that menu. The paths share continueCliced,
 * whose two low bits say which continues are on offer, and the coin and gem counters of the
 * current flight. Other components are reached through shared instances that may be null, so calls
 * on them are guarded.
 */
#include "flight/continue_offers.h"
#include "flight/game_manager.h"

#include <charconv>

#include "accounts/user.h"
#include "cloud/firebase_interface.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "flight/background.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/pause.h"
#include "flight/player.h"
#include "flight/score_counter.h"
#include "flight/special_power.h"
#include "flight/wall_manager.h"
#include "progress/checked_math.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/menu_controls.h"
#include "progress/missions.h"
#include "progress/progress_saves.h"
#include "progress/streak_missions.h"

namespace vortello {

namespace {

// Accepts null, so callers can toggle scene objects that were never bound without checking each
// one first.
void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) object->SetActive(shown);
}

// With no format given, std::to_chars writes the shortest text that reads back as the same float,
// so 3.0f gives "3" and 2.5f gives "2.5". It adds no terminating zero, which is why the string is
// built from the range up to result.ptr. The 32 characters are enough for any float, so the error
// code is not consulted.
std::string ShortestNumber(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

const char* BoolText(bool value) {
    return value ? "true" : "false";
}

// Callers must be ready for null: an index taken from the saved progress or from a script argument
// may have no catalogue entry.
const ShopElementInterface* CatalogueElement(int category, int index) {
    return Configuration::ShopElementAt(category, index);
}

}  // namespace

// The strings repeat the member spellings letter for letter, including continueCliced and
// refferalBonusObj, so a member renamed here needs its string considered separately. Scene
// references not marked Required can stay null, and the methods below check for that before using
// them.
void GameManager::DeclareFields(engine::FieldTable& fields) {
    fields.Add("continueCliced", continueCliced);
    fields.Add("isInternetConnectionAvailable", isInternetConnectionAvailable);
    fields.Add("startGame", startGame);
    fields.Add("updateScore", updateScore);
    fields.Add("slowDownUsed", slowDownUsed);
    fields.Add("coinsDuringGame", coinsDuringGame);
    fields.Add("gemsDuringGame", gemsDuringGame);
    fields.Add("coinsVipDuringGame", coinsVipDuringGame);
    fields.Add("gemsVipDuringGame", gemsVipDuringGame);
    fields.Add("coinsVipDuringGameInactive", coinsVipDuringGameInactive);
    fields.Add("gemsVipDuringGameInactive", gemsVipDuringGameInactive);
    fields.Add("ghostModeEnabled", ghostModeEnabled);
    fields.Add("clickedCounter", clickedCounter);
    fields.Add("positionSet", positionSet);
    fields.Add("players", players, engine::Required);
    fields.Add("currentPlayer", currentPlayer);
    fields.Add("playerGameObject", playerGameObject, engine::Required);
    fields.Add("slowDownIcon", slowDownIcon);
    fields.Add("specialPowerObject", specialPowerObject);
    fields.Add("countObject", countObject);
    fields.Add("finalMenu", finalMenu, engine::Required);
    fields.Add("finalSelectMenu", finalSelectMenu, engine::Required);
    fields.Add("adIcon", adIcon);
    fields.Add("vipIcon", vipIcon);
    fields.Add("shieldIcon", shieldIcon);
    fields.Add("finalSelectAdIcon", finalSelectAdIcon);
    fields.Add("finalSelectVipIcon", finalSelectVipIcon);
    fields.Add("finalSelectText", finalSelectText);
    fields.Add("finalMenuWorldScore", finalMenuWorldScore);
    fields.Add("finalMenuSezonScore", finalMenuSezonScore);
    fields.Add("finalMenuCoins", finalMenuCoins);
    fields.Add("finalMenuGems", finalMenuGems);
    fields.Add("finalMenuCoinsVip", finalMenuCoinsVip);
    fields.Add("finalMenuGemsVip", finalMenuGemsVip);
    fields.Add("finalMenuCoinsVipInactive", finalMenuCoinsVipInactive);
    fields.Add("finalMenuGemsVipInactive", finalMenuGemsVipInactive);
    fields.Add("buttons", buttons);
    fields.Add("BackgroundPanel", BackgroundPanel);
    fields.Add("tapToStart", tapToStart);
    fields.Add("doubleTap", doubleTap);
    fields.Add("missionsMenu", missionsMenu);
    fields.Add("missionsMenuHidden", missionsMenuHidden);
    fields.Add("missionComplete", missionComplete);
    fields.Add("characterUnlocked", characterUnlocked);
    fields.Add("rewardStartBonus", rewardStartBonus);
    fields.Add("refferalBonusObj", refferalBonusObj);
    fields.Add("refferalBonusText", refferalBonusText);
    fields.Add("continueButton", continueButton, engine::Required);
    fields.Add("restartButton", restartButton, engine::Required);
    fields.Add("continueText", continueText);
    fields.Add("restartText", restartText);
    fields.Add("additionLivesText", additionLivesText);
    fields.Add("nextMissionText", nextMissionText);
    fields.Add("endGameAudioData", endGameAudioData);
    fields.Add("enabledGradient", enabledGradient);
    fields.Add("disabledGradient", disabledGradient);
}


// Exposes the methods by name to callers that pass loosely typed arguments. An argument of the
// wrong type does not stop the call but falls back to a default, except in setPlayer, which does
// nothing without an integer.
void GameManager::ListMethods(engine::MethodList& methods) {
    methods.Add("InitializeGame", [this] { InitializeGame(); });
    methods.AddWithArguments("setPlayer", 1, [this](const engine::FieldArray& args) {
        if (auto index = args[0].AsInteger()) setPlayer(static_cast<int>(*index));
        return std::nullopt;
    });
    methods.AddWithResult("getPlayer",
                          [this] { return engine::FieldValue(engine::MakeReference(getPlayer())); });
    // Both flags default to true, so a call with unusable arguments means a full reset with a new
    // advertisement request.
    methods.AddWithArguments("StartGame", 2, [this](const engine::FieldArray& args) {
        StartGame(args[0].AsBool().value_or(true), args[1].AsBool().value_or(true));
        return std::nullopt;
    });
    methods.Add("EndGame", [this] { EndGame(); });
    // The fallback is false, which is the full menu with its buttons and not the waiting form that
    // EndGame shows.
    methods.AddWithArguments("ShowFinalMenu", 1, [this](const engine::FieldArray& args) {
        ShowFinalMenu(args[0].AsBool().value_or(false));
        return std::nullopt;
    });
    methods.Add("ShowSelectMenu", [this] { ShowSelectMenu(); });
    methods.AddWithArguments("EnableDisableSlowDownWall", 1, [this](const engine::FieldArray& args) {
        EnableDisableSlowDownWall(args[0].AsBool().value_or(false));
        return std::nullopt;
    });
    methods.Add("EnableSpecialPower", [this] { EnableSpecialPower(); });
    methods.Add("DisableSpecialPower", [this] { DisableSpecialPower(); });
    methods.Add("ShowMissionComplete", [this] { ShowMissionComplete(); });
    methods.Add("ShowBonusComplete", [this] { ShowBonusComplete(); });
    methods.Add("RestartGame", [this] { RestartGame(); });
    methods.Add("ContinueGame", [this] { ContinueGame(); });
    methods.Add("ContinueGameLive", [this] { ContinueGameLive(); });
    methods.Add("ContinueGameAD", [this] { ContinueGameAD(); });
}

void GameManager::Info(std::string_view line) const {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info(line);
}

// Attaches the user id to the event. Without a User instance the id is an empty string and the
// event is still sent.
void GameManager::Event(const std::string& name) const {
    if (services_ != nullptr && services_->analytics != nullptr)
        services_->analytics->LogEvent(name, {{"userid", UserId()}});
}

std::string GameManager::UserId() const {
    return User::instance != nullptr ? User::instance->GetUserId() : "";
}

// Claims two shared instances, so the same object can be reached as the game manager and as the
// view that announces completed missions. Without saved progress both selections fall back to
// index 0. A selection missing from the catalogue is logged, and waking goes on with whatever the
// scene already holds.
void GameManager::Awake() {
    Info("App: GameManager: Awake!");
    engine::SharedInstance<GameManager>::ClaimInstance(this);
    engine::SharedInstance<MissionCompleteView>::ClaimInstance(this);
    const CloudVariables* progress = CloudVariables::instance;
    const int backgroundNumber = progress != nullptr ? progress->backgroundNumber : 0;
    const int planeNumber = progress != nullptr ? progress->planeNumber : 0;

    if (const ShopElementInterface* world =
            CatalogueElement(Configuration::SHOP_CATEGORY_WORLDS, backgroundNumber)) {
        if (BackgroundPanel != nullptr)
            if (auto* image = BackgroundPanel->GetComponent<engine::Image>())
                image->sprite = "Graphics/Game/Backgrounds/" + world->id;
    } else if (services_ != nullptr && services_->log != nullptr) {
        services_->log->Error("App: GameManager: No background " + std::to_string(backgroundNumber));
    }

    if (const ShopElementInterface* craft =
            CatalogueElement(Configuration::SHOP_CATEGORY_AVATARS, planeNumber)) {
        // The craft is found by comparing scene object names with the catalogue id, so the two
        // must stay identical. If no name matches, currentPlayer and playerGameObject keep the
        // values they were bound with. The position recorded here as startPosition is the one
        // setPlayer later hands on from craft to craft.
        for (engine::GameObject* object : players) {
            if (object == nullptr || object->Name() != craft->id) continue;
            currentPlayer = object->GetComponent<Player>();
            playerGameObject = object;
            object->SetActive(true);
            // While the flight screen is hidden the craft has not woken yet, so the chosen craft is
            // addressed directly rather than through the shared instance.
            if (currentPlayer != nullptr) currentPlayer->startPosition = object->Position();
            break;
        }
    } else if (services_ != nullptr && services_->log != nullptr) {
        services_->log->Error("App: GameManager: No craft " + std::to_string(planeNumber));
    }

    positionSet = false;
    ClearFlightCurrencies();
    ghostModeEnabled = false;
}

// InitializeGame comes first so that the icons and flags are settled before the missions panel
// opens. A tutorial value of 0 swaps the hidden form of that panel for the open one.
void GameManager::Start() {
    Info("App: GameManager: Start!");
    InitializeGame();
    if (CloudVariables::instance != nullptr && CloudVariables::instance->tutorial == 0) {
        Show(missionsMenu, true);
        Show(missionsMenuHidden, false);
    }
}

// Gives back both claims made in Awake. Releasing only one would leave the other shared pointer
// aimed at a destroyed object.
void GameManager::OnDestroy() {
    engine::SharedInstance<GameManager>::ReleaseInstance(this);
    engine::SharedInstance<MissionCompleteView>::ReleaseInstance(this);
}

// Zeroes the amounts earned in one flight, including the subscriber amounts and those shown to
// players without a subscription. The saved totals in CloudVariables are not touched.
void GameManager::ClearFlightCurrencies() {
    coinsDuringGame = gemsDuringGame = 0;
    coinsVipDuringGame = gemsVipDuringGame = 0;
    coinsVipDuringGameInactive = gemsVipDuringGameInactive = 0;
}

// The button follows the craft's remaining charge: above zero it is filled in and shown, otherwise
// hidden. With no current craft it is hidden too.
void GameManager::ShowPowerButton() {
    if (currentPlayer != nullptr && currentPlayer->specialPowerCounter > 0.0f)
        EnableSpecialPower();
    else
        DisableSpecialPower();
}

// The hint stays until the starter bonus has been granted. A missing progress record counts as not
// granted, so the hint is shown then as well.
void GameManager::ShowNextMissionText() {
    if (nextMissionText == nullptr) return;
    const bool granted = CloudVariables::instance != nullptr && CloudVariables::instance->starterBonus != 0;
    nextMissionText->text = granted ? "" : "Reach 20 walls to get bonus!";
}

// Sets up the state before a first flight: requests the banner and the rewarded advertisement,
// works out which continues are on offer, and lowers the flags. It does not reset walls, score or
// craft, which is StartGame's part.
void GameManager::InitializeGame() {
    Event("game_game_manager_start");
    if (ContinueOffers::instance != nullptr) ContinueOffers::instance->RequestBanner();
    CloudVariables* progress = CloudVariables::instance;
    // Without a progress record no extra live can be counted, so only the advertisement continue
    // is offered.
    continueCliced = progress != nullptr ? progress->GetLivesCount() : Configuration::CONTINUE_AD_MASK;
    if (ContinueOffers::instance != nullptr) ContinueOffers::instance->RequestRewardBasedVideo();
    EnableDisableSlowDownWall(progress != nullptr && progress->wallSpeedCount > 0);
    ShowPowerButton();

    // The referral counter shows only for a player who was referred and is still short of the
    // condition. With 7 walls overall and a condition of 10 the text ends in "7/10"; at 10 walls
    // the object is hidden.
    const bool referralRunning = progress != nullptr && !progress->refferedBy.empty() &&
                                 progress->wallsOverall < Configuration::refferalCondition;
    if (referralRunning && refferalBonusText != nullptr)
        refferalBonusText->text = "Refferal bonus: " + std::to_string(progress->wallsOverall) + "/" +
                                  std::to_string(Configuration::refferalCondition);
    Show(refferalBonusObj, referralRunning);

    ShowNextMissionText();
    isInternetConnectionAvailable = false;
    startGame = false;
    updateScore = false;
    slowDownUsed = false;
}

// Swaps the active craft for the one at the given catalogue index. An unknown index is logged and
// changes nothing, and so does an id that matches no object in players, though without a log line.
void GameManager::setPlayer(int index) {
    // Before the first flight the chosen craft has not woken, so it is not the shared instance yet;
    // it is the active craft all the same.
    if (Player::instance == nullptr && playerGameObject == nullptr) return;
    const ShopElementInterface* craft = CatalogueElement(Configuration::SHOP_CATEGORY_AVATARS, index);
    if (craft == nullptr) {
        if (services_ != nullptr && services_->log != nullptr)
            services_->log->Error("App: GameManager: No craft " + std::to_string(index));
        return;
    }
    for (engine::GameObject* object : players) {
        if (object == nullptr || object->Name() != craft->id) continue;
        // The old craft is remembered before the members are overwritten, because its
        // startPosition has to be copied and its object switched off afterwards. Without the copy
        // the new craft would keep its own startPosition instead of the one recorded in Awake.
        engine::GameObject* previous = playerGameObject;
        Player* previousPlayer = currentPlayer;
        playerGameObject = object;
        currentPlayer = object->GetComponent<Player>();
        object->SetActive(true);
        if (previousPlayer != nullptr && currentPlayer != nullptr)
            currentPlayer->startPosition = previousPlayer->startPosition;
        if (previous != nullptr) previous->SetActive(false);
        return;
    }
}

// Puts a flight back to its beginning. reset_all is passed on to the background, walls, score and
// craft, which decide what it means for them, while the flight's coin and gem counters are cleared
// whatever its value. enable_ads only governs the request for the next rewarded advertisement.
void GameManager::StartGame(bool reset_all, bool enable_ads) {
    ClearFlightCurrencies();
    CloudVariables* progress = CloudVariables::instance;
    if (ScoreCounter* counter = ScoreCounter::instance; counter != nullptr && progress != nullptr) {
        // These labels take the saved totals, not the flight counters that were just cleared, so
        // the player sees what is owned rather than zero.
        if (counter->coins != nullptr) counter->coins->text = std::to_string(progress->coins);
        if (counter->gems != nullptr) counter->gems->text = std::to_string(progress->gems);
    }
    Show(finalMenu, false);
    Show(buttons, false);
    if (Pause::instance != nullptr) Pause::instance->endPause();
    if (Background::instance != nullptr) Background::instance->ResetBackground(reset_all);
    if (WallManager::instance != nullptr) WallManager::instance->ResetWalls(reset_all);
    if (ScoreCounter::instance != nullptr) ScoreCounter::instance->ResetScore(reset_all);
    if (Player::instance != nullptr) Player::instance->ResetPlayer(reset_all, false);
    // The slow-down icon returns only if the boost is in stock and has not been used since
    // slowDownUsed was last lowered. RestartGame lowers that flag before calling here, so a
    // restart makes the boost available again.
    EnableDisableSlowDownWall(!slowDownUsed && progress != nullptr && progress->wallSpeedCount > 0);
    // Must follow ResetPlayer, so that the button reads the special power counter as the reset
    // left it.
    ShowPowerButton();
    if (enable_ads && ContinueOffers::instance != nullptr) ContinueOffers::instance->RequestRewardBasedVideo();
}

// Closes a flight in a fixed order: report it, send the score, play the end sound, open the final
// menu in its waiting form, then ask for the high score and check the missions. The flight
// counters are read here but not cleared; they last until the next StartGame because the full
// final menu prints them again.
void GameManager::EndGame() {
    ContinueOffers* ads = ContinueOffers::instance;
    // Without the advertisement component nobody can tell the screens apart; the flight screen's
    // own root decides then.
    const bool onFlightScreen =
        ads != nullptr ? ads->CheckActiveObject("Game") : Object().World().Find("Game") != nullptr;
    // Away from the flight screen the call ends before any event, score or sound, so a late crash
    // signal has no effect.
    if (!onFlightScreen) return;

    const CloudVariables* progress = CloudVariables::instance;
    // Gives an empty name for a selection the catalogue does not know, so the event can still be
    // sent. The categories used below are 0 for the craft, 1 for the background and 2 for the
    // wall.
    const auto elementName = [](int category, int index) {
        const ShopElementInterface* element = CatalogueElement(category, index);
        return element != nullptr ? element->name : std::string();
    };
    const float score = ScoreCounter::instance != nullptr ? ScoreCounter::instance->scoreCount : 0.0f;
    const std::string userId = UserId();
    if (services_ != nullptr && services_->analytics != nullptr) {
        services_->analytics->LogEvent(
            "game_end",
            {{"userid", userId},
             {"scores", static_cast<double>(score)},
             {"player", elementName(0, progress != nullptr ? progress->planeNumber : 0)},
             {"background", elementName(1, progress != nullptr ? progress->backgroundNumber : 0)},
             {"wall", elementName(2, progress != nullptr ? progress->wallNumber : 0)},
             {"coins", std::int64_t{coinsDuringGame}},
             {"coinsVip", std::int64_t{coinsVipDuringGame}},
             {"gems", std::int64_t{gemsDuringGame}},
             {"gemsVip", std::int64_t{gemsVipDuringGame}},
             {"continueClicked", std::int64_t{continueCliced}},
             {"subscriptionActive", BoolText(progress != nullptr && progress->subsriptionActive)},
             {"coinsSubscriptionActive", BoolText(progress != nullptr && progress->coinsSubsriptionActive)},
             {"gemsSubscriptionActive", BoolText(progress != nullptr && progress->gemsSubsriptionActive)},
             {"sessionLength",
              static_cast<double>(progress != nullptr ? progress->getSessionLenght() : 0.0f)}});
    }
    DisableSpecialPower();
    User* user = User::instance;
    // A score is sent only for an authenticated user with a non-empty id. The in-progress flag
    // goes up before SaveHighScore, so that it already stands if the save finishes at once.
    if (user != nullptr && user->IsUserAuthenticated() && !userId.empty()) {
        if (FirebaseInterface::instance != nullptr) FirebaseInterface::instance->saveScoreInProgress = true;
        user->SaveHighScore(userId, HeldWholeInt(score));
    }
    // The volume has to be set before Play for the sound to start at the player's setting. Without
    // a progress record it plays at the volume the source already has.
    if (endGameAudioData != nullptr && progress != nullptr) endGameAudioData->volume = progress->volume;
    if (MainMenuSoundController::instance != nullptr) MainMenuSoundController::instance->Mute();
    if (endGameAudioData != nullptr) endGameAudioData->Play();
    // Passing true shows the amounts but keeps the buttons hidden while the high score is being
    // fetched.
    ShowFinalMenu(true);
    updateScore = true;
    if (user != nullptr) {
        // Both result flags go down before the request. Lowered afterwards, they could wipe out an
        // answer that had already arrived, and left standing, they could make an older answer pass
        // for this one.
        user->updateScore = false;
        user->updateScoreFailed = false;
        user->GetHighScore();
    }
    if (Missions::instance != nullptr) Missions::instance->CheckMissionComplete();
    if (StreakMissions::instance != nullptr) StreakMissions::instance->CheckMissionComplete();
}

// Writes a number into a named child's text. A missing holder, child or text component is skipped
// without a message, so a renamed child shows up only as a number that stops changing.
void GameManager::SetChildText(engine::GameObject* holder, const std::string& child, int value) const {
    if (holder == nullptr) return;
    if (engine::GameObject* object = holder->FindChild(child))
        if (auto* text = object->GetComponent<engine::Text>()) text->text = std::to_string(value);
}

// A negative animationSpeed means the animator is left alone. The continue label passes 1 to run
// its animation and 0 to freeze it, while the restart label passes -1 and changes colour only.
void GameManager::SetLabel(engine::Text* label, const std::string& preset, float animationSpeed) const {
    if (label == nullptr) return;
    label->colourPreset = preset;
    if (animationSpeed >= 0.0f)
        if (auto* animation = label->Object().GetComponent<engine::Animator>())
            animation->speed = animationSpeed;
}

// Works in two stages. With connecting_only it fills in the amounts and hides the buttons; without
// it, it fills them in again and goes on to choose the icons and enable or disable continue and
// restart.
void GameManager::ShowFinalMenu(bool connecting_only) {
    Info("App: Game: AdManager: Show final menu 1");
    EnableDisableSlowDownWall(false);
    Info("App: Game: AdManager: Show final menu 2");
    Show(finalMenu, true);
    Info("App: Game: AdManager: Show final menu 3");
    Info("App: Game: GameProgress: " + std::to_string(coinsDuringGame) + " " +
         std::to_string(coinsVipDuringGame) + " " + std::to_string(gemsDuringGame) + " " +
         std::to_string(gemsVipDuringGame));

    // Exactly one of the two score panels is shown. Ranking type 0, or no menu controls at all,
    // selects the world panel.
    const bool seasonRanking = MenuControls::instance != nullptr && MenuControls::instance->HighScoreType() != 0;
    Show(finalMenuSezonScore, seasonRanking);
    Show(finalMenuWorldScore, !seasonRanking);

    SetChildText(finalMenuCoins, "CoinsText", coinsDuringGame);
    SetChildText(finalMenuGems, "GemText", gemsDuringGame);
    // A subscriber sees the active pair of panels with the amounts earned, others the inactive
    // pair with the amounts counted separately for them. Each pair is hidden when the other is
    // shown.
    const bool premium = CloudVariables::instance != nullptr && CloudVariables::instance->subsriptionActive;
    Show(finalMenuCoinsVipInactive, !premium);
    Show(finalMenuGemsVipInactive, !premium);
    Show(finalMenuCoinsVip, premium);
    Show(finalMenuGemsVip, premium);
    if (premium) {
        SetChildText(finalMenuCoinsVip, "CoinsText", coinsVipDuringGame);
        SetChildText(finalMenuGemsVip, "GemText", gemsVipDuringGame);
    } else {
        SetChildText(finalMenuCoinsVipInactive, "CoinsText", coinsVipDuringGameInactive);
        SetChildText(finalMenuGemsVipInactive, "GemText", gemsVipDuringGameInactive);
    }

    // Returning here skips the reset of isInternetConnectionAvailable at the end, so a value set
    // during the wait survives until the full call reads it.
    if (connecting_only) {
        Info("App: Game: AdManager: Show final menu 4");
        Show(buttons, false);
        return;
    }

    const bool online = User::instance != nullptr && User::instance->IsInternetAvailable();
    if (online) {
        const int offered = continueCliced & 3;
        // A continue needs both an offer bit and isInternetConnectionAvailable. With
        // continueCliced at 3 but the flag down, the button is greyed out, although restart still
        // works because the user is online.
        if (offered != 0 && isInternetConnectionAvailable) {
            Info("App: Game: AdManager: Continue clicked: " + std::to_string(continueCliced));
            // The icon tells the player what a press will cost. Value 1 shows the advertisement
            // icon, or the VIP icon for a subscriber, and 2 shows the shield for an extra live.
            // Value 3 shows none, since ContinueGame then opens the selection menu.
            if (offered == 1) {
                Info("App: Game: AdManager: Only Ad");
                Show(adIcon, !premium);
                Show(vipIcon, premium);
                Show(shieldIcon, false);
            } else if (offered == 2) {
                Info("App: Game: AdManager: Only additional live");
                Show(shieldIcon, true);
                Show(adIcon, false);
                Show(vipIcon, false);
            } else {
                Info("App: Game: AdManager: Show selection");
                Show(adIcon, false);
                Show(vipIcon, false);
                Show(shieldIcon, false);
            }
            if (continueButton != nullptr) continueButton->interactable = true;
            SetLabel(continueText, enabledGradient, 1.0f);
        } else {
            Show(adIcon, false);
            Show(vipIcon, false);
            Show(shieldIcon, false);
            if (continueButton != nullptr) continueButton->interactable = false;
            SetLabel(continueText, disabledGradient, 0.0f);
        }
        Show(buttons, true);
        if (restartButton != nullptr) restartButton->interactable = true;
        SetLabel(restartText, enabledGradient, -1.0f);
    } else {
        Show(adIcon, false);
        Show(vipIcon, false);
        Show(shieldIcon, false);
        if (continueButton != nullptr) continueButton->interactable = false;
        if (restartButton != nullptr) restartButton->interactable = false;
        SetLabel(continueText, disabledGradient, 0.0f);
        SetLabel(restartText, disabledGradient, -1.0f);
        Show(buttons, true);
        if (ScoreCounter::instance != nullptr && ScoreCounter::instance->positionMenu != nullptr) {
            // The smaller size makes room for a two-line message in a label that otherwise holds a
            // position. RestartGame sets the size back to 160 and the text to a dash.
            ScoreCounter::instance->positionMenu->fontSize = 60;
            ScoreCounter::instance->positionMenu->text = "No internet\nconnection";
        }
    }
    // The flag is good for one full display. It must be raised again before the next one, or
    // continue will be disabled there.
    isInternetConnectionAvailable = false;
}

// Replaces the final menu with the choice between an advertisement and an extra live, reached when
// both bits are set. A subscriber gets the VIP icon in place of the advertisement icon and its
// text. Without a progress record the live count reads 0.
void GameManager::ShowSelectMenu() {
    const CloudVariables* progress = CloudVariables::instance;
    if (additionLivesText != nullptr)
        additionLivesText->text = std::to_string(progress != nullptr ? progress->GetLivesCountNumber() : 0);
    Show(finalMenu, false);
    const bool premium = progress != nullptr && progress->subsriptionActive;
    Show(finalSelectAdIcon, !premium);
    Show(finalSelectText, !premium);
    Show(finalSelectVipIcon, premium);
    Show(finalSelectMenu, true);
}

void GameManager::EnableDisableSlowDownWall(bool enable) {
    Show(slowDownIcon, enable);
}

// Fills the button with the craft's picture and remaining charge. The shared Player instance is
// preferred; currentPlayer stands in before the craft has woken. Without a button or a craft
// nothing changes, not even visibility.
void GameManager::EnableSpecialPower() {
    Player* player = Player::instance != nullptr ? Player::instance : currentPlayer;
    if (specialPowerObject == nullptr || player == nullptr) return;
    // The power's picture: on the button's "Icon" where the button has a face of its own.
    engine::GameObject* icon = specialPowerObject->FindChild("Icon");
    // A craft with no power object leaves the previous picture in place. The sprite goes on the
    // "Icon" child if there is one, otherwise on the button itself.
    if (player->specialPowerObject != nullptr)
        if (auto* image = (icon != nullptr ? icon : specialPowerObject)->GetComponent<engine::Image>())
            image->sprite = player->specialPowerObject->icon;
    specialPowerObject->SetActive(true);
    if (countObject != nullptr)
        if (auto* text = countObject->GetComponent<engine::Text>())
            text->text = ShortestNumber(player->specialPowerCounter);
}

void GameManager::DisableSpecialPower() {
    Show(specialPowerObject, false);
}

// The list is taken by value because the routine is suspended at the wait: its own copy lives on
// in the coroutine, whereas a reference to the caller's temporary would be dangling on resumption.
// State 1 starts the badges together, and state 0 after 0.2 seconds lets them play again next
// time.
engine::Routine GameManager::PlayBadges(std::vector<engine::GameObject*> badges) {
    for (engine::GameObject* badge : badges)
        if (badge != nullptr)
            if (auto* animation = badge->GetComponent<engine::Animator>()) animation->SetInteger("state", 1);
    co_await engine::WaitSeconds(0.2);
    for (engine::GameObject* badge : badges)
        if (badge != nullptr)
            if (auto* animation = badge->GetComponent<engine::Animator>()) animation->SetInteger("state", 0);
}

void GameManager::ShowMissionComplete() {
    Info("App: GameManager: Display mission complete!");
    StartRoutine(PlayBadges({missionComplete}));
}

void GameManager::ShowBonusComplete() {
    Info("App: GameManager: Display bonus complete!");
    StartRoutine(PlayBadges({characterUnlocked, rewardStartBonus}));
}

// Holds the craft still before a flight: it counts as not started, and zero gravity keeps it from
// falling meanwhile.
void GameManager::PutPlayerAtRest() {
    if (Player* player = Player::instance) {
        player->isStarted = false;
        player->SetGravityScale(0.0f);
    }
}

bool GameManager::IsFlightShown() const {
    return Object().World().Find("Game") != nullptr;
}

// Begins a new flight from the final menu. Deferred selections are applied first so that
// everything below reads the updated record, and the offers and flags are renewed before
// StartGame, which depends on slowDownUsed.
void GameManager::RestartGame() {
    Event("game_restart");
    // A selection that came with a record reloaded during the last flight flies from here.
    if (CloudVariables::instance != nullptr) CloudVariables::instance->ApplyDeferredSelections();
    // The headless animation model has no pending step to advance.
    if (ScoreCounter::instance != nullptr && ScoreCounter::instance->positionMenu != nullptr) {
        ScoreCounter::instance->positionMenu->fontSize = 160;
        ScoreCounter::instance->positionMenu->text = "-";
    }
    Show(tapToStart, true);
    slowDownUsed = false;
    clickedCounter = 0;
    const CloudVariables* progress = CloudVariables::instance;
    const int livesCount = progress != nullptr ? progress->livesCount : 1;
    // One live is the flight itself, so an extra one exists only from 2 upwards. A livesCount of 1
    // gives 1, the advertisement alone, and 2 gives 3, which offers both.
    continueCliced = livesCount < 2 ? 1 : 3;
    if (ContinueOffers::instance != nullptr) ContinueOffers::instance->ClearAdShown();
    EnableDisableSlowDownWall(progress != nullptr && progress->wallSpeedCount > 0);
    if (Background::instance != nullptr)
        StartGame(true, true);
    else
        Info("App: Buttons: Background is NULL!");
    ShowNextMissionText();
    // Comes after StartGame so that the resting state is applied on top of whatever ResetPlayer
    // did.
    PutPlayerAtRest();
    if (Player::instance != nullptr) Player::instance->SetIdle();
    if (MainMenuSoundController::instance != nullptr) MainMenuSoundController::instance->UnMute();
}

// Looks only at the two low bits: 1 goes to the advertisement, 2 spends a live, 3 lets the player
// choose, and 0 does nothing.
void GameManager::ContinueGame() {
    switch (continueCliced & 3) {
        case 1:
            ContinueGameAD();
            break;
        case 2:
            ContinueGameLive();
            break;
        case 3:
            ShowSelectMenu();
            break;
        default:
            break;
    }
}

void GameManager::ContinueGameLive() {
    CloudVariables* progress = CloudVariables::instance;
    // Only an offered live may be spent: a repeated press must not take a second one.
    if ((continueCliced & Configuration::CONTINUE_LIVE_MASK) == 0 || progress == nullptr ||
        progress->livesCount < 2) {
        if (services_ != nullptr && services_->log != nullptr)
            services_->log->Error("App: GameManager: Continue by live is not offered");
        return;
    }
    Event("game_continue_live");
    // Only the live bit is cleared, so an advertisement offer still stands: after a live is spent
    // from 3, the next final menu can offer the advertisement alone.
    continueCliced &= ~Configuration::CONTINUE_LIVE_MASK;
    progress->livesCount -= 1;
    // The counter comes from the save and may already sit at the top of the int range.
    if (!AddHeld(progress->additioanlLivesUsedCounter, 1)) {
        if (services_ != nullptr && services_->log != nullptr)
            services_->log->Warning("App: GameManager: additioanlLivesUsedCounter held at " +
                                    std::to_string(progress->additioanlLivesUsedCounter));
    }
    if (Missions::instance != nullptr) Missions::instance->CheckMissionComplete();
    // Saving follows the spent live, the usage counter and the mission check, so all three are in
    // place when the progress is written.
    if (ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveProgress();
    if (WallManager::instance != nullptr) WallManager::instance->slowDownWall = true;
    Show(finalMenu, false);
    Show(finalSelectMenu, false);
    if (MainMenuSoundController::instance != nullptr) MainMenuSoundController::instance->UnMute();
    // The live path ends by raising this flag and does not call StartGame, so the flight counters
    // are not cleared here.
    startGame = true;
}

void GameManager::ContinueGameAD() {
    // A continue that is not on offer would be a free extra flight.
    if ((continueCliced & Configuration::CONTINUE_AD_MASK) == 0) {
        if (services_ != nullptr && services_->log != nullptr)
            services_->log->Error("App: GameManager: Continue by advertisement is not offered");
        return;
    }
    // Both menus are closed because the call can come straight from the final menu or from the
    // selection menu.
    Show(finalMenu, false);
    Show(finalSelectMenu, false);
    clickedCounter = 1;
    if (ContinueOffers::instance != nullptr) ContinueOffers::instance->ShowRewardBasedVideo();
}

}  // namespace vortello
