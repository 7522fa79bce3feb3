/*
 * Starts the second network, turns its reports into load flags, counters and analytics events, and
 * passes closes, rewards and failed shows on to AdManager. Start sets the ids and test mode,
 * initialises the network and registers the rewarded reports; loads are ignored until the
 * initialisation report has set initializationComplete. The handler for a report is chosen when
 * the report is handled, from the object active at that moment, so a change of screen while an
 * advertisement runs changes who hears of it.
 */
#include "ads/unity_ads.h"

#include <optional>
#include <utility>

#include "accounts/user.h"
#include "ads/ad_manager.h"
#include "ads/ad_player.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "flight/main_menu_sound_controller.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

namespace vortello {

namespace {

// A true answer also proves that AdManager::instance is set, which is why callers use the instance
// without a check of their own.
bool ScreenActive(const char* name) {
    return AdManager::instance != nullptr && AdManager::instance->CheckActiveObject(name);
}

}  // namespace

void UnityAds::DeclareFields(engine::FieldTable& fields) {
    fields.Add("gameId", gameId);
    DeclareUnitFields(fields);
    fields.Add("testMode", testMode);
}

void UnityAds::ListMethods(engine::MethodList& methods) {
    methods.Add("RequestBanner", [this] { RequestBanner(); });
    methods.Add("DeleteBanner", [this] { DeleteBanner(); });
    // By unit id; without one, the flight unit.
    methods.AddWithArguments("LoadRewordedAd", 0, [this](const engine::FieldArray& args) {
        const std::string* id = engine::TextArgument(args, 0);
        LoadRewordedAd(id != nullptr ? *id : adId);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("ShowRewardedAd", 0, [this](const engine::FieldArray& args) {
        const std::string* id = engine::TextArgument(args, 0);
        return std::optional<engine::FieldValue>(ShowRewardedAd(id != nullptr ? *id : adId));
    });
}

void UnityAds::Start() {
    Info("App: AdManager: UnityAds: Start!");
    const DeploymentSettings& settings = Configuration::Deployment();
    gameId = settings.UNITY_ADS_GAME_ID;
    // FirebaseInterface::SaveUser later puts this id into the player's record, so it is kept in
    // the progress here.
    if (CloudVariables::instance != nullptr) CloudVariables::instance->unityId = Network()->AdvertiserId();
    Network()->SetManualLoading(true);
    // The service has no test units of its own: administrators and testers get its test mode.
    const User* user = User::instance;
    // Rights that are not read yet count as none, so an administrator can start with testMode
    // false; UseTestMode switches it once the rights are in.
    testMode = user != nullptr && user->isRightsReady && (user->isAdmin || user->isTester);
    InitializeNetwork();
    Network()->SetRewardedReports(RewardedReports());
    adId = settings.UNITY_ADS_REWARDED_ID;
    adIdMenu = settings.UNITY_ADS_REWARDED_MENU_ID;
    adIdBanner = settings.UNITY_ADS_BANNER_ID;
}

// Passes gameId and testMode as they stand, so both must be set before the call. A failure only
// logs: after a failed first initialisation LoadRewordedAd keeps returning early.
void UnityAds::InitializeNetwork() {
    Network()->Initialize(
        gameId, testMode, Handed([this](const std::optional<AdError>& error) {
            if (error) {
                services_->log->Error("App: AdManager: UnityAds: Initialization failed: " + error->message);
                return;
            }
            initializationComplete = true;
            Info("App: AdManager: UnityAds: Initialization complete");
        }));
}

void UnityAds::UseTestMode(bool test) {
    // An unchanged mode must not initialise the service again, so repeated calls with the same
    // rights cost nothing.
    if (test == testMode) return;
    testMode = test;
    Info(std::string("App: AdManager: UnityAds: Test mode: ") + (test ? "True" : "False"));
    InitializeNetwork();
}

MediationReports UnityAds::RewardedReports() {
    MediationReports reports;
    reports.ready = Handed([this] { Ready(); });
    reports.loadFailed = Handed([this](const AdError&) { LoadFailed(); });
    reports.opened = [] {};
    reports.closed = Handed([this] { Closed(); });
    reports.rewarded = Handed([this] { Rewarded(); });
    reports.showFailed = Handed([this](const AdError&) { ShowFailed(); });
    reports.clicked = Handed([] { CountAdProgress(&CloudVariables::unityAdsClickedCounter); });
    return reports;
}

void UnityAds::Ready() {
    Info("App: AdManager: UnityAds: Ad Loaded");
    Event("ad_unity_success", {{"type", "load"}});
    // The two flags are read together: a finished load has loadInProgress false, and loadSuccess
    // then tells which way it ended.
    loadInProgress = false;
    loadSuccess = true;
}

void UnityAds::LoadFailed() {
    Info("App: AdManager: UnityAds: Ad Load Failed");
    Event("ad_unity_failed", {{"type", "load"}});
    loadInProgress = false;
    loadSuccess = false;
}

// Besides the music, a close before the reward goes to the orchestration, which keeps the flight
// (or the menu) usable.
void UnityAds::Closed() {
    // Comes before the look for AdManager, so the music returns even when there is no manager to
    // tell.
    if (MainMenuSoundController::instance != nullptr) MainMenuSoundController::instance->UnMute();
    AdManager* manager = AdManager::instance;
    if (manager == nullptr) return;
    // "Game" is asked first, so the flight's handler wins if both objects are active.
    if (manager->CheckActiveObject("Game"))
        manager->HandleRewardBasedVideoClosed();
    else if (manager->CheckActiveObject("Menu"))
        manager->HandleRewardBasedVideoClosedMenu();
}

void UnityAds::Rewarded() {
    // Drops a repeated reward report: until adRewarded is cleared, neither the counter nor
    // AdManager's reward handlers run again.
    if (adRewarded) return;
    adRewarded = true;
    Event("ad_unity_success", {{"type", "rewarded"}});
    Info("App: AdManager: UnityAds: Ad Completed");
    CountAdProgress(&CloudVariables::unityAdsCounter);
    if (ScreenActive("Game"))
        AdManager::instance->HandleRewardBasedVideoRewarded(false);
    else if (ScreenActive("Menu"))
        AdManager::instance->HandleRewardBasedVideoRewardedMenu(false);
    else
        Info("App: AdManager: UnityAds: Show reward success: Unknown ad unit");
}

void UnityAds::ShowFailed() {
    Info("App: AdManager: UnityAds: Show Rewarded Ad Failed");
    Event("ad_unity_failed", {{"type", "rewarded"}});
    // Only a flight has a handler for a failed show. On the menu nothing more happens, and the log
    // line is for neither screen being active.
    if (ScreenActive("Game"))
        AdManager::instance->HandleRewardBasedVideoFailedToShow();
    else if (!ScreenActive("Menu"))
        Info("App: AdManager: UnityAds: Show reward failure: Unknown Ad Unit");
}

// An advertisement that is already available is marked as loaded at once, without a new request.
// Otherwise the flags stay at "in progress, no success" until Ready or LoadFailed answers.
void UnityAds::LoadRewordedAd(const std::string&) {
    if (!initializationComplete) return;
    loadInProgress = true;
    if (!Network()->IsRewardedAvailable()) {
        Info("App: AdManager: UnityAds: Loading the rewarded ad.");
        loadSuccess = false;
        Network()->LoadRewarded();
        return;
    }
    loadInProgress = false;
    loadSuccess = true;
}

int UnityAds::ShowRewardedAd(const std::string&) {
    Info("App: AdManager: UnityAds: Show the rewarded ad");
    Event("ad_unity_success", {{"type", "show"}});
    if (Network()->IsRewardedAvailable()) {
        Network()->ShowRewarded();
        return 0;
    }
    Info("App: AdManager: UnityAds: Show: Failed");
    // During a flight AdManager has already been told of the refusal when the caller gets -1.
    if (ScreenActive("Game"))
        AdManager::instance->HandleRewardBasedVideoFailedToShow();
    else if (!ScreenActive("Menu"))
        Info("App: AdManager: UnityAds: Show reward failure: Unknown scene");
    return -1;
}

void UnityAds::RequestBanner() {
    if (bannerShown_) return;
    // Set before the load is answered, so further requests made while it is pending are ignored.
    bannerShown_ = true;
    BannerReports reports;
    reports.loaded = Handed([this](const std::string& info) { BannerLoaded(info); });
    reports.loadFailed = Handed([this](const AdError&) {
        Event("ad_unity_banner_failed", {{"type", "load"}});
        DeleteBanner();
    });
    reports.clicked = Handed([this] {
        Event("ad_unity_banner_clicked", {{"type", "show"}});
        CountAdProgress(&CloudVariables::unityBannerClickedCounter);
    });
    Network()->LoadBanner(adIdBanner, std::move(reports));
}

void UnityAds::BannerLoaded(const std::string& info) {
    Info("App: AdManager: UnityAds: Banner loaded: " + info);
    Event("ad_unity_banner_success", {{"type", "load"}});
    CountAdProgress(&CloudVariables::unityBannerLoadedCounter);
}

}  // namespace vortello
