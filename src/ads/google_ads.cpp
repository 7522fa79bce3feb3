/*
 * Loads and shows the first network's rewarded advertisements and its banner. Start begins the
 * network's start-up and picks the units. LoadRewordedAd keeps a usable handle or asks for a new
 * one, and Loaded passes the result to AdManager, which owns the slots for flight (0) and menu
 * (1). ShowRewardedAd reports refusals, rewards and closes back to AdManager by the same option.
 * The network's callbacks go through Handed, which brings them to the main loop.
 */
#include "ads/google_ads.h"

#include <utility>

#include "accounts/user.h"
#include "ads/ad_manager.h"
#include "ads/ad_player.h"
#include "engine/field_table.h"
#include "engine/inspector.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"

namespace vortello {

namespace {

// The reward's amount as the network's log line shows it: no trailing zeros.
std::string AmountText(double amount) {
    // std::to_string writes six decimals: 10 gives "10.000000", loses its zeros down to "10." and
    // then the point, leaving "10". The point stops the loop before it reaches the zeros of the
    // whole number; 0.5 stays "0.5".
    std::string text = std::to_string(amount);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

void GoogleAds::DeclareFields(engine::FieldTable& fields) { DeclareUnitFields(fields); }

void GoogleAds::ListMethods(engine::MethodList& methods) {
    methods.Add("RequestBanner", [this] { RequestBanner(); });
    methods.Add("DeleteBanner", [this] { DeleteBanner(); });
    // By option (0 flight, 1 menu), with the unit and the orchestrator's handle of that option.
    methods.AddWithArguments("LoadRewordedAd", 1, [this](const engine::FieldArray& args) {
        const auto option = engine::IntArgument(args, 0);
        // Without a usable option, or before AdManager exists, the call does nothing and returns
        // an empty value.
        if (!option || AdManager::instance == nullptr) return std::optional<engine::FieldValue>{};
        AdManager& manager = *AdManager::instance;
        LoadRewordedAd(*option == 0 ? manager.rewardedAd : manager.rewardedAdMenu, *option == 0 ? adId : adIdMenu,
                       *option);
        return std::optional<engine::FieldValue>{};
    });
    methods.AddWithArguments("ShowRewardedAd", 1, [this](const engine::FieldArray& args) {
        const auto option = engine::IntArgument(args, 0);
        if (!option || AdManager::instance == nullptr) return std::optional<engine::FieldValue>{};
        AdManager& manager = *AdManager::instance;
        return std::optional<engine::FieldValue>(
            ShowRewardedAd(*option == 0 ? manager.rewardedAd : manager.rewardedAdMenu, *option));
    });
}

void GoogleAds::Error(std::string_view line) const {
    services_->log->Error(line);
}

void GoogleAds::Start() {
    Info("App: AdManager: GoogleAds: Start!");
    // The answer may come after Start has returned. On failure initializationComplete stays false,
    // which keeps AdManager from requesting menu advertisements here.
    Network()->Initialize(Handed([this](bool ready) {
        if (!ready) {
            Error("App: AdManager: GoogleAds: Initialization failed");
            return;
        }
        initializationComplete = true;
        Info("App: AdManager: GoogleAds: Initialization complete");
    }));
    const User* user = User::instance;
    // Admins and testers get the test units. With no User yet the choice falls on the regular
    // ones.
    UseUnits(user != nullptr && (user->isAdmin || user->isTester));
}

void GoogleAds::UseUnits(bool test) {
    const DeploymentSettings& units = Configuration::Deployment();
    adId = test ? units.AD_MOB_REWARDED_TEST_ID : units.AD_MOB_REWARDED_ID;
    adIdMenu = test ? units.AD_MOB_REWARDED_MENU_TEST_ID : units.AD_MOB_REWARDED_MENU_ID;
    adIdBanner = test ? units.AD_MOB_BANNER_TEST_ID : units.AD_MOB_BANNER_ID;
}

// Both flags are reset first, so an old success cannot be read as the answer to this load. A
// handle that can still show counts as a finished load without asking the network; one that cannot
// is destroyed before its replacement is requested.
void GoogleAds::LoadRewordedAd(Handle handle, const std::string& id, int option) {
    loadInProgress = true;
    loadSuccess = false;
    if (handle != nullptr) {
        if (handle->CanShowAd()) {
            FinishLoad(true);
            return;
        }
        handle->Destroy();
    }
    Info("App: AdManager: GoogleAds: Loading the rewarded ad.");
    // The network's answer does not say which slot it is for, so the option travels with the
    // callback.
    Network()->LoadRewarded(id, Handed([this, option](Handle ad, std::optional<AdError> error) {
                                Loaded(std::move(ad), std::move(error), option);
                            }));
    // Marks the end of the request only; the result arrives through Loaded.
    Info("App: AdManager: GoogleAds: Loading END.");
}

void GoogleAds::Loaded(Handle advertisement, std::optional<AdError> error, int option) {
    AdManager* manager = AdManager::instance;
    // An error counts as a failure even if an advertisement came with it. The slot of this option
    // is then emptied, so a later show finds no handle and is refused.
    if (advertisement == nullptr || error) {
        const std::string code = error ? std::to_string(error->code) : "null";
        const std::string message = error ? error->message : "null";
        Error("App: AdManager: GoogleAds: Rewarded ad failed to load an ad with error : " + message);
        Event("ad_google_failed",
              {{"type", "load"}, {"type2", "handle"}, {"errorcode", code}, {"error_message", message}});
        FinishLoad(false);
        if (manager != nullptr) manager->resetRewordedAd(advertisement, option);
        return;
    }
    advertisement->OnClicked(Handed([] { CountAdProgress(&CloudVariables::googleAdsClickedCounter); }));
    Info("App: AdManager: GoogleAds: Rewarded ad loaded with response : " + advertisement->ResponseInfo());
    if (advertisement->CanShowAd()) {
        Info("App: AdManager: GoogleAds: Success");
        Event("ad_google_success", {{"type", "load"}});
        FinishLoad(true);
    } else {
        Info("App: AdManager: GoogleAds: Failed to show");
        // An advertisement that cannot be shown yet gets a second check after one second. Until
        // then loadInProgress stays true, because FinishLoad has not run.
        StartRoutine(ShowAdWithDelay(1.0, advertisement, error));
    }
    // Stored in both cases, even while the delayed check is still waiting.
    if (manager != nullptr) manager->setRewordedAd(advertisement, option);
}

// The parameters are taken by value because the routine goes on after Loaded has returned, when
// references to its locals would dangle. Loaded starts it only without an error, so a failure here
// is logged with "null" as code and message.
engine::Routine GoogleAds::ShowAdWithDelay(double delay, Handle advertisement, std::optional<AdError> error) {
    co_await engine::WaitSeconds(delay);
    if (advertisement != nullptr && advertisement->CanShowAd()) {
        Info("App: AdManager: GoogleAds: Success - delay");
        Event("ad_google_success", {{"type", "load"}});
        FinishLoad(true);
        co_return;
    }
    Info("App: AdManager: GoogleAds: Failed to show - delay");
    Event("ad_google_failed", {{"type", "load"},
                               {"type2", "showerror"},
                               {"errorcode", error ? std::to_string(error->code) : "null"},
                               {"error_message", error ? error->message : "null"}});
    FinishLoad(false);
}

// The result is left in the two flags and AdManager is not called. Flight and menu loads share
// them, so they describe whichever load wrote last.
void GoogleAds::FinishLoad(bool success) {
    loadInProgress = false;
    loadSuccess = success;
}

// Returns 0 once the show has been started and 1 when it is refused. A refusal calls AdManager's
// first-step handler before returning, so the second network may already be showing when the
// caller sees the 1.
int GoogleAds::ShowRewardedAd(const Handle& handle, int option) {
    Info(std::string("App: AdManager: GoogleAds: Ad Handle: ") +
         (handle != nullptr ? handle->ResponseInfo() : "null"));
    const bool showable = handle != nullptr && handle->CanShowAd();
    if (handle != nullptr)
        Info(std::string("App: AdManager: GoogleAds: Ad Show status: ") + (showable ? "True" : "False"));
    AdManager* manager = AdManager::instance;
    if (!showable) {
        Info("App: AdManager: GoogleAds: Failed to show");
        Event("ad_google_failed", {{"type", "show"}});
        if (manager != nullptr) {
            if (option == 1)
                manager->HandleRewardBasedVideoFailedToShowMenu_FirstStep();
            else
                manager->HandleRewardBasedVideoFailedToShow_FirstStep();
        }
        return 1;
    }
    Event("ad_google_success", {{"type", "show"}});
    handle->Show(Handed([this, option](const AdReward& reward) { Rewarded(reward, option); }),
                 Handed([option] { Closed(option); }));
    return 0;
}

void GoogleAds::Rewarded(const AdReward& reward, int option) {
    if (adRewarded) return;
    // Set before AdManager is told: the menu reward may request the next advertisement at once,
    // which clears this flag. Setting it afterwards would block that advertisement's reward. It
    // also makes a repeated report for the same show pay nothing.
    adRewarded = true;
    CountAdProgress(&CloudVariables::googleAdsCounter);
    if (AdManager* manager = AdManager::instance) {
        if (option == 1)
            manager->HandleRewardBasedVideoRewardedMenu(true);
        else
            manager->HandleRewardBasedVideoRewarded(true);
    }
    Info("App: AdManager: GoogleAds: Rewarded ad rewarded the user. Type: " + reward.type +
         ", amount: " + AmountText(reward.amount) + ".");
}

// Not a report the orchestration relies on: it decides whether a close before the reward matters.
void GoogleAds::Closed(int option) {
    if (AdManager* manager = AdManager::instance) {
        if (option == 1)
            manager->HandleRewardBasedVideoClosedMenu();
        else
            manager->HandleRewardBasedVideoClosed();
    }
}

void GoogleAds::RequestBanner() {
    // The old banner is removed first, so this adapter has at most one on screen.
    DeleteBanner();
    Event("ad_google_banner", {});
    Network()->ShowBanner(adIdBanner,
                          Handed([] { CountAdProgress(&CloudVariables::googleBannerClickedCounter); }));
    bannerShown_ = true;
    // Counted when the banner is requested, without waiting for an answer from the network.
    CountAdProgress(&CloudVariables::googleBannerLoadedCounter);
}

}  // namespace vortello
