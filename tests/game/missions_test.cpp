// Daily and one-time missions in the whole game on the real store: completion in flight, the cards,
// the announcements, rewards collected from the cards, and the daily reopening.
#include "progress/missions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scroll_view.h"
#include "flight/score_counter.h"
#include "menus/buttons.h"
#include "mission_world.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

using S = RewardStatus;

// Positions in the mission catalogue. The same number picks the card in missionsTable and the
// entries in rewardsStatus and missionsProgress, so a mission inserted in the middle of the
// catalogue shifts each constant behind it.
constexpr int kReach50 = 0;
constexpr int kReach100 = 1;
constexpr int kReach150 = 2;
constexpr int kEarn100CoinsToday = 3;
// The tests walk from this one to kThirdInTheWorld with a loop, so the place missions must stay
// next to each other: 10, 11 and 12.
constexpr int kFirstInTheWorld = 10;
constexpr int kThirdInTheWorld = 12;
constexpr int kEarn500Coins = 13;
constexpr int kSlowDownOnce = 15;
constexpr int kLiveOnce = 17;
constexpr int kLiveTenTimes = 18;

// Counted to tell announcements from mere checks. The ending matters: the shorter line "Check
// mission complete!" is logged even when no mission is evaluated, as the last test shows.
constexpr const char* kShowComplete =
    "App: GameManager: MissionComplete: Check mission complete! Show complete";

// A signed-in player whose flights are not flown. A test sets the values that missions read
// (score, coins, place, lives used), calls EndFlight to evaluate them and redraw the cards, then
// reads the outcome from the progress record and from the cards. Presses on a card's button go
// through the pointer, except where a test needs the handler itself.
class MissionsTest : public ::testing::Test, protected MissionWorld {
protected:
    // The player's id. It comes back as "userid" in the mission_rewarded event.
    MissionsTest() : MissionWorld("g-missions-1") {}

    Missions& Screen() { return *Missions::instance; }
    // at() throws on an index outside the table, so a shrunken catalogue fails the test instead of
    // reading past the end.
    engine::GameObject& Card(int index) {
        return *Screen().missionsTable.at(static_cast<std::size_t>(index));
    }
    S Status(int index) { return Progress().rewardsStatus.at(static_cast<std::size_t>(index)); }
    // The end of a flight with this score: the check the flight runs, then the dispatcher's refresh.
    void EndFlight(int score) {
        // The score is set straight in the counter. The check reads the other mission values as
        // well, so EndFlight(0) serves the tests about places and lives.
        ScoreCounter::instance->scoreCount = static_cast<float>(score);
        Screen().CheckMissionComplete();
        // Statuses change in the check, but texts, colours and the dot are read only after this
        // frame has redrawn them.
        World().Frame();
    }
    void OpenScreen() {
        World().Press("Menu/MissionsButton");
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(World().IsActive("Menu/MissionsMenu"));
    }
};

// Runs without opening the screen: the cards are built and filled while the menu is still closed.
TEST_F(MissionsTest, EveryMissionHasACardInCatalogueOrderAndANewPlayersAreAllOpen) {
    ASSERT_EQ(Screen().missionsTable.size(), Configuration::missionsList().size());
    EXPECT_FALSE(World().IsActive("Menu/MissionsMenu")) << "closed until opened";
    for (std::size_t i = 0; i < Configuration::missionsList().size(); ++i) {
        const MissionInterface& mission = Configuration::missionsList()[i];
        const engine::GameObject& card = Card(static_cast<int>(i));
        EXPECT_EQ(TextAt(card, "NamePanel/ItemNameText"), mission.name);
        EXPECT_EQ(Shown(card, "StatusPanel/DailyText"), mission.daily) << i;
        EXPECT_EQ(Background(card), Screen().enabledMission) << i;
        EXPECT_TRUE(Shown(card, "ProgressPanel")) << i;
        EXPECT_FALSE(Shown(card, "CompleteText")) << i;
    }
    // The progress text depends on the kind of mission: a counted one shows "value/condition", a
    // place mission shows the best place, where 0 means that no place is known yet.
    EXPECT_EQ(TextAt(Card(kEarn100CoinsToday), "ProgressPanel/ProgressText"), "Progress:\n0/100");
    EXPECT_EQ(TextAt(Card(kThirdInTheWorld), "ProgressPanel/ProgressText"), "Best place:\n0");
    // Premium rewards are given in days on a button of their own, and the coin button is hidden on
    // those cards.
    EXPECT_EQ(TextAt(Card(kEarn500Coins), "RewardPanel/VipButton/Text"), "1 day");
    EXPECT_EQ(TextAt(Card(kFirstInTheWorld), "RewardPanel/VipButton/Text"), "5 days");
    EXPECT_FALSE(Shown(Card(kEarn500Coins), "RewardPanel/Button"));
    // The coin button of an open mission is there but cannot be pressed, and its text has the
    // disabled colours.
    EXPECT_FALSE(Interactable(Card(kReach50), "RewardPanel/Button"));
    EXPECT_EQ(ColourAt(Card(kReach50), "RewardPanel/Button/Text"), Screen().disabledGradient);
    EXPECT_FALSE(Screen().dot->ActiveSelf());
}

// 120 reaches the conditions 50 and 100 but not 150, so two missions wait for collection and the
// third keeps 120 as its best flight.
TEST_F(MissionsTest, AFlightOf120CompletesTheFirstTwoPointMissionsAndAnnouncesEachOnce) {
    EndFlight(120);
    EXPECT_EQ(Status(kReach50), S::CAUGHT);
    EXPECT_EQ(Status(kReach100), S::CAUGHT);
    EXPECT_EQ(Status(kReach150), S::TO_CATCH);
    // One line for each completed mission. Taking the logs also empties them, so the count after
    // the second flight starts from nothing.
    EXPECT_EQ(CountLines(World().TakeLogs(), kShowComplete), 2);

    EXPECT_EQ(TextAt(Card(kReach150), "ProgressPanel/ProgressText"), "Best flight:\n120");
    EXPECT_EQ(Background(Card(kReach100)), Screen().missionToReward);
    EXPECT_TRUE(Shown(Card(kReach100), "CompleteText"));
    EXPECT_FALSE(Shown(Card(kReach100), "ProgressPanel"));
    EXPECT_TRUE(Interactable(Card(kReach100), "RewardPanel/Button"));
    EXPECT_EQ(ColourAt(Card(kReach100), "RewardPanel/Button/Text"), Screen().enabledGradient);
    // The dot is lit while a completed mission is still uncollected.
    EXPECT_TRUE(Screen().dot->ActiveSelf());

    // A shorter flight next neither lowers the best nor announces again.
    EndFlight(80);
    // The best flight is a maximum: of 120 and 80 it keeps 120. The two completed missions are no
    // longer TO_CATCH, so the second check passes over them.
    EXPECT_EQ(Progress().missionsProgress[kReach150], 120);
    EXPECT_EQ(CountLines(World().TakeLogs(), kShowComplete), 0);
}

TEST_F(MissionsTest, CollectingPaysOnceSavesAndLeavesTheCardCollected) {
    // 60 points complete the 50-point mission and leave the 100-point one open, so there is one
    // point reward to collect.
    EndFlight(60);
    OpenScreen();
    // Read after the flight and just before the press, so that the difference is the reward alone.
    const int coins = Progress().coins;
    // The first press moves the status on to RECEIVED; the second must find nothing to pay. Paying
    // twice would give 600 coins and two events.
    Press(Card(kReach50), "RewardPanel/Button", 2);  // a double click
    EXPECT_EQ(Progress().coins, coins + 300);
    EXPECT_EQ(Status(kReach50), S::RECEIVED);
    EXPECT_EQ(CountEvents("mission_rewarded"), 1);
    EXPECT_EQ(World().Events().back(),
              (RecordedEvent{"mission_rewarded",
                             {{"userid", std::string("g-missions-1")},
                              {"mission", std::string("Reach 50 points during one flight")}}}));

    EXPECT_EQ(Background(Card(kReach50)), Screen().missionRewarded);
    EXPECT_FALSE(Interactable(Card(kReach50), "RewardPanel/Button"));
    // No other completed mission is waiting, so the dot goes out with this reward.
    EXPECT_FALSE(Screen().dot->ActiveSelf());
    // The save runs through the cloud, so it has to finish before the stored record is read back.
    Cloud().Settle();
    const CloudVariables stored = Stored();
    EXPECT_EQ(stored.coins, coins + 300);
    EXPECT_EQ(stored.rewardsStatus[kReach50], S::RECEIVED);
}

TEST_F(MissionsTest, BeingFirstInTheWorldGrantsFivePremiumDays) {
    // Place 1 satisfies all three place missions at once, since each asks for its place or a
    // better one.
    User::instance->userPosition = 1;
    EndFlight(3);
    for (int i = kFirstInTheWorld; i <= kThirdInTheWorld; ++i) EXPECT_EQ(Status(i), S::CAUGHT) << i;
    OpenScreen();
    // Taken before the press because the five days count from the device's time at the grant;
    // ExpectAbout allows for the frames in between.
    const LocalTime pressed = World().DeviceTime();
    Press(Card(kFirstInTheWorld), "RewardPanel/VipButton");
    Cloud().Settle();
    EXPECT_EQ(Status(kFirstInTheWorld), S::RECEIVED);
    const StoredBoost boost = Boost("subscriptions");
    ASSERT_TRUE(boost.end.has_value());
    ExpectAbout(*boost.end, pressed + std::chrono::days{5});
    EXPECT_TRUE(Progress().subsriptionActive);
    EXPECT_EQ(Progress().vipCounter, 1);
}

// Place 2 completes the mission for third place. Its premium days are written to the cloud, so
// without a document id the press must leave the reward collectable instead of marking it
// received.
TEST_F(MissionsTest, APremiumRewardWithoutTheCloudRecordStaysToCollect) {
    User::instance->userPosition = 2;
    EndFlight(3);
    OpenScreen();
    // Kept so that the same record can be given back below.
    const std::string documentId = Progress().documentId;
    Progress().documentId.clear();
    Press(Card(kThirdInTheWorld), "RewardPanel/VipButton");
    EXPECT_EQ(Status(kThirdInTheWorld), S::CAUGHT);
    EXPECT_TRUE(World().Logged(
        "App: CloudVariables: Boost reward waits for the cloud record: Be third in the world"));
    Progress().documentId = documentId;
    // No second flight is needed: the status stayed CAUGHT, so the same press now succeeds.
    Press(Card(kThirdInTheWorld), "RewardPanel/VipButton");
    Cloud().Settle();
    EXPECT_EQ(Status(kThirdInTheWorld), S::RECEIVED);
    EXPECT_TRUE(Boost("subscriptions").end.has_value());
}

TEST_F(MissionsTest, AnAdditionalLiveMissionCompletesOnlyWhenTheCounterEqualsItsCondition) {
    // The conditions are 1 and 10 and are compared for equality. A counter of 2 completes neither,
    // and 10 completes the second mission but not the first, although 10 is more than 1.
    const struct {
        int used;
        S once;
        S tenTimes;
    } cases[] = {{1, S::CAUGHT, S::TO_CATCH}, {2, S::TO_CATCH, S::TO_CATCH}, {10, S::TO_CATCH, S::CAUGHT}};
    for (const auto& c : cases) {
        // Both missions are reopened for each case, because a status left CAUGHT by an earlier
        // case would hide what this counter does.
        Progress().rewardsStatus[kLiveOnce] = S::TO_CATCH;
        Progress().rewardsStatus[kLiveTenTimes] = S::TO_CATCH;
        Progress().additioanlLivesUsedCounter = c.used;
        EndFlight(0);
        EXPECT_EQ(Status(kLiveOnce), c.once) << c.used;
        EXPECT_EQ(Status(kLiveTenTimes), c.tenTimes) << c.used;
        // Progress is compared only while the mission stays open. It takes the counter as it is,
        // even past the condition: 2 for a mission that asks for 1.
        if (c.once == S::TO_CATCH) {
            EXPECT_EQ(Progress().missionsProgress[kLiveOnce], c.used);
        }
    }
}

TEST_F(MissionsTest, PlaceMissionsWaitForAKnownPlaceAndKeepTheBestOne) {
    // Place 0 means unknown and is never taken as the best. The first known place, 7, replaces the
    // stored 0, 9 is worse and leaves 7, and 5 improves it. A plain minimum would stay at 0 for
    // good. All these places are beyond third, so the missions stay open.
    const struct {
        int place;
        int progress;  // of the three place missions
    } steps[] = {{0, 0}, {7, 7}, {9, 7}, {5, 5}};
    for (const auto& step : steps) {
        User::instance->userPosition = step.place;
        EndFlight(0);
        for (int i = kFirstInTheWorld; i <= kThirdInTheWorld; ++i) {
            EXPECT_EQ(Status(i), S::TO_CATCH) << step.place;
            EXPECT_EQ(Progress().missionsProgress[static_cast<std::size_t>(i)], step.progress) << step.place;
        }
    }
    Progress().updateMissions = true;  // as the way back from a flight asks
    // The request flag is acted on in the next frame, which writes the stored best place to the
    // card.
    World().Frame();
    EXPECT_EQ(TextAt(Card(kThirdInTheWorld), "ProgressPanel/ProgressText"), "Best place:\n5");
}

TEST_F(MissionsTest, ARewardPressWithoutAMissionToCollectPaysNothingButRefreshesAndSaves) {
    // The mission is looked up by the name written on the card. A known but uncompleted mission
    // still sends its event, an unknown name sends none, and neither pays.
    const struct {
        const char* name;
        int events;
    } cases[] = {{"Reach 150 points during one flight", 1}, {"No such mission", 0}};
    for (const auto& c : cases) {
        engine::GameObject& card = Card(kReach150);
        card.FindChild("NamePanel/ItemNameText")->GetComponent<engine::Text>()->text = c.name;
        // Snapshots before the call, so that each case is measured by its own change: one more
        // refresh and one more save, and no coins.
        const int coins = Progress().coins;
        const int refreshes = Screen().updateRequests;
        const int saves = World().RecordSaves();
        World().TakeEvents();
        // Called directly because the button of an open mission takes no presses.
        Buttons::instance->GetReward(card.FindChild("RewardPanel/Button"));
        Cloud().Settle();
        EXPECT_EQ(Progress().coins, coins) << c.name;
        EXPECT_EQ(Status(kReach150), S::TO_CATCH) << c.name;
        EXPECT_EQ(CountEvents("mission_rewarded"), c.events) << c.name;
        EXPECT_EQ(Screen().updateRequests, refreshes + 1) << c.name;
        EXPECT_EQ(World().RecordSaves(), saves + 1) << c.name;
    }
    // The last case left "No such mission" on the card; the refresh restores the name from the
    // catalogue.
    EXPECT_EQ(TextAt(Card(kReach150), "NamePanel/ItemNameText"), "Reach 150 points during one flight")
        << "the refresh wrote the card again";
}

TEST_F(MissionsTest, DailyMissionsReopenOnTheNextDayWithoutPayingAndOneTimeOnesStay) {
    EndFlight(60);
    // 150 is over the 100 coins that the daily coin mission asks for, so the next check completes
    // it.
    Progress().dailyCoins = 150;
    // A one-time mission that is already collected, to show that the new day leaves it alone.
    Progress().rewardsStatus[kSlowDownOnce] = S::RECEIVED;
    EndFlight(60);
    OpenScreen();
    // Only the coin mission is collected. The 50-point one stays completed and unpaid, so the new
    // day meets both states.
    Press(Card(kEarn100CoinsToday), "RewardPanel/Button");
    // Read after that payment, so any later rise would come from the reopening.
    const int coins = Progress().coins;
    ASSERT_EQ(Status(kReach50), S::CAUGHT);

    // The game starts again on another calendar day, and this start reopens the daily missions.
    StartAgainAt(MakeLocalTime(2026, 6, 2, 9, 0, 0));
    EXPECT_EQ(Status(kReach50), S::TO_CATCH) << "reopened, not paid";
    EXPECT_EQ(Status(kEarn100CoinsToday), S::TO_CATCH);
    EXPECT_EQ(Status(kSlowDownOnce), S::RECEIVED);
    EXPECT_EQ(Progress().coins, coins);
    // The day's coins must go back to zero too: with 150 still counted, the reopened coin mission
    // would complete at the next check.
    EXPECT_EQ(Progress().dailyCoins, 0);
    // The best flight of 60 belonged to the old day.
    EXPECT_EQ(Progress().missionsProgress[kReach150], 0);
    World().Frame();
    EXPECT_EQ(Background(Card(kReach50)), Screen().enabledMission);

    // Completed again on the new day, it is announced again.
    World().TakeLogs();
    EndFlight(55);
    EXPECT_EQ(Status(kReach50), S::CAUGHT);
    EXPECT_EQ(CountLines(World().TakeLogs(), kShowComplete), 1);
}

TEST_F(MissionsTest, TheRowGoesBackToTheFirstCardEachTimeTheScreenOpens) {
    auto& row = *Screen().scroll->GetComponent<engine::ScrollView>();
    // With no room to scroll, the two positions compared below would mean nothing.
    EXPECT_GT(row.HorizontalRoom(), 0.0f) << "nineteen cards do not fit the view";
    OpenScreen();
    row.SetHorizontalPosition(1.0f);
    // Frames pass with the screen open to show that the row is reset by opening and not on every
    // frame.
    World().Frames(2);
    EXPECT_EQ(row.horizontalPosition, 1.0f) << "left where the player scrolled while open";
    World().Press("Menu/MissionsMenu/BackButton");
    OpenScreen();
    World().Frame();
    EXPECT_EQ(row.horizontalPosition, 0.0f);
}

// Uses a bare TestWorld, since MissionWorld would sign a player in.
TEST(MissionsBeforeTheRecordTest, NothingIsEvaluatedOrAnnouncedBeforeTheCloudDataHasLoaded) {
    TestWorld world;  // nobody signed in: no record is ever loaded
    world.Frames(5);
    CloudVariables& progress = *CloudVariables::instance;
    // Every mission is set open and given values that would complete some of them, 2000 coins and
    // 200 points, so statuses that stay unchanged can only mean that no evaluation took place.
    progress.rewardsStatus.assign(progress.rewardsStatus.size(), S::TO_CATCH);
    progress.dailyCoins = 2000;
    ScoreCounter::instance->scoreCount = 200;
    Missions::instance->CheckMissionComplete();
    world.Frame();
    for (S status : progress.rewardsStatus) EXPECT_EQ(status, S::TO_CATCH);
    EXPECT_EQ(progress.missionsProgress[kEarn100CoinsToday], 0);
    EXPECT_FALSE(world.Logged(kShowComplete));
    // The check was entered and logged its first line, then stopped before it looked at a mission.
    EXPECT_TRUE(world.Logged("App: GameManager: MissionComplete: Check mission complete!"));
}

}  // namespace
}  // namespace vortello::testing
