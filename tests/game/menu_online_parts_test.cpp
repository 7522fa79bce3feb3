// What the menus show of the online game, in the whole game on the real store: the present's
// confirmation number, the gift form, the season's countdown, account deletion, the league's header
// for each season, the craft on the home screen and the second ad network's test mode.
#include <gtest/gtest.h>

#include <string>

#include "ads/unity_ads.h"
#include "cloud/short_name.h"
#include "cloud_world.h"
#include "engine/image.h"
#include "engine/sprite_renderer.h"
#include "flight/player.h"
#include "flight/request_flags.h"
#include "menus/buttons.h"
#include "league_world.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

// Starts games in test worlds, drives their menus by object path and compares the texts, sprites
// and active flags found there with what the store or the game's state should cause. Answers from
// the store arrive over later frames, so the online tests wait for the player's record and usually
// settle before they read anything. State that no menu shows is reached through the running game's
// singletons, such as User::instance. The last test needs no game and calls the name shortening
// directly.
constexpr const char* kPlayer = "g-menu-1";
constexpr const char* kConfirmation = "Menu/userMenu/ConfirmationPanel/ConfirmationNumber";
constexpr const char* kGiftForm = "Menu/userMenu/LeftPanel";
constexpr const char* kCountdown = "Menu/HomeMenu/LeagueCounter";
constexpr const char* kDeletePanel = "Menu/userMenu/DeleteAccountPanel";

// A missing object fails the test but still gives an empty text, so the remaining checks run. An
// object that is found must carry a Text component itself, because the component is used
// unchecked.
std::string TextAt(TestWorld& world, const std::string& path) {
    engine::GameObject* object = world.Object(path);
    EXPECT_NE(object, nullptr) << path;
    return object != nullptr ? object->GetComponent<engine::Text>()->text : "";
}

TEST(MenuOnlinePartsTest, TheConfirmationNumberIsNAUntilAPresentBringsOne) {
    CloudWorld cloud({.player = {.id = kPlayer, .name = "Zoe"}});
    cloud.world.UntilRecordLoaded();
    cloud.Settle();
    EXPECT_EQ(TextAt(cloud.world, kConfirmation), "N/A");

    cloud.Firebase().AddPresent(kPlayer, 100, 0, 654321);
    cloud.Settle();
    // The game is told to look for presents here; the frames that follow give the answer time to
    // reach the panel.
    cloud.Firebase().checkPresents(kPlayer);
    cloud.world.Frames(12);
    EXPECT_EQ(TextAt(cloud.world, kConfirmation), "654321");
}

TEST(MenuOnlinePartsTest, TheGiftFormAppearsOnlyOnceThePlayerIsReady) {
    // Offline nothing is ever ready: the form stays away, and no try can be spent on it.
    TestWorld offline({.cloudSignInFailure = Fail(FailureKind::Offline, "no network"),
                       .player = {.id = kPlayer, .name = "Zoe"}});
    offline.Frames(120);
    EXPECT_FALSE(offline.Object(kGiftForm)->ActiveSelf());

    CloudWorld cloud({.player = {.id = kPlayer, .name = "Zoe"}});
    // Checked before a frame is run by the test, so the form must start hidden and not merely be
    // hidden later.
    EXPECT_FALSE(cloud.world.Object(kGiftForm)->ActiveSelf());
    cloud.world.UntilRecordLoaded();
    ASSERT_TRUE(cloud.world.FramesUntil([] { return RequestFlags::instance->webPagesReady; }));
    EXPECT_TRUE(cloud.world.Object(kGiftForm)->ActiveSelf());
}

TEST(MenuOnlinePartsTest, TheHomeScreenCountsDownTheRunningSeason) {
    // The date is picked so that a season is running. The assertion on currentSezon below guards
    // that premise, since without a season the countdown would have nothing to count.
    CloudWorld cloud({.startTime = MakeLocalTime(2026, 12, 23, 12, 0, 0), .player = {.id = kPlayer, .name = "Zoe"}});
    ASSERT_NE(cloud.world.Object(kCountdown), nullptr) << "the home screen has a countdown";
    EXPECT_FALSE(cloud.world.Object(kCountdown)->ActiveSelf());
    cloud.world.UntilRecordLoaded();
    cloud.Settle();
    ASSERT_GT(CloudGameVariables::instance->currentSezon, 0);
    EXPECT_TRUE(cloud.world.IsActive(kCountdown));
    const std::string shown = TextAt(cloud.world, std::string(kCountdown) + "/Text");
    EXPECT_NE(shown, "");
    // Two seconds of game time are enough for the text to change, which tells a live countdown
    // from a text written once.
    cloud.world.Seconds(2.0);
    EXPECT_NE(TextAt(cloud.world, std::string(kCountdown) + "/Text"), shown) << "it counts";
}

TEST(MenuOnlinePartsTest, AccountDeletionAsksFirstAndOnlyDeleteDeletes) {
    CloudWorld cloud({.player = {.id = kPlayer, .name = "Zoe"}});
    cloud.world.UntilRecordLoaded();
    cloud.Settle();
    // Copied before the deletion, because the stored record is looked up by this id again after
    // the account is gone.
    const std::string record = CloudVariables::instance->documentId;
    cloud.world.Press("Menu/UserButton");
    cloud.world.Press("Menu/userMenu/DeleteAccountButton");
    EXPECT_TRUE(cloud.world.IsActive(kDeletePanel));
    EXPECT_EQ(TextAt(cloud.world, std::string(kDeletePanel) + "/Frame/Text"), "Delete account? This cannot be undone.");
    cloud.world.Press(std::string(kDeletePanel) + "/Frame/CancelButton");
    cloud.Settle();
    EXPECT_FALSE(cloud.world.IsActive(kDeletePanel));
    // Cancelling must leave the record tied to the player: its "android" field still holds the
    // player's id.
    EXPECT_EQ(CloudWorld::Text(cloud.StoredUser(record), "android"), kPlayer);
    EXPECT_FALSE(cloud.world.Logged("App: Quit!"));

    // Cancelling closed the panel but not the user menu, so the delete button can be pressed again
    // without reopening the menu.
    cloud.world.Press("Menu/userMenu/DeleteAccountButton");
    cloud.world.Press(std::string(kDeletePanel) + "/Frame/DeleteButton");
    cloud.Settle();
    // Deletion keeps the document: the player's id is blanked and the name becomes "Inactive",
    // which also proves that the record can still be read.
    EXPECT_EQ(CloudWorld::Text(cloud.StoredUser(record), "android"), "");
    EXPECT_EQ(CloudWorld::Text(cloud.StoredUser(record), "user"), "Inactive");
    EXPECT_TRUE(cloud.world.Logged("App: Quit!"));
}

TEST(MenuOnlinePartsTest, AnEmptySeasonKeepsTheHomePlaceAndShowsNoLeaderNorCountdown) {
    LeagueWorld league;
    league.Populate(1, 3, 2);
    CloudGameVariables::instance->leagueCountdownTarget = league.cloud.world.DeviceTime() + std::chrono::days{3};
    // Known values, set by hand, so that an empty season overwriting the player's place or best
    // would show on the home screen as something other than "#2" and "Best 7".
    User::instance->userPosition = 2;
    User::instance->userHighScore = 7;
    league.Open();
    EXPECT_EQ(TextAt(league.cloud.world, "Menu/LeagueMenu/Leader"), "P1");
    EXPECT_TRUE(league.cloud.world.IsActive("Menu/LeagueMenu/Timer"));

    league.ChangeSezon("Summer");
    EXPECT_EQ(TextAt(league.cloud.world, "Menu/LeagueMenu/Leader"), "");
    EXPECT_FALSE(league.cloud.world.Object("Menu/LeagueMenu/Timer")->ActiveSelf());
    EXPECT_EQ(TextAt(league.cloud.world, "Menu/LeagueMenu/Header/Title"), "Summer");

    league.cloud.world.Press("Menu/LeagueMenu/BackButton");
    league.cloud.world.Frame();
    EXPECT_EQ(User::instance->userPosition, 2);
    EXPECT_EQ(TextAt(league.cloud.world, "Menu/HomeMenu/HighScorePanel/Place"), "#2\nBest 7");

    // Going back to a season with entries must switch the timer on again after the empty one hid
    // it.
    league.cloud.world.Press("Menu/LeagueButton");
    league.ChangeSezon("Spring");
    EXPECT_TRUE(league.cloud.world.IsActive("Menu/LeagueMenu/Timer"));
}

TEST(MenuOnlinePartsTest, AfterACrashTheHomeScreenShowsTheCraftAlive) {
    TestWorld world;
    world.Press("Menu/PlayButton");
    world.Tap();
    ASSERT_TRUE(world.FramesUntil([] { return !Player::instance->isAlive; }));
    ASSERT_TRUE(world.FramesUntil([&world] { return world.IsActive("Game/FinalMenu/Buttons"); }));
    const Player& craft = *Player::instance;
    // Makes sure the craft shows its crashed image at this moment; otherwise a home screen that
    // merely copied the current sprite would pass as well.
    ASSERT_EQ(craft.Object().GetComponent<engine::SpriteRenderer>()->sprite, craft.deadImage);
    // The save after the flight's end is applied while the craft still lies crashed.
    CloudVariables::instance->setMainMenuAnimation();
    EXPECT_EQ(world.Object("Menu/HomeMenu/Avatar")->GetComponent<engine::Image>()->sprite, craft.aliveImage);
}

TEST(MenuOnlinePartsTest, TheSecondNetworkTakesItsTestModeOnceTheRightsSayTester) {
    struct Case {
        bool tester;
        bool testMode;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.tester);
        CloudWorld cloud({.player = {.id = kPlayer, .name = "Zoe"}});
        if (c.tester) {
            // The document has no fields: its presence under the player's id is what makes a
            // tester. It is written before the record is loaded, so the rights read finds it.
            auto written = cloud.Await<Status>([](DocumentDatabase& db, auto done) {
                db.Set({"tester_android", kPlayer}, {}, std::move(done));
            });
            ASSERT_TRUE(written.Ok());
        }
        cloud.world.UntilRecordLoaded();
        ASSERT_TRUE(cloud.world.FramesUntil([] { return User::instance->isRightsReady; }));
        cloud.Settle();
        // The mode is checked at both ends, in the ad adapter and in the game's own field, and the
        // network must finish initializing with either value.
        EXPECT_EQ(cloud.world.Adapters().SecondAds().TestMode(), c.testMode);
        EXPECT_EQ(UnityAds::instance->testMode, c.testMode);
        EXPECT_TRUE(UnityAds::instance->initializationComplete);
    }
}

// Names are cut by characters: a multi-byte letter is never split, and the result is always UTF-8.
TEST(ShortNameTest, NamesAreCutByCharactersAndNeverSplitOne) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // Length is counted in characters: "Zoë Ann" has 7 in 8 bytes and stays whole, while "Zoë
    // Annë" has 8 and becomes its first five, two dots and its last one. A broken byte turns into
    // one replacement character and counts as one, so eight broken bytes are cut to five, dots and
    // one.
    for (const Case& c : {Case{"Zoë Ann", "Zoë Ann"}, Case{"Łukasz Żółć", "Łukas..ć"},
                          Case{"山田太郎さんです", "山田太郎さ..す"}, Case{"Ana🚀🚀🚀🚀🚀", "Ana🚀🚀..🚀"},
                          Case{"Zoë Annë", "Zoë A..ë"}, Case{"ab\xC3", "ab\xEF\xBF\xBD"},
                          Case{"\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD..\xEF\xBF\xBD"}}) {
        EXPECT_EQ(ShortenName(c.name, League::kNameLength), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace vortello::testing
