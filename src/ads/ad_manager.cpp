/*
 * Chooses the network for the flight, menu and banner advertisements and turns the networks'
 * reports into changes in the game. A request resets the reward flags and starts the loads; the
 * loaded and failed handlers then set the continue bit in GameManager or switch the menu and shop
 * entries. A show ends in a reward, a refusal or a close: the flight side resumes or gets its
 * panel back, the menu side pays from a price table indexed by CloudVariables::rewardsAd. With
 * premium active the same handlers are called directly, with no network between. Awake must run
 * before others can reach the shared instance.
 */
#include "ads/ad_manager.h"

#include "ads/ad_player.h"
#include "ads/google_ads.h"
#include "ads/unity_ads.h"
#include "engine/button.h"
#include "engine/field_table.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/inspector.h"
#include "engine/scene.h"
#include "flight/game_manager.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/request_flags.h"
#include "flight/wall_manager.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "progress/notices.h"
#include "progress/progress_saves.h"

namespace vortello {

namespace {

void MuteMusic() {
    if (MainMenuSoundController::instance != nullptr) MainMenuSoundController::instance->Mute();
}

void UnMuteMusic() {
    if (MainMenuSoundController::instance != nullptr) MainMenuSoundController::instance->UnMute();
}

// Returns 0 when the show was started. A missing adapter gives 1, which callers treat like a
// refusal because they compare with 0 only.
int ShowOnFirst(const AdManager::Handle& handle, int option) {
    return GoogleAds::instance != nullptr ? GoogleAds::instance->ShowRewardedAd(handle, option) : 1;
}

// The second network keeps one rewarded advertisement; the unit only names it.
int ShowOnSecond(bool menuUnit) {
    UnityAds* second = UnityAds::instance;
    // The -1 needs no handling of its own: like every other nonzero answer it means that no show
    // was started.
    if (second == nullptr) return -1;
    return second->ShowRewardedAd(menuUnit ? second->adIdMenu : second->adId);
}

}  // namespace

void AdManager::DeclareFields(engine::FieldTable& fields) {
    fields.Add("menuAdObject", menuAdObject, engine::Required);
    fields.Add("shopAdObject", shopAdObject);
    fields.Add("enabledElement", enabledElement);
    fields.Add("disabledElement", disabledElement);
    // The handles themselves cannot be edited as fields, so each appears as a read-only boolean
    // that tells whether an advertisement is held.
    fields.AddReadOnly("rewardedAd", [this] { return engine::FieldValue(rewardedAd != nullptr); });
    fields.AddReadOnly("rewardedAdMenu", [this] { return engine::FieldValue(rewardedAdMenu != nullptr); });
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
    methods.Add("HandleRewardBasedVideoFailedToShow_FirstStep",
                [this] { HandleRewardBasedVideoFailedToShow_FirstStep(); });
    methods.Add("HandleRewardBasedVideoFailedToShowMenu_FirstStep",
                [this] { HandleRewardBasedVideoFailedToShowMenu_FirstStep(); });
    // An argument that is not a boolean counts as true, so the music comes back on unless the
    // caller passes an explicit false.
    methods.AddWithArguments("HandleRewardBasedVideoRewarded", 1, [this](const engine::FieldArray& args) {
        HandleRewardBasedVideoRewarded(args[0].AsBool().value_or(true));
        return std::nullopt;
    });
    methods.Add("HandleRewardBasedVideoFailedToShow", [this] { HandleRewardBasedVideoFailedToShow(); });
    methods.Add("RequestRewardBasedVideoMenu", [this] { RequestRewardBasedVideoMenu(); });
    methods.Add("ShowRewardBasedVideoMenu", [this] { ShowRewardBasedVideoMenu(); });
    methods.Add("HandleRewardBasedVideoLoadedMenu", [this] { HandleRewardBasedVideoLoadedMenu(); });
    methods.Add("HandleRewardBasedVideoFailedToLoadMenu",
                [this] { HandleRewardBasedVideoFailedToLoadMenu(); });
    methods.AddWithArguments("HandleRewardBasedVideoRewardedMenu", 1, [this](const engine::FieldArray& args) {
        HandleRewardBasedVideoRewardedMenu(args[0].AsBool().value_or(true));
        return std::nullopt;
    });
    methods.AddWithArguments("CheckActiveObject", 1, [this](const engine::FieldArray& args) {
        const std::string* name = args[0].AsString();
        return std::optional<engine::FieldValue>(name != nullptr && CheckActiveObject(*name));
    });
}

void AdManager::Info(std::string_view line) const {
    services_->log->Info(line);
}

void AdManager::Event(const std::string& name) const {
    services_->analytics->LogEvent(name, {{"userid", AdPlayerId()}});
}

bool AdManager::PremiumActive() {
    return CloudVariables::instance != nullptr && CloudVariables::instance->subsriptionActive;
}

// Until CloudGameVariables exists both networks count as enabled. Once it does, the first network
// needs the value 1; 0, 2 or any other number switches it off.
bool AdManager::FirstNetworkEnabled() {
    return CloudGameVariables::instance == nullptr || CloudGameVariables::instance->googleAdsEnabled == 1;
}

bool AdManager::SecondNetworkEnabled() {
    return CloudGameVariables::instance == nullptr || CloudGameVariables::instance->unityAdsEnabled == 1;
}

// Stricter than SecondNetworkEnabled: the adapter must also exist and have finished its start-up.
// Handing over a refused show and loading the menu advertisement both depend on this.
bool AdManager::SecondNetworkReady() {
    return SecondNetworkEnabled() && UnityAds::instance != nullptr &&
           UnityAds::instance->initializationComplete;
}

void AdManager::Awake() {
    Info("App: AdManager: Awake!");
    // The object is reachable both as AdManager and through the ContinueOffers interface. Each has
    // its own instance pointer, so both are claimed here and both must be released in OnDestroy.
    engine::SharedInstance<AdManager>::ClaimInstance(this);
    engine::SharedInstance<ContinueOffers>::ClaimInstance(this);
    adShown = false;
    requestRewardedAd = false;
}

void AdManager::Start() {
    Info("App: AdManager: Start!");
    // The menu entries start disabled and are enabled only once a load has been reported.
    EnableDisableMenuAds(false);
}

void AdManager::OnDestroy() {
    engine::SharedInstance<AdManager>::ReleaseInstance(this);
    engine::SharedInstance<ContinueOffers>::ReleaseInstance(this);
}

// --- banner: one network at most ---

void AdManager::RequestBanner() {
    if (PremiumActive()) return;
    // The second network gets the banner only when the first is switched off. A first network that
    // is enabled but has no adapter yet means no banner, not a change to the second.
    if (FirstNetworkEnabled()) {
        if (GoogleAds::instance != nullptr) GoogleAds::instance->RequestBanner();
    } else if (SecondNetworkEnabled()) {
        if (UnityAds::instance != nullptr) UnityAds::instance->RequestBanner();
    }
}

void AdManager::DeleteBanner() {
    if (PremiumActive()) return;
    if (FirstNetworkEnabled()) {
        if (GoogleAds::instance != nullptr) GoogleAds::instance->DeleteBanner();
    } else if (SecondNetworkEnabled()) {
        if (UnityAds::instance != nullptr) UnityAds::instance->DeleteBanner();
    }
}

// --- flight advertisement ---

void AdManager::SetContinueByAd(bool offered) const {
    GameManager* game = GameManager::instance;
    // Without a flight there is nothing to mark. Otherwise only the advertisement's bit of
    // continueCliced is set or cleared, so the other continue options stored in the same number
    // keep their state.
    if (game == nullptr) return;
    if (offered)
        game->continueCliced |= Configuration::CONTINUE_AD_MASK;
    else
        game->continueCliced &= ~Configuration::CONTINUE_AD_MASK;
}

// Withdraws the continue offer, then starts a load on every enabled network, so that the second
// has an advertisement ready if the first refuses to show. The offer returns only through the
// loaded or failed handler. With premium active nothing is loaded and the loaded handler runs at
// once.
void AdManager::RequestRewardBasedVideo() {
    Info("App: AdManager: Game: RequestRewardBasedVideo");
    if (PremiumActive()) {
        HandleRewardBasedVideoLoaded();
        return;
    }
    if (GameManager::instance != nullptr)
        SetContinueByAd(false);
    else
        Info("App: AdManager: Game: GameManager null");
    if (FirstNetworkEnabled() && GoogleAds::instance != nullptr) {
        // GoogleAds::Rewarded ignores reports while this flag is set, so it must be cleared before
        // the next advertisement can pay.
        GoogleAds::instance->adRewarded = false;
        GoogleAds::instance->LoadRewordedAd(rewardedAd, GoogleAds::instance->adId, 0);
    }
    if (SecondNetworkEnabled() && UnityAds::instance != nullptr) {
        UnityAds::instance->adRewarded = false;
        UnityAds::instance->LoadRewordedAd(UnityAds::instance->adId);
    }
    requestRewardedAd = true;
}

void AdManager::HandleRewardBasedVideoLoaded() {
    Info("App: AdManager: Game: HandleRewardBasedVideoLoaded");
    // One rewarded advertisement per flight: once adShown is set, a later load no longer offers
    // the continue, until ClearAdShown resets it. The panel is still brought back if it was
    // waiting for this answer.
    if (!adShown) {
        Info("App: AdManager: Game: HandleRewardBasedVideoLoaded: AD possible to show");
        SetContinueByAd(true);
    }
    RedisplayPanelIfClosed();
}

void AdManager::HandleRewardBasedVideoFailedToLoad() {
    Info("App: AdManager: Game: Rewarded: Failed to load with message");
    GameManager* game = GameManager::instance;
    // With no flight to update, only the failure is remembered; ShowRewardBasedVideo reads it
    // later.
    if (game == nullptr) {
        adLoadFailedStatus = true;
        return;
    }
    // A failed load withdraws the offer only if clickedCounter is not 0. At 0 the continue is
    // still offered and adLoadFailedStatus is set, so choosing it grants the continue without an
    // advertisement.
    if (game->clickedCounter != 0) {
        SetContinueByAd(false);
    } else {
        SetContinueByAd(true);
        adLoadFailedStatus = true;
    }
    RedisplayPanelIfClosed();
}

// A refusal of the first network hands over to the second itself (its first step), so the second is
// asked here only when the first is switched off; asking it twice would start a second show.
void AdManager::ShowRewardBasedVideo() {
    // Premium and a remembered load failure both skip the networks and go straight to the reward,
    // which also sets adShown and so uses up this flight's advertisement.
    if (PremiumActive() || adLoadFailedStatus) {
        HandleRewardBasedVideoRewarded(true);
        return;
    }
    if (FirstNetworkEnabled()) {
        if (ShowOnFirst(rewardedAd, 0) == 0) return;
    } else if (SecondNetworkEnabled()) {
        if (ShowOnSecond(false) == 0) return;
    } else {
        // Both switched off since the advertisement loaded: nobody can show it, and the panel the
        // continue hid comes back without it.
        SetContinueByAd(false);
        RedisplayPanel();
        return;
    }
    // Reached only after a refused show. The offer is withdrawn here so that the same
    // advertisement cannot be chosen again from the panel.
    if (GameManager::instance != nullptr) SetContinueByAd(false);
}

// The common end of a rewarded show and a failed one: the walls are slowed, the flight runs again,
// the offer is withdrawn and the final menu is hidden. Each object is checked separately, so a
// missing one does not stop the remaining steps.
void AdManager::ResumeFlight(bool unmute) {
    // A reward reported after its advertisement's close still resumes; the panel is not brought back.
    redisplayPanel_ = false;
    if (WallManager::instance != nullptr) WallManager::instance->slowDownWall = true;
    GameManager* game = GameManager::instance;
    if (game != nullptr) game->startGame = true;
    SetContinueByAd(false);
    if (unmute) UnMuteMusic();
    if (game != nullptr && game->finalMenu != nullptr) game->finalMenu->SetActive(false);
}

void AdManager::HandleRewardBasedVideoRewarded(bool enableMusic) {
    Info("App: AdManager: Game: HandleRewardBasedVideoRewarded");
    Event("game_continue_ad");
    // Set before the flight resumes, so that the close report that follows sees the reward as
    // given and does not bring the panel back.
    adShown = true;
    ResumeFlight(enableMusic);
}

// Called by the first network from inside its refused show. It either starts the second network
// or, if that one is not ready, ends the attempt as a failed show.
void AdManager::HandleRewardBasedVideoFailedToShow_FirstStep() {
    if (SecondNetworkReady())
        ShowOnSecond(false);
    else
        HandleRewardBasedVideoFailedToShow();
}

// The player gets the continue even though nothing could be shown. Unlike a reward this leaves
// adShown unset, so a later load in the same flight may offer the advertisement again.
void AdManager::HandleRewardBasedVideoFailedToShow() {
    Info("App: AdManager: Game: Rewarded: Failed to show");
    Event("game_continue_ad_failed_to_show");
    ResumeFlight(true);
}

// Closed before the reward: the panel is shown again at once in its waiting form, and fully with
// the next load's answer, so the flight is never left without a panel.
void AdManager::HandleRewardBasedVideoClosed() {
    // After a reward there is nothing to repair. The startGame check below covers a flight that is
    // already running again, for example after a failed show.
    if (adShown) return;
    GameManager* game = GameManager::instance;
    if (game == nullptr || game->startGame) return;
    Info("App: AdManager: Game: Rewarded: Closed before the reward");
    RequestRewardBasedVideo();
    if (game->buttons != nullptr) game->buttons->SetActive(false);
    if (game->finalMenu != nullptr) game->finalMenu->SetActive(true);
    redisplayPanel_ = true;
}

void AdManager::RedisplayPanelIfClosed() {
    if (!redisplayPanel_) return;
    // Cleared before the panel is shown, so one close brings it back once, even if both a loaded
    // and a failed report arrive.
    redisplayPanel_ = false;
    RedisplayPanel();
}

void AdManager::RedisplayPanel() {
    GameManager* game = GameManager::instance;
    if (game == nullptr) return;
    // The score exchange of this flight has completed already; the panel comes back as it was.
    game->isInternetConnectionAvailable = true;
    game->ShowFinalMenu(false);
}

// --- menu advertisement ---

void AdManager::RequestRewardBasedVideoMenu() {
    Info("App: AdManager: Menu: RequestRewardBasedVideoMenu");
    if (PremiumActive()) {
        Info("App: AdManager: Menu: RequestRewardBasedVideoMenu: Subscription active");
        // Nothing to load: the dispatcher need not ask again on every pass.
        if (RequestFlags::instance != nullptr) RequestFlags::instance->adLoaded = true;
        HandleRewardBasedVideoLoadedMenu();
        return;
    }
    Info("App: AdManager: Menu: RequestRewardBasedVideoMenu: No subscription");
    GoogleAds* first = GoogleAds::instance;
    // Unlike the flight request, this one waits for the network's start-up. If neither network is
    // ready adLoaded keeps its value, so the dispatcher can ask again on a later pass.
    if (FirstNetworkEnabled() && first != nullptr && first->initializationComplete) {
        first->adRewarded = false;
        if (RequestFlags::instance != nullptr) RequestFlags::instance->adLoaded = true;
        first->LoadRewordedAd(rewardedAdMenu, first->adIdMenu, 1);
        Info(std::string("App: AdManager: GoogleAds: Ad Handle 4: ") +
             (rewardedAdMenu != nullptr ? rewardedAdMenu->ResponseInfo() : "null"));
    }
    if (SecondNetworkReady()) {
        UnityAds::instance->adRewarded = false;
        if (RequestFlags::instance != nullptr) RequestFlags::instance->adLoaded = true;
        UnityAds::instance->LoadRewordedAd(UnityAds::instance->adIdMenu);
    }
    requestRewardedAd = true;
}

void AdManager::HandleRewardBasedVideoLoadedMenu() {
    Info("App: AdManager: Menu: HandleRewardBasedVideoLoadedMenu");
    // A loaded advertisement is not enough: the player must also have paid views left in
    // rewardsAd. With no progress record the entries stay disabled.
    const bool enable = CloudVariables::instance != nullptr && CloudVariables::instance->rewardsAd > 0;
    Info(enable ? "App: AdManager: Menu: Enable ADs" : "App: AdManager: Menu: Disable ADs");
    EnableDisableMenuAds(enable);
}

void AdManager::HandleRewardBasedVideoFailedToLoadMenu() {
    Info("App: AdManager: Menu: Rewarded: Failed to load");
    EnableDisableMenuAds(false);
}

void AdManager::ShowRewardBasedVideoMenu() {
    Info("App: AdManager: Menu: Show Menu Video");
    MuteMusic();
    // Both flags describe the current show only. They must be cleared before a network is asked,
    // because a refusal by the first sets menuHandedOver_ before ShowOnFirst returns.
    menuRewardPaid_ = false;
    menuHandedOver_ = false;
    if (PremiumActive()) {
        HandleRewardBasedVideoRewardedMenu(true);
        return;
    }
    if (FirstNetworkEnabled()) {
        if (ShowOnFirst(rewardedAdMenu, 1) == 0) return;
    } else if (SecondNetworkEnabled()) {
        if (ShowOnSecond(true) == 0) return;
    } else {
        UnMuteMusic();
        return;
    }
    Info("App: AdManager: Menu: Disable ADs: AD not loaded");
    // The entries are disabled even when the second network took over, since the advertisement
    // they stood for is gone.
    EnableDisableMenuAds(false);
    // Unless the second network took over, no advertisement will close and unmute the music.
    if (!menuHandedOver_) UnMuteMusic();
}

// Records whether the second network really started. ShowRewardBasedVideoMenu reads the result
// right after the refusal to decide whether it must unmute the music itself.
void AdManager::HandleRewardBasedVideoFailedToShowMenu_FirstStep() {
    if (SecondNetworkReady()) menuHandedOver_ = ShowOnSecond(false) == 0;
}

// Pays for one watched menu advertisement: uses up one view, looks up its price, adds the coins or
// gems, announces them, saves, and requests the next advertisement while views remain.
void AdManager::HandleRewardBasedVideoRewardedMenu(bool enableMusic) {
    const std::string step = "App: AdManager: Menu: HandleRewardBasedVideoRewardedMenu";
    Info(step);
    Event("menu_ad");
    // Set ahead of the early returns below, so the close report does not take this show for one
    // without a reward and request another load.
    menuRewardPaid_ = true;
    CloudVariables* progress = CloudVariables::instance;
    if (progress != nullptr && progress->avatartMainMenu != nullptr) progress->setMainMenuAnimation();
    EnableDisableMenuAds(false);
    Info(step + " 1");
    if (progress == nullptr) return;
    // The count after the decrement is the index, so the table is paid from its end towards its
    // start. With rewardsAd at 3 it becomes 2 and menuAdPrices[2] is paid; the last view, at 1,
    // pays menuAdPrices[0]. An index outside the table returns before anything is paid, announced
    // or saved.
    progress->rewardsAd -= 1;
    const int index = progress->rewardsAd;
    if (index < 0 || index >= static_cast<int>(Configuration::menuAdPrices.size())) return;
    const int value = Configuration::menuAdPrices[static_cast<std::size_t>(index)];
    Info(step + " 2");
    int coins = 0;
    int gems = 0;
    // The sign selects the currency: an entry of -5 pays 5 gems, an entry of 200 pays 200 coins.
    if (value < 0) {
        Info(step + " 3b");
        gems = -value;
        progress->gems += gems;
        progress->UpdateGems();
        Info(step + " 4b");
    } else {
        Info(step + " 3a");
        coins = value;
        progress->coins += coins;
        progress->UpdateCoins();
        Info(step + " 4a");
    }
    StartRoutine(ShowRewardDelayed(coins, gems, enableMusic));
    Info(step + " 5");
    if (ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveLoadedProgress();
    Info(step + " 6");
    // The request comes after the decrement because the loaded handler enables the entries by the
    // remaining count. With premium active that handler runs inside this call.
    if (progress->rewardsAd > 0) RequestRewardBasedVideoMenu();
    Info(step + " 7");
}

// Lets the current frame and the whole next one finish before the music returns and the notice
// appears. Both objects are looked up only after the waits, since they may have changed by then.
engine::Routine AdManager::ShowRewardDelayed(int coins, int gems, bool enableMusic) {
    co_await engine::EndOfFrame();
    co_await engine::NextFrame();
    co_await engine::EndOfFrame();
    if (MainMenuSoundController::instance != nullptr && enableMusic)
        MainMenuSoundController::instance->UnMute();
    if (Notices::instance != nullptr) Notices::instance->ShowReward(coins, gems, 0);
}

void AdManager::HandleRewardBasedVideoClosedMenu() {
    UnMuteMusic();
    // A paid show has already disabled the entries and requested the next load. Only a close
    // without a reward has to do so here, and it uses up none of the paid views.
    if (menuRewardPaid_) return;
    Info("App: AdManager: Menu: Closed before the reward");
    EnableDisableMenuAds(false);
    RequestRewardBasedVideoMenu();
}

// --- handles and screens ---

void AdManager::setRewordedAd(Handle handle, int option) {
    (option == 0 ? rewardedAd : rewardedAdMenu) = std::move(handle);
}

// The handle passed in is ignored; the option alone decides which slot is emptied.
void AdManager::resetRewordedAd(const Handle&, int option) {
    (option == 0 ? rewardedAd : rewardedAdMenu) = nullptr;
}

bool AdManager::CheckActiveObject(const std::string& name) const {
    // Only root objects are compared, by their own active flag. Several roots may share a name,
    // and one active among them is enough.
    bool found = false;
    for (engine::GameObject* root : World().Roots())
        if (root->Name() == name && root->ActiveSelf()) found = true;
    Info((found ? "App: AdManager: CheckActiveObject: Found "
                : "App: AdManager: CheckActiveObject: Not found ") +
         name);
    return found;
}

void AdManager::EnableDisableMenuAds(bool enable) {
    // The shop entry is switched first. If one of its parts is missing the menu object is left
    // alone too, so the two do not end up in different states.
    if (!EnableDisableShopAd(enable) || menuAdObject == nullptr) {
        Info("App: AdManager: Menu: ERROR");
        return;
    }
    menuAdObject->SetActive(enable);
}

bool AdManager::EnableDisableShopAd(bool enable) {
    if (shopAdObject == nullptr) return false;
    auto* picture = shopAdObject->GetComponent<engine::Image>();
    engine::GameObject* nextDay = shopAdObject->FindChild("NextDayText");
    engine::GameObject* button = shopAdObject->FindChild("Button");
    engine::GameObject* image = shopAdObject->FindChild("ImagePanel/Image");
    auto* press = image != nullptr ? image->GetComponent<engine::Button>() : nullptr;
    // All parts are checked before the first change, so a false return means that the shop entry
    // was not touched.
    if (picture == nullptr || nextDay == nullptr || button == nullptr || press == nullptr) return false;
    picture->sprite = enable ? enabledElement : disabledElement;
    nextDay->SetActive(!enable);
    button->SetActive(enable);
    press->interactable = enable;
    return true;
}

}  // namespace vortello
