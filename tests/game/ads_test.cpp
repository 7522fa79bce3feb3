// Advertising in the whole game, on the local networks: the continue by advertisement, the day's
// menu rewards, the banner, the premium boost, the remote switches and the hand-over between the
// two networks.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "accounts/user.h"
#include "adapters/local_ad_network.h"
#include "ads/ad_manager.h"
#include "ads/google_ads.h"
#include "ads/unity_ads.h"
#include "engine/audio_source.h"
#include "flight/game_manager.h"
#include "flight/main_menu_sound_controller.h"
#include "flight/player.h"
#include "flight/request_flags.h"
#include "progress/cloud_game_variables.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "support/test_world.h"

namespace vortello::testing {
namespace {

// The tests mask continueCliced with this bit, so other bits set in it do not disturb the checks.
constexpr int kAdBit = Configuration::CONTINUE_AD_MASK;
// The length of a show at 60 frames a second, cut to whole frames, plus 4 frames for the reward to
// take effect. A show of 5 seconds would give 304.
constexpr int kShowFrames = static_cast<int>(LocalAdSchedule::kShowSeconds * 60) + 4;

// This and the two helpers below read the singleton at each call instead of keeping a reference,
// which matters where one test builds several worlds in turn.
CloudVariables& Progress() {
    return *CloudVariables::instance;
}
GameManager& Game() {
    return *GameManager::instance;
}
AdManager& Ads() {
    return *AdManager::instance;
}

// Holds one world per test, since the test framework constructs the fixture anew each time. The
// helpers bring that world to a known point: loaded and ready, a network scripted or switched, a
// flight crashed. The tests then press buttons and compare network counters, recorded events and
// game state.
class AdsTest : public ::testing::Test {
protected:
    explicit AdsTest(TestWorld::Setup setup = TestWorld::SignedIn()) : world(std::move(setup)) {}

    LocalAdUnitNetwork& First() { return world.Adapters().FirstAds(); }
    LocalAdMediationNetwork& Second() { return world.Adapters().SecondAds(); }

    // Signed in, the record and the rights loaded: the dispatcher now hands out load results.
    void UntilReady(bool menuLoads = true) {
        // The waits follow the order of loading: the record, then the rights, then the
        // advertisements. A failed ASSERT leaves this helper but not the calling test, which goes
        // on and reports its own failures too.
        world.UntilRecordLoaded();
        ASSERT_TRUE(world.FramesUntil([] { return User::instance->isRightsReady; }));
        // The menu advertisement has been asked for and has loaded.
        if (menuLoads) {
            // The second condition waits until no flight request is pending either, so later load
            // scripts and counts start from a quiet network. Pass false for networks that do not
            // finish initializing, where this wait would run out.
            ASSERT_TRUE(world.FramesUntil(
                [] { return RequestFlags::instance->adLoaded && !AdManager::instance->requestRewardedAd; }));
        }
        Progress().tutorial = 1;
    }
    // The flight advertisement loaded at start is still there and would be reused; without it the
    // next flight's load goes to the network.
    void WithoutLoadedFlightAdvertisement() { Ads().rewardedAd = nullptr; }
    // A flight start asks twice (preparing the flight, then its restart).
    void FirstNetworkFillsNothing() {
        // One scripted answer serves one load, hence two for the two requests of a flight start.
        First().ScriptLoad(LocalLoadAnswer::NoFill);
        First().ScriptLoad(LocalLoadAnswer::NoFill);
    }
    // The value 1 means on and anything else off, as AdsSwitchesTest checks with 0 and 2. Call it
    // after the record has loaded, as the tests here do when they sign in.
    void Switches(int first, int second) {
        CloudGameVariables::instance->googleAdsEnabled = first;
        CloudGameVariables::instance->unityAdsEnabled = second;
    }
    // A flight flown into the first wall, its end panel shown with its buttons.
    void CrashedFlight() {
        // After the one tap nobody steers, so the flight ends at a wall. The death comes before
        // the panel's buttons, so both are awaited in turn.
        world.Press("Menu/PlayButton");
        world.Tap();
        ASSERT_TRUE(world.FramesUntil([] { return !Player::instance->isAlive; }));
        ASSERT_TRUE(world.FramesUntil([this] { return world.IsActive("Game/FinalMenu/Buttons"); }));
    }
    // Despite the field's name, the bit means that the continue by advertisement is on offer: it
    // is up before the button is pressed and down again once the reward has been given.
    bool UntilAdContinue() {
        return world.FramesUntil([] { return (Game().continueCliced & kAdBit) != 0; });
    }
    // Counts the recorded events of that name. With a type given, an event counts only if it has a
    // parameter "type" with that text, so Count("ad_google_failed", "show") passes over failures
    // of any other type. The "type" parameter must hold a string, or std::get throws.
    int Count(const std::string& event, const std::string& type = "") {
        int n = 0;
        for (const RecordedEvent& e : world.Events()) {
            if (e.name != event) continue;
            bool typed = type.empty();
            for (const AnalyticsParameter& p : e.parameters)
                if (p.name == "type" && std::get<std::string>(p.value) == type) typed = true;
            n += typed ? 1 : 0;
        }
        return n;
    }
    float MusicVolume() { return MainMenuSoundController::instance->audioData->volume; }

    TestWorld world;
};

// Premium players never see a network: no world of theirs signs in, so the boost stays as set.
class PremiumAdsTest : public AdsTest {
protected:
    // The base class builds the world first, so the progress singleton exists by the time the body
    // sets the flag.
    PremiumAdsTest() : AdsTest(TestWorld::Setup{}) { Progress().subsriptionActive = true; }
};

TEST_F(PremiumAdsTest, TheContinueIsOfferedAtOnceAndTakenWithoutANetwork) {
    world.Frame();
    Progress().tutorial = 1;
    CrashedFlight();
    // No wait for the offer here: the bit must already be up when the panel's buttons appear.
    EXPECT_EQ(Game().continueCliced & kAdBit, kAdBit);
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    EXPECT_EQ(Count("game_continue_ad"), 1);
    world.Frame();
    EXPECT_TRUE(Player::instance->isAlive);
    // The counters do not go below zero, so a sum of 0 proves that none of the three was used.
    EXPECT_EQ(First().Loads() + First().Shows() + First().Banners(), 0);
    EXPECT_EQ(Second().Loads() + Second().Shows() + Second().Banners(), 0);
}

TEST_F(PremiumAdsTest, MenuRewardsFollowTheDayTableAndStopAfterTheFifth) {
    world.Frame();
    Progress().rewardsAd = 5;
    Ads().RequestRewardBasedVideoMenu();
    ASSERT_TRUE(world.IsActive("Menu/HomeMenu/MenuAdButton"));
    struct Paid {
        int coins;
        int gems;
    };
    // The amount depends on how many rewards are left: 5 pays 300 coins, 4 pays 700, then 3, 2 and
    // 1 pay 20, 30 and 50 gems. The start value of 5 above is therefore part of the table.
    for (const Paid expected : {Paid{300, 0}, Paid{700, 0}, Paid{0, 20}, Paid{0, 30}, Paid{0, 50}}) {
        // Balances are taken anew in each round, so the checks see one reward and not the running
        // total.
        const int coins = Progress().coins;
        const int gems = Progress().gems;
        world.Press("Menu/HomeMenu/MenuAdButton");
        EXPECT_EQ(Progress().coins - coins, expected.coins);
        EXPECT_EQ(Progress().gems - gems, expected.gems);
        // The reward is already paid at the press, but the music stays silent until the message
        // panel shows it, within the next two frames.
        EXPECT_EQ(MusicVolume(), 0.0f) << "muted until the reward is shown";
        world.Frames(2);
        EXPECT_GT(MusicVolume(), 0.0f);
        EXPECT_TRUE(world.IsActive("Menu/MessagePanel"));
    }
    EXPECT_EQ(Progress().rewardsAd, 0);
    EXPECT_FALSE(world.IsActive("Menu/HomeMenu/MenuAdButton"));
    EXPECT_FALSE(world.IsActive("Menu/ShopMenu/ShopAdItem/Button"));
    EXPECT_TRUE(world.Object("Menu/ShopMenu/ShopAdItem/NextDayText")->ActiveSelf());
    EXPECT_EQ(Count("menu_ad"), 5);
    EXPECT_EQ(First().Loads() + Second().Loads(), 0);
}

TEST_F(PremiumAdsTest, AMenuRewardWithNoneLeftTodayPaysNothing) {
    world.Frame();
    Progress().rewardsAd = 0;
    const int coins = Progress().coins;
    const int gems = Progress().gems;
    // Called directly because no menu button is offered at 0. The counter still goes down to -1,
    // which has no entry in the day table, so neither balance moves.
    Ads().HandleRewardBasedVideoRewardedMenu(true);
    EXPECT_EQ(Progress().rewardsAd, -1);
    EXPECT_EQ(Progress().coins, coins);
    EXPECT_EQ(Progress().gems, gems);
}

TEST_F(AdsTest, AWatchedAdvertisementResumesTheFlightAndIsNotOfferedAgain) {
    UntilReady();
    CrashedFlight();
    ASSERT_TRUE(UntilAdContinue());
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    EXPECT_EQ(First().Shows(), 1);
    // Runs past the end of the show, where the reward resumes the flight.
    world.Frames(kShowFrames);
    EXPECT_TRUE(Player::instance->isAlive);
    EXPECT_TRUE(Ads().adShown);
    EXPECT_EQ(Progress().googleAdsCounter, 1);
    // A load finishing after the reward leaves the continue closed.
    Ads().HandleRewardBasedVideoLoaded();
    // adShown is set by now, and the late load must not raise the offer again for this flight.
    EXPECT_EQ(Game().continueCliced & kAdBit, 0);
}

TEST_F(AdsTest, TheFirstNetworkRefusesAndHandsOverToTheSecondOnce) {
    UntilReady();
    WithoutLoadedFlightAdvertisement();
    FirstNetworkFillsNothing();
    CrashedFlight();
    ASSERT_TRUE(UntilAdContinue()) << "the second network's load is enough";
    // The first network holds nothing to show, so the press below fails there and passes straight
    // to the second. That is why a failure of type "show" is counted although no first
    // advertisement appeared.
    EXPECT_EQ(Ads().rewardedAd, nullptr);
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    EXPECT_EQ(Count("ad_google_failed", "show"), 1);
    EXPECT_EQ(Second().Shows(), 1);
    world.Frames(kShowFrames);
    EXPECT_EQ(Second().Shows(), 1) << "not asked a second time";
    EXPECT_EQ(Count("ad_unity_success", "rewarded"), 1);
    // Two networks were tried, but the player continued once, so one event is expected and no
    // failure event.
    EXPECT_EQ(Count("game_continue_ad"), 1);
    EXPECT_EQ(Count("game_continue_ad_failed_to_show"), 0);
    EXPECT_TRUE(Player::instance->isAlive);
    EXPECT_EQ(Progress().unityAdsCounter, 1);
}

TEST_F(AdsTest, ALoadFailureBeforeAnyContinueRequestStillOffersTheContinue) {
    UntilReady();
    // The second network still holds the menu's advertisement, so only the first is asked.
    Switches(1, 0);
    WithoutLoadedFlightAdvertisement();
    FirstNetworkFillsNothing();
    CrashedFlight();
    // This flag marks the flight whose load failed. The continue is then offered without an
    // advertisement, and taking it resumes the flight on the next frame with no show on either
    // network.
    ASSERT_TRUE(world.FramesUntil([] { return AdManager::instance->adLoadFailedStatus; }));
    EXPECT_EQ(Game().continueCliced & kAdBit, kAdBit);
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    EXPECT_EQ(Count("game_continue_ad"), 1);
    world.Frame();
    EXPECT_TRUE(Player::instance->isAlive);
    EXPECT_EQ(First().Shows() + Second().Shows(), 0);
}

TEST_F(AdsTest, ALoadFailureAfterAnAdvertisementContinueWithdrawsIt) {
    UntilReady();
    CrashedFlight();
    ASSERT_TRUE(UntilAdContinue());
    // Set by hand to stand for a continue already asked for. This is what separates the case from
    // the test above: the same load failure now takes the offer away and leaves adLoadFailedStatus
    // down.
    Game().clickedCounter = 1;
    Switches(1, 0);
    WithoutLoadedFlightAdvertisement();
    // One answer is enough here, because the request below is made directly and not by a flight
    // start.
    First().ScriptLoad(LocalLoadAnswer::NoFill);
    Ads().RequestRewardBasedVideo();
    ASSERT_TRUE(world.FramesUntil([] { return !AdManager::instance->requestRewardedAd; }));
    EXPECT_EQ(Game().continueCliced & kAdBit, 0);
    EXPECT_FALSE(Ads().adLoadFailedStatus);
}

TEST(AdsSwitchesTest, OnlyTheValueOneSwitchesANetworkOn) {
    struct Case {
        int first;
        int second;
        bool firstBanner;
        bool secondBanner;
    };
    // With both on, the first network gets the banner although both load advertisements. The
    // second gets the banner when the first is off, and a 2 counts as off, so {2, 0} brings
    // neither banners nor loads.
    for (const Case c : {Case{1, 1, true, false}, Case{0, 1, false, true}, Case{2, 1, false, true},
                         Case{2, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        // A new world for each case, so that banners and loads from one case cannot carry over
        // into the next.
        TestWorld fresh(TestWorld::SignedIn());
        fresh.UntilRecordLoaded();
        CloudGameVariables::instance->googleAdsEnabled = c.first;
        CloudGameVariables::instance->unityAdsEnabled = c.second;
        Progress().tutorial = 1;
        LocalAdUnitNetwork& first = fresh.Adapters().FirstAds();
        LocalAdMediationNetwork& second = fresh.Adapters().SecondAds();
        // The networks may have been used while the world started, so the checks compare with
        // these counts and not with zero.
        const int firstBanners = first.Banners();
        const int firstLoads = first.Loads();
        const int secondBanners = second.Banners();
        const int secondLoads = second.Loads();
        fresh.Press("Menu/PlayButton");
        EXPECT_EQ(first.Banners() > firstBanners, c.firstBanner);
        EXPECT_EQ(second.Banners() > secondBanners, c.secondBanner);
        // Loads follow each network's own switch, unlike the banner, where the first network takes
        // precedence.
        EXPECT_EQ(first.Loads() > firstLoads, c.first == 1);
        EXPECT_EQ(second.Loads() > secondLoads, c.second == 1);
    }
}

TEST_F(AdsTest, WithOnlyTheSecondNetworkEverythingComesFromIt) {
    UntilReady();
    // Switched after UntilReady, so the start still ran with the world's own switches; the flight
    // is what the counts below are about.
    Switches(0, 1);
    CrashedFlight();
    ASSERT_TRUE(UntilAdContinue());
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    world.Frames(kShowFrames);
    EXPECT_TRUE(Player::instance->isAlive);
    EXPECT_EQ(First().Shows(), 0);
    EXPECT_EQ(Second().Shows(), 1);
    EXPECT_EQ(Count("ad_unity_banner_success", "load"), 1);
    EXPECT_EQ(Count("ad_google_success", "show"), 0);
}

TEST_F(AdsTest, AClosedAdvertisementBringsThePanelBackWithTheContinue) {
    UntilReady();
    CrashedFlight();
    ASSERT_TRUE(UntilAdContinue());
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    // Stops partway through the show, so closing it now brings no reward.
    world.Frames(30);
    First().Close();
    world.Frames(3);
    EXPECT_TRUE(world.IsActive("Game/FinalMenu"));
    // The panel returns before its buttons do. They wait for the next load, and then the continue
    // is on offer again because the closed advertisement did not use it up.
    EXPECT_FALSE(world.IsActive("Game/FinalMenu/Buttons")) << "waiting for the next advertisement";
    ASSERT_TRUE(world.FramesUntil([this] { return world.IsActive("Game/FinalMenu/Buttons"); }));
    EXPECT_EQ(Game().continueCliced & kAdBit, kAdBit);
    EXPECT_EQ(Count("game_continue_ad"), 0);
    EXPECT_FALSE(Player::instance->isAlive);
}

TEST_F(AdsTest, TheSecondNetworkKeepsItsOneBanner) {
    world.Frame();
    Switches(0, 1);
    const int banners = Second().Banners();
    Ads().RequestBanner();
    // The second request finds the banner already there and must not create another, so the count
    // rises by 1 for both calls.
    Ads().RequestBanner();
    EXPECT_EQ(Second().Banners() - banners, 1);
    Ads().DeleteBanner();
    EXPECT_FALSE(Second().BannerVisible());
    // After the deletion a request creates a banner again, which makes 2 since the start of the
    // test.
    Ads().RequestBanner();
    EXPECT_EQ(Second().Banners() - banners, 2);
}

TEST(AdsRightsTest, TestersGetTheFirstNetworksTestUnitsOnceTheRightsArrive) {
    TestWorld world;
    world.Frame();
    const DeploymentSettings& units = Configuration::Deployment();
    EXPECT_EQ(GoogleAds::instance->adId, units.AD_MOB_REWARDED_ID);
    // This world is not signed in, so the rights are raised by hand. The ids change in the next
    // frame, not at the assignment.
    User::instance->isTester = true;
    User::instance->isRightsReady = true;
    world.Frame();
    EXPECT_EQ(GoogleAds::instance->adId, units.AD_MOB_REWARDED_TEST_ID);
    EXPECT_EQ(GoogleAds::instance->adIdMenu, units.AD_MOB_REWARDED_MENU_TEST_ID);
    EXPECT_EQ(GoogleAds::instance->adIdBanner, units.AD_MOB_BANNER_TEST_ID);
}

// A first-network advertisement that cannot be shown yet when it loads is looked at again 1 s later;
// only then is the load finished, either way.
TEST(AdsRecheckTest, AnAdvertisementNotYetShowableIsCheckedAgainASecondLater) {
    struct Case {
        // Seconds after the load until the advertisement can be shown; empty means that it does
        // not become showable. With 0.5 it is ready before the second look at 1 s, so that case
        // ends in success.
        std::optional<double> showableAfter;
        const char* line;
        bool success;
    };
    for (const Case c : {Case{0.5, "App: AdManager: GoogleAds: Success - delay", true},
                         Case{std::nullopt, "App: AdManager: GoogleAds: Failed to show - delay", false}}) {
        SCOPED_TRACE(c.line);
        TestWorld fresh;
        fresh.Frame();
        GoogleAds& first = *GoogleAds::instance;
        // The flight advertisement asked for at start comes first.
        ASSERT_TRUE(fresh.FramesUntil([&first] { return !first.loadInProgress; }));
        // Takes away the lines logged at start, so that the waits below match this load's lines.
        fresh.TakeLogs();
        // Scripted after the start's own load has finished, otherwise that load could use up the
        // script.
        fresh.Adapters().FirstAds().ScriptNotShowableAtLoad(c.showableAfter);
        first.LoadRewordedAd(nullptr, first.adId, 0);
        ASSERT_TRUE(fresh.FramesUntil(
            [&fresh] { return fresh.Logged("App: AdManager: GoogleAds: Failed to show"); }));
        EXPECT_TRUE(first.loadInProgress) << "not finished before the second look";
        // 70 frames cover the second's delay, 60 frames at 60 a second, with 10 to spare.
        ASSERT_TRUE(fresh.FramesUntil([&first] { return !first.loadInProgress; }, 70));
        EXPECT_TRUE(fresh.Logged(c.line));
        EXPECT_EQ(first.loadSuccess, c.success);
        if (!c.success) {
            // Kept in a named vector because `failed` refers to an element inside it.
            const std::vector<RecordedEvent> events = fresh.Events();
            const RecordedEvent& failed = events.back();
            ASSERT_EQ(failed.name, "ad_google_failed");
            // The load itself brought no error, so both details are sent as the text "null". They
            // are read by position, so a change in the order of the event's parameters breaks
            // these two checks.
            EXPECT_EQ(std::get<std::string>(failed.parameters.at(3).value), "null");  // "errorcode"
            EXPECT_EQ(std::get<std::string>(failed.parameters.at(4).value), "null");  // "error_message"
        }
    }
}

TEST_F(AdsTest, WithBothNetworksSwitchedOffSinceTheLoadThePanelComesBack) {
    UntilReady();
    CrashedFlight();
    ASSERT_TRUE(UntilAdContinue());
    // The advertisement is loaded but both networks are off by the time of the press. The press
    // then finds nobody to ask: the buttons are there at once, without a frame in between, and the
    // offer is withdrawn.
    Switches(0, 0);
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    EXPECT_TRUE(world.IsActive("Game/FinalMenu/Buttons"));
    EXPECT_EQ(Game().continueCliced & kAdBit, 0);
    EXPECT_EQ(First().Shows() + Second().Shows(), 0);
}

// Sets both networks to never finish initializing. The constructor does so after the world is
// built but before its first frame, so the setting is in place when the game starts to run.
class NeverReadyAdsTest : public AdsTest {
protected:
    NeverReadyAdsTest() {
        First().SetInitializationFrames(std::nullopt);
        Second().SetInitializationFrames(std::nullopt);
    }
};

TEST_F(NeverReadyAdsTest, OnlyTheFirstNetworkStillLoadsFlightAdvertisements) {
    // False because the menu advertisement cannot load here and waiting for it would fail the
    // test.
    UntilReady(false);
    world.Frames(60);
    EXPECT_FALSE(GoogleAds::instance->initializationComplete);
    EXPECT_FALSE(UnityAds::instance->initializationComplete);
    EXPECT_FALSE(RequestFlags::instance->adLoaded) << "the menu advertisement is asked again";
    EXPECT_FALSE(world.IsActive("Menu/HomeMenu/MenuAdButton"));
    CrashedFlight();
    // The first network fills the flight request without having finished its initialization, while
    // the second is not even asked, as its load count of 0 shows.
    ASSERT_TRUE(UntilAdContinue());
    EXPECT_NE(Ads().rewardedAd, nullptr);
    EXPECT_EQ(Second().Loads(), 0);
}

}  // namespace
}  // namespace vortello::testing
