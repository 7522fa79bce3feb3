/*
 * Checks the main menu in a running world: its messages, backdrop, ranking choice, reward panel,
 * boost badges, save options, hourly gift and bubbles. A test prepares stored settings, progress
 * dates or flags, then lets frames run, calls the menu or presses an object, and reads the result
 * from the scene, the settings or the log. Menu and Progress go through static instance pointers
 * that belong to the current world, so a world has to be built before they are used. Times are set
 * relative to the world's device time, which lets a test place an event hours away without waiting
 * for it.
 */
#include "menus/main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "accounts/user.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/rect_layout.h"
#include "engine/slider.h"
#include "engine/text.h"
#include "flight/request_flags.h"
#include "menus/buttons.h"
#include "platform/date_text.h"
#include "progress/cloud_variables.h"
#include "progress/configuration.h"
#include "support/test_world.h"

namespace vortello::testing {
namespace {

using namespace std::chrono_literals;

// Counts lines, not occurrences: a line that holds the part twice still counts once.
std::size_t CountLines(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    }));
}

MainMenu& Menu() {
    return *MainMenu::instance;
}

CloudVariables& Progress() {
    return *CloudVariables::instance;
}

// A missing object is reported with its path and read as empty text, so the rest of the test still
// runs. An object that exists must carry a Text.
std::string TextAt(TestWorld& world, const std::string& path) {
    engine::GameObject* object = world.Object(path);
    EXPECT_NE(object, nullptr) << path;
    return object != nullptr ? object->GetComponent<engine::Text>()->text : "";
}

TEST(MainMenuTest, AStoreThatCannotKeepProgressIsToldOnceOnScreenAndInTheLog) {
    TestWorld::Setup setup;
    setup.persistenceProblem = "cannot read /data/settings.json: Permission denied";
    TestWorld world(setup);
    world.Frames(3);

    EXPECT_TRUE(world.IsActive("Menu/MessagePanel"));
    // An absent value is read as empty text here, so it shows up as a failed comparison instead of
    // ending the run.
    EXPECT_EQ(
        world.Read("MainMenu.messageTitle").AsString() ? *world.Read("MainMenu.messageTitle").AsString() : "",
        "Progress not kept");
    const std::string text = *world.Read("MainMenu.messageText").AsString();
    // The message must carry the store's own reason as well as what it means for the player.
    EXPECT_NE(text.find("Permission denied"), std::string::npos);
    EXPECT_NE(text.find("nothing will be saved"), std::string::npos);
    EXPECT_EQ(CountLines(world.Logs(), "App: MainMenu: progress is not being kept: cannot read"), 1u);

    world.Press("Menu/MessagePanel/OkButton");
    EXPECT_FALSE(world.IsActive("Menu/MessagePanel"));
    // Sixty more frames after the panel was closed show that the message is not raised again while
    // the problem lasts.
    world.Frames(60);
    EXPECT_FALSE(world.IsActive("Menu/MessagePanel"));
    EXPECT_EQ(CountLines(world.Logs(), "progress is not being kept"), 1u);
}

TEST(MainMenuTest, AWorkingStoreShowsNoMessage) {
    TestWorld world;
    world.Frames(3);
    EXPECT_FALSE(world.IsActive("Menu/MessagePanel"));
    EXPECT_EQ(CountLines(world.Logs(), "progress is not being kept"), 0u);
}

TEST(MainMenuTest, AFullTextReplacesTheTitledMessageOnThePanel) {
    TestWorld world;
    world.Frame();
    // Fills the title and the text first, so the empty values expected below show that the full
    // text clears them.
    Menu().ShowMessage("No internet", "Check your internet connection to play!");
    Menu().ShowMessageFullText("Your account was linked.");
    EXPECT_EQ(TextAt(world, "Menu/MessagePanel/Title"), "");
    EXPECT_EQ(TextAt(world, "Menu/MessagePanel/Text"), "");
    EXPECT_EQ(TextAt(world, "Menu/MessagePanel/TextFull"), "Your account was linked.");
    EXPECT_TRUE(world.IsActive("Menu/MessagePanel"));
}

// The worlds of each shop season are the menu's backdrops: season 0 has five, seasons 2 and 3 four.
std::vector<std::string> WorldsOfSeason(int season) {
    // Keeps the order of the shop list, so a position in the result is the index that the menu
    // stores as the last background.
    std::vector<std::string> pictures;
    for (const auto& world : Configuration::shopList().at(Configuration::SHOP_CATEGORY_WORLDS).elements)
        if (world.sezon == season) pictures.push_back(world.imagePath);
    return pictures;
}

TEST(MainMenuTest, EachStartShowsTheNextBackgroundOfTheSeasonsSetAndWrapsAtItsEnd) {
    // An empty optional leaves its setting out of the store altogether, which is not the same as
    // storing 0: with season 2 and no last index the first picture is shown, not the second.
    struct Case {
        std::optional<int> sezon;
        std::optional<int> last;
        int shown;
        std::string picture;
    };
    const std::string other = "Graphics/Menu/Background";
    // The next index is the last plus one, back to 0 past the end of the set: season 3 after 1
    // shows 2, and season 2 after 3 would reach 4, which a set of four lacks, so it shows 0.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, 0, WorldsOfSeason(0).at(0)},
        {2, 3, 0, WorldsOfSeason(2).at(0)},  // a set of four: after the last comes the first
        {2, std::nullopt, 0, WorldsOfSeason(2).at(0)},
        {3, 1, 2, WorldsOfSeason(3).at(2)},
        {7, 0, 0, other},                     // any other season: the plain set, of one picture
        {0, 40, 0, WorldsOfSeason(0).at(0)},  // a stored index past the set starts it again
    };
    for (const Case& c : cases) {
        TestWorld::Setup setup;
        if (c.sezon) setup.settings["BackgroundSezon"] = *c.sezon;
        if (c.last) setup.settings["LastBackground"] = *c.last;
        TestWorld world(setup);
        const std::string label =
            "sezon " + std::to_string(c.sezon.value_or(-1)) + " last " + std::to_string(c.last.value_or(-1));
        // No frame is run: the backdrop is chosen by the time the world has been built.
        EXPECT_EQ(Menu().currentBackgroud, c.shown) << label;
        // The index shown is stored at once, which is what lets the next start move on from it.
        EXPECT_EQ(world.Settings().GetInt("LastBackground", -1), c.shown) << label;
        EXPECT_EQ(world.Object("Menu/Background")->GetComponent<engine::Image>()->sprite, c.picture) << label;
    }
}

TEST(MainMenuTest, TheRankingTypeStartsAtTheStoredChoiceAndTheOptionsToggleStoresIt) {
    {
        // The inner block ends this world before the next one is built with a stored choice.
        TestWorld world;
        world.Frame();
        EXPECT_EQ(Menu().highScoreType, 0);
        // Falling back to 0 must not write the setting, so a choice the player never made is not
        // stored.
        EXPECT_FALSE(world.Settings().HasKey("HighScoreType"));
    }
    TestWorld::Setup setup;
    setup.settings["HighScoreType"] = 1;
    TestWorld world(setup);
    world.Frame();
    EXPECT_EQ(Menu().highScoreType, 1);
    EXPECT_EQ(Menu().inGameRankingSlider->Value(), 1.0f);

    // The toggle is part of the options screen, which has to be open before its arrows are
    // pressed.
    Buttons::instance->showOptions();
    world.Press("Menu/OptionsMenu/Ranking/Up");
    EXPECT_EQ(Menu().highScoreType, 0);
    EXPECT_EQ(world.Settings().GetInt("HighScoreType", -1), 0);
    EXPECT_EQ(TextAt(world, "Menu/OptionsMenu/Ranking/Value"), "All time");
    world.Press("Menu/OptionsMenu/Ranking/Down");
    EXPECT_EQ(Menu().highScoreType, 1);
    EXPECT_EQ(world.Settings().GetInt("HighScoreType", -1), 1);
    world.Frame();
    EXPECT_EQ(TextAt(world, "Menu/OptionsMenu/Ranking/Value"), "Season");
}

TEST(MainMenuTest, TheRewardPanelShowsOneLayoutForCoinsAndGemsAndOneForEitherAlone) {
    struct Case {
        int coins, gems;
        // Children not listed must be hidden, so an empty list means a panel that is open with no
        // number on it.
        std::vector<std::pair<std::string, std::string>> shown;  // child and its number
    };
    // Neighbouring cases use different layouts: gems in the centre, then the pair, then coins in
    // the centre, then nothing. A child left on from the call before is therefore caught.
    const std::vector<Case> cases = {
        {0, 25, {{"GemsCenter", "25"}}},
        {100, 25, {{"CoinsLeft", "100"}, {"GemsRight", "25"}}},
        {1500, 0, {{"CoinsCenter", "1500"}}},
        {0, 0, {}},
    };
    TestWorld world;
    world.Frame();
    EXPECT_FALSE(world.IsActive("Menu/RewardPanel")) << "hidden at the start";
    for (const Case& c : cases) {
        // Each call starts from the layout of the one before.
        Menu().ShowReward(c.coins, c.gems, false);
        EXPECT_TRUE(world.IsActive("Menu/RewardPanel"));
        for (const std::string child : {"CoinsLeft", "GemsRight", "CoinsCenter", "GemsCenter"}) {
            const auto it =
                std::find_if(c.shown.begin(), c.shown.end(), [&](const auto& s) { return s.first == child; });
            const bool expected = it != c.shown.end();
            EXPECT_EQ(world.IsActive("Menu/RewardPanel/" + child), expected)
                << c.coins << "/" << c.gems << " " << child;
            // The number is compared where the child is shown; a hidden child may keep the text of
            // an earlier call.
            if (expected) {
                EXPECT_EQ(TextAt(world, "Menu/RewardPanel/" + child + "/Text"), it->second);
            }
        }
    }
    world.Press("Menu/RewardPanel/OkButton");
    EXPECT_FALSE(world.IsActive("Menu/RewardPanel"));
}

TEST(MainMenuTest, APremiumBadgeCountsTheDaysLeftRoundedAndExplainsTheBoostWhenPressed) {
    struct Case {
        std::chrono::minutes left;
        std::string shown;
    };
    // In days these are about 0.4, 2.5, 1.5 and 6.5. Below one day the badge reads <1, and the
    // others round to the nearest day with halves going up, giving 3, 2 and 7.
    const std::vector<Case> cases = {{10h, "<1"}, {61h, "3"}, {36h, "2"}, {12h + 24h * 6, "7"}};
    TestWorld world;
    world.Frame();
    for (const Case& c : cases) {
        // Cleared before each call, so the flag checked below was set by this answer and not by an
        // earlier one.
        RequestFlags::instance->subscriptionReady = false;
        Progress().subsriptionEndDate = world.DeviceTime() + c.left;
        Menu().ShowHideSubscriptionBadge(true);
        EXPECT_EQ(TextAt(world, "Menu/HomeMenu/SubscriptionBadge/Text"), c.shown) << c.left.count();
        EXPECT_TRUE(world.IsActive("Menu/HomeMenu/SubscriptionBadge"));
        EXPECT_TRUE(RequestFlags::instance->subscriptionReady);
    }

    world.Press("Menu/HomeMenu/SubscriptionBadge");
    EXPECT_TRUE(world.IsActive("Menu/BubbleBigPanel"));
    EXPECT_FALSE(world.IsActive("Menu/BubbleBigPanel/CornerUpPanel"));
    // The date text is cut to its first 16 characters, as the bubble shows it. The end date is
    // still that of the last case.
    const std::string end = FormatDateText(Progress().subsriptionEndDate).substr(0, 16);
    EXPECT_EQ(TextAt(world, "Menu/BubbleBigPanel/Text"),
              std::string(Configuration::subscriptionDescription) + "\n\nValid till:\n" + end);

    Menu().ShowHideSubscriptionBadge(false);
    EXPECT_FALSE(world.IsActive("Menu/HomeMenu/SubscriptionBadge"));
}

TEST(MainMenuTest, ABoostAnsweredActiveButAlreadyPastNeitherShowsNorHidesItsBadge) {
    TestWorld world;
    world.Frame();
    const std::vector<std::pair<std::string, std::function<void(bool)>>> boosts = {
        {"Coins", [](bool show) { Menu().ShowHideCoinsSubscriptionBadge(show); }},
        {"Gems", [](bool show) { Menu().ShowHideGemsSubscriptionBadge(show); }},
    };
    for (const auto& [name, answer] : boosts) {
        const std::string badge = "Menu/HomeMenu/" + name + "SubscriptionBadge";
        // Both starting states are tried, because a badge that was hidden and stays hidden could
        // not tell "left alone" from "switched off".
        for (const bool shownBefore : {false, true}) {
            world.Object(badge)->SetActive(shownBefore);
            // Both dates are set, whichever boost is being asked about, so one loop body serves
            // the two handlers.
            Progress().coinsSubsriptionEndDate = Progress().gemsSubsriptionEndDate = world.DeviceTime() - 50h;
            RequestFlags::instance->coinsSubscriptionReady = RequestFlags::instance->gemsSubscriptionReady =
                false;
            answer(true);
            EXPECT_EQ(world.IsActive(badge), shownBefore) << name;
            // The answer still counts as received although the badge was left alone.
            EXPECT_TRUE(name == "Coins" ? RequestFlags::instance->coinsSubscriptionReady
                                        : RequestFlags::instance->gemsSubscriptionReady)
                << name;
        }
    }

    // With an end date ahead the same handler does fill the badge, and the bubble adds the
    // multiplier, here 2, as x2.
    Progress().coinsSubsriptionEndDate = world.DeviceTime() + 10h;
    Progress().coinsMultiplier = 2;
    Menu().ShowHideCoinsSubscriptionBadge(true);
    EXPECT_EQ(TextAt(world, "Menu/HomeMenu/CoinsSubscriptionBadge/Text"), "<1");
    world.Press("Menu/HomeMenu/CoinsSubscriptionBadge");
    EXPECT_NE(TextAt(world, "Menu/BubbleBigPanel/Text")
                  .find(std::string(Configuration::coinsSubsritpionDescription) + " x2\n\nValid till:\n"),
              std::string::npos);
}

TEST(MainMenuTest, WithoutTheRecordOnlyTheUserEntryIsCoveredAndTheMainButtonsStayUsable) {
    TestWorld world;
    world.Frame();
    const std::vector<std::string> covers = {
        "Menu/HomeButton/Disabled", "Menu/MissionsButton/Disabled",         "Menu/LeagueButton/Disabled",
        "Menu/ShopButton/Disabled", "Menu/HomeMenu/OptionsButton/Disabled", "Menu/PlayButton/Disabled",
        "Menu/UserButton/Disabled"};
    // All the covers are switched on first, so that finding them off afterwards is the work of the
    // call and not their starting state.
    for (const std::string& cover : covers) world.Object(cover)->SetActive(true);
    Progress().streakDays = 4;
    Menu().DisableEnableSaveOptions(true);
    for (const std::string& cover : covers) EXPECT_FALSE(world.Object(cover)->ActiveSelf()) << cover;
    EXPECT_TRUE(world.IsActive("Menu/HomeMenu/Calendar"));
    EXPECT_EQ(TextAt(world, "Menu/HomeMenu/Calendar/Text"), "4");
    EXPECT_TRUE(world.IsActive("Menu/HomeMenu/InviteFriendsButton"));

    // The buttons are made unusable beforehand, so the call with false has to switch them back on
    // itself.
    for (engine::Button* button : {Menu().shopButton, Menu().leagueButton, Menu().playButton,
                                   Menu().missionsButton, Menu().optionsButton})
        button->interactable = false;
    Menu().DisableEnableSaveOptions(false);
    // Of the seven covers just the user entry's may be on; the covers of the other entries stay
    // off even without the record.
    for (const std::string& cover : covers)
        EXPECT_EQ(world.Object(cover)->ActiveSelf(), cover == "Menu/UserButton/Disabled") << cover;
    for (engine::Button* button : {Menu().shopButton, Menu().leagueButton, Menu().playButton,
                                   Menu().missionsButton, Menu().optionsButton})
        EXPECT_TRUE(button->interactable);
    EXPECT_FALSE(world.IsActive("Menu/HomeMenu/Calendar"));
    EXPECT_FALSE(world.IsActive("Menu/HomeMenu/InviteFriendsButton"));
}

TEST(MainMenuTest, TheShopEntryIsInertFromTheStartUntilTheSignInIsAnswered) {
    TestWorld world;
    world.Frame();
    // Checked after a single frame, before the answer to the sign-in has come.
    EXPECT_FALSE(Menu().shopButton->interactable);
    // Nobody has an account here: the refused sign-in switches the save options off, and the entry
    // on.
    ASSERT_TRUE(world.FramesUntil([] { return Menu().shopButton->interactable; }));
    EXPECT_FALSE(Menu().saveOptionsEnabled);
}

// A menu an hour after the last gift and two minutes into the run, with everything else ready.
class HourlyGiftTest : public ::testing::Test {
protected:
    // Also called from within a test to put the two dates back. It waits for the shop first and
    // moves the dates last, so no frame of that wait runs with the new dates.
    void SetUp() override {
        ASSERT_TRUE(world.FramesUntil([] { return RequestFlags::instance->shopLoaded; }));
        Progress().sessionStart = world.DeviceTime() - 2min;
        // One minute past the hour. Together with a session two minutes old this lets a gift fall
        // in the next frame.
        Progress().giftSpawnDate = world.DeviceTime() - 61min;
    }
    // Counts by name the copies placed on the gift canvas, so a gift that is still there from
    // before is counted too.
    int Gifts() {
        int count = 0;
        for (const engine::GameObject* child : world.Object("Menu/GiftCanvas")->Children())
            if (child->Name() == "Gift(Clone)") ++count;
        return count;
    }
    TestWorld world;
};

TEST_F(HourlyGiftTest, OneGiftFallsAnHourAfterTheLastAndTheDateMovesOn) {
    world.Frame();
    EXPECT_EQ(Gifts(), 1);
    EXPECT_TRUE(world.Logged("App: MainMenu: Spawn gift!"));
    // The date moves to the moment of the fall, not one hour on from the old date, which would
    // already have been a minute ago.
    EXPECT_LE(world.DeviceTime() - Progress().giftSpawnDate, 1s);
    world.Frames(60);
    EXPECT_EQ(Gifts(), 1) << "the next waits another hour";
}

TEST_F(HourlyGiftTest, NoGiftFallsInAFlightInTheFirstMinuteOrWhileTheRecordLoadsOrSaves) {
    // Each entry breaks one condition and leaves the others met, so a gift that falls points to
    // the condition that was not respected. The times lie just inside their limits: 50 seconds of
    // the first minute and 59 minutes of the hour.
    const std::vector<std::pair<std::string, std::function<void()>>> holds = {
        {"in a flight", [] { Menu().mainMenuActive = false; }},
        {"in the first minute", [this] { Progress().sessionStart = world.DeviceTime() - 50s; }},
        {"while the record loads or saves", [] { User::instance->isCloudDataLoadSaveInProgress = true; }},
        {"while the game variables load", [] { User::instance->isGameDataLoadInProgress = true; }},
        {"before the hour is up", [this] { Progress().giftSpawnDate = world.DeviceTime() - 59min; }},
    };
    for (const auto& [why, hold] : holds) {
        hold();
        world.Frames(3);
        EXPECT_EQ(Gifts(), 0) << why;
        // The dates are restored first and the flags cleared after, with no frame in between, so
        // no gift can fall before the next hold is in place.
        SetUp();
        Menu().mainMenuActive = true;
        User::instance->isCloudDataLoadSaveInProgress = User::instance->isGameDataLoadInProgress = false;
    }
    // The same world gives a gift once the last hold is gone, so the zeros above were due to the
    // holds and not to a setup that could not produce one.
    world.Frame();
    EXPECT_EQ(Gifts(), 1) << "once nothing holds it";
}

TEST_F(HourlyGiftTest, ATappedGiftShowsItsGemsOnTheRewardPanel) {
    world.Frame();
    // Read after the gift has fallen and before it is tapped, so the difference of 5 belongs to
    // the tap.
    const int gems = Progress().gems;
    world.Press("Menu/GiftCanvas/Gift(Clone)");
    // The gift brings gems without coins, hence the centred layout on the panel.
    EXPECT_EQ(Progress().gems, gems + 5);
    EXPECT_TRUE(world.IsActive("Menu/RewardPanel/GemsCenter"));
    EXPECT_EQ(TextAt(world, "Menu/RewardPanel/GemsCenter/Text"), "5");
}

TEST(MainMenuTest, BubblesShowAtTheFingersHeightAndCloseWhenPressed) {
    TestWorld world;
    world.Frame();
    // The middle is at 540, so 840 gives the 300 expected below. The bubble takes the height
    // alone: its x stays 0 although the finger is at 300.
    world.Scene().Pointer().SetPointerPosition({300.0f, 840.0f});  // 300 px above the screen's middle
    Menu().ShowBubbleInfo("Tap to fly");
    EXPECT_TRUE(world.IsActive("Menu/BubblePanel"));
    EXPECT_EQ(TextAt(world, "Menu/BubblePanel/Text"), "Tap to fly");
    EXPECT_EQ(world.Object("Menu/BubblePanel")->GetComponent<engine::RectLayout>()->anchoredPosition,
              (engine::Vector2{0.0f, 300.0f}));
    // The point is given in the same screen pixels: 540 is the middle, so height 0, and one world
    // unit of 108 pixels below it makes -108.
    Menu().ShowBubbleLeagueInfo("Gold league", "Top 10", {0.0f, 540.0f});
    EXPECT_EQ(TextAt(world, "Menu/BubblePanelLeagueInfo/Panel/Text2"), "Top 10");
    EXPECT_EQ(
        world.Object("Menu/BubblePanelLeagueInfo")->GetComponent<engine::RectLayout>()->anchoredPosition.y,
        -108.0f)
        << "one world unit below the point";
    Menu().HideBubble();
    EXPECT_FALSE(world.IsActive("Menu/BubblePanel"));
    world.Press("Menu/BubblePanelLeagueInfo");
    EXPECT_FALSE(world.IsActive("Menu/BubblePanelLeagueInfo"));
}

}  // namespace
}  // namespace vortello::testing
