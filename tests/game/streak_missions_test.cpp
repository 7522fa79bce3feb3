// Login-streak missions in the whole game on the real store: the streak counted over days, the
// missions opening by day, completion by walls in one flight, and every kind of reward.
#include "progress/streak_missions.h"

#include <gtest/gtest.h>

#include <string>

#include "flight/score_counter.h"
#include "mission_world.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

using S = RewardStatus;

// These are positions in the mission list and not day numbers. Up to kDay14 the position is the
// day less one, but kDay90 is position 19, so a position cannot be calculated from a day in
// general.
constexpr int kDay1 = 0;
constexpr int kDay2 = 1;
constexpr int kDay3 = 2;
constexpr int kDay4 = 3;
constexpr int kDay5 = 4;
constexpr int kDay6 = 5;
constexpr int kDay7 = 6;
constexpr int kDay8 = 7;
constexpr int kDay14 = 13;
constexpr int kDay90 = 19;

const LocalTime kFirstDay = MakeLocalTime(2026, 6, 1, 12, 0, 0);

// Deriving from the mission world lets the tests use its helpers directly. Those below add the
// streak screen, with cards and statuses both addressed by position in the mission list.
class StreakMissionsTest : public ::testing::Test, protected MissionWorld {
protected:
    StreakMissionsTest() : MissionWorld("g-streak-1") {}

    StreakMissions& Screen() { return *StreakMissions::instance; }
    engine::GameObject& Card(int index) {
        return *Screen().missionsTable.at(static_cast<std::size_t>(index));
    }
    S Status(int index) { return Progress().streakRewardsStatus.at(static_cast<std::size_t>(index)); }
    // Only the listed days are changed; the others keep the status they had.
    void SetStatuses(std::initializer_list<std::pair<int, S>> statuses) {
        for (const auto& [index, status] : statuses)
            Progress().streakRewardsStatus.at(static_cast<std::size_t>(index)) = status;
    }
    // No walls are flown: the score is set and the completion check run directly, then a frame
    // passes before the cards are looked at.
    void EndFlight(int walls) {
        ScoreCounter::instance->scoreCount = static_cast<float>(walls);
        Screen().CheckMissionComplete();
        World().Frame();
    }
    void OpenStreakScreen() {
        World().Press("Menu/MissionsButton");
        World().Press("Menu/MissionsMenu/StreakButton");
    }
    // The mission made collectable, then collected from its card as the player does it.
    void Collect(int index) {
        // The status is forced whatever the streak is, so any day can be collected. The flag and
        // the frame after it come before the press, so that the card is refreshed to the new
        // status.
        Progress().streakRewardsStatus.at(static_cast<std::size_t>(index)) = S::CAUGHT;
        Progress().updateMissions = true;
        World().Frame();
        // Opened only when it is not showing yet, so that a test can collect several days one
        // after another.
        if (!World().IsActive("Menu/StreakMissionsMenu")) OpenStreakScreen();
        // Indexed by the numeric value of the mission's reward category, so the order has to
        // follow that enumeration. A category added or moved there needs the same change here.
        const char* buttons[] = {"Button",
                                 "GemButton",
                                 "VipButton",
                                 "CoinsMultiplierButton",
                                 "GemsMultiplierButton",
                                 "SlowDownButton",
                                 "AdditionalLivesButton",
                                 "BonusCode"};
        const auto kind = Configuration::streakMissionsList()[static_cast<std::size_t>(index)].rewardCategory;
        Press(Card(index), std::string("RewardPanel/") + buttons[static_cast<int>(kind)]);
        // The press can start work in the cloud, which is allowed to finish before the test looks
        // at the result.
        Cloud().Settle();
    }
};

TEST_F(StreakMissionsTest, ANewPlayerIsOnDayOneWithOnlyDayOneOpen) {
    ASSERT_EQ(Screen().missionsTable.size(), Configuration::streakMissionsList().size());
    EXPECT_EQ(Progress().streakDays, 1);
    EXPECT_EQ(Status(kDay1), S::TO_CATCH);
    // The bound is included, so this covers positions 1 to 19.
    for (int i = kDay2; i <= kDay90; ++i) EXPECT_EQ(Status(i), S::INACTIVE) << i;
    EXPECT_EQ(TextAt(Card(kDay2), "StatusPanel/DailyText"), "Day 2");
    EXPECT_EQ(TextAt(Card(kDay2), "NamePanel/ItemNameText"), "Reach 30 walls");
    EXPECT_EQ(TextAt(Card(kDay2), "RewardPanel/CoinsMultiplierButton/Text"), "Coins x2 for one day");
    EXPECT_EQ(TextAt(Card(kDay7), "RewardPanel/VipButton/Text"), "1 day");
    EXPECT_TRUE(Shown(Card(kDay3), "Description"));
    EXPECT_FALSE(Shown(Card(kDay4), "Description"));
    EXPECT_EQ(Background(Card(kDay1)), Screen().enabledMission);
    EXPECT_EQ(Background(Card(kDay2)), Screen().disabledMission);
}

TEST_F(StreakMissionsTest, AStartTheDayAfterGrowsTheStreakAndALaterStartThatDayKeepsIt) {
    // A start on the next day makes this 7, which opens position 6 and leaves position 7, the
    // eighth day, closed.
    Progress().streakDays = 6;
    StartAgainAt(kFirstDay + std::chrono::days{1});
    EXPECT_EQ(Progress().streakDays, 7);
    EXPECT_EQ(Status(kDay7), S::TO_CATCH);
    EXPECT_EQ(Status(kDay8), S::INACTIVE);
    EXPECT_EQ(Background(Card(kDay7)), Screen().enabledMission);

    // Six hours after noon is still the same date, so the streak must not grow a second time.
    StartAgainAt(kFirstDay + std::chrono::days{1} + std::chrono::hours{6});
    EXPECT_EQ(Progress().streakDays, 7);
    EXPECT_EQ(Status(kDay7), S::TO_CATCH);
}

TEST_F(StreakMissionsTest, AGapOfDaysBreaksTheStreakClosingOpenDaysAndKeepingCollectedAndCompletedOnes) {
    Progress().streakDays = 5;
    SetStatuses({{kDay1, S::RECEIVED},
                 {kDay2, S::CAUGHT},
                 {kDay3, S::TO_CATCH},
                 {kDay4, S::RECEIVED},
                 {kDay5, S::TO_CATCH}});
    // Two whole days without a start lie between, so the streak of 5 falls back to 1. Only the
    // days still at TO_CATCH are closed. Day one was collected before and stays RECEIVED, although
    // the new streak stands on that day again.
    StartAgainAt(kFirstDay + std::chrono::days{3});
    EXPECT_EQ(Progress().streakDays, 1);
    EXPECT_EQ(Status(kDay1), S::RECEIVED);
    EXPECT_EQ(Status(kDay2), S::CAUGHT);
    EXPECT_EQ(Status(kDay3), S::INACTIVE);
    EXPECT_EQ(Status(kDay4), S::RECEIVED);
    EXPECT_EQ(Status(kDay5), S::INACTIVE);
}

TEST_F(StreakMissionsTest, FortyWallsOnDayFiveCompleteTheThirtyWallDaysOnly) {
    Progress().streakDays = 5;
    // Day three is already collected and must be passed over by the check, although its turn has
    // come in a streak of 5.
    SetStatuses({{kDay1, S::TO_CATCH},
                 {kDay2, S::TO_CATCH},
                 {kDay3, S::RECEIVED},
                 {kDay4, S::TO_CATCH},
                 {kDay5, S::TO_CATCH}});
    EndFlight(40);
    EXPECT_EQ(Status(kDay1), S::CAUGHT);
    EXPECT_EQ(Status(kDay2), S::CAUGHT);
    EXPECT_EQ(Status(kDay3), S::RECEIVED);
    EXPECT_EQ(Status(kDay4), S::TO_CATCH);
    EXPECT_EQ(Status(kDay5), S::TO_CATCH);
    // One line each for days one and two, and none for the day that was already collected.
    EXPECT_EQ(CountLines(World().TakeLogs(),
                         "App: GameManager: MissionComplete: Check mission complete! Show complete"),
              2);
    EXPECT_TRUE(Shown(Card(kDay2), "CompleteText"));
    EXPECT_TRUE(Interactable(Card(kDay2), "CompleteText"));
    EXPECT_FALSE(Shown(Card(kDay3), "BonusCodeReward"));
    EXPECT_TRUE(Screen().dot->ActiveSelf());
}

TEST_F(StreakMissionsTest, CollectedRewardsOfTheCardsReachTheRecordOnce) {
    // Each row is a day and what collecting it adds to coins, gems, slow-downs and lives. Checking
    // all four shows that nothing else is paid out. Day eight is all zeros because its reward is a
    // code shown on the card.
    const struct {
        int day;
        int coins, gems, slowDowns, lives;
    } cases[] = {
        {kDay1, 500, 0, 0, 0}, {kDay4, 0, 500, 0, 0}, {kDay3, 0, 0, 3, 0},
        {kDay14, 0, 0, 0, 5},  {kDay8, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string& name = Configuration::streakMissionsList()[static_cast<std::size_t>(c.day)].name;
        const int coins = Progress().coins, gems = Progress().gems;
        const int slowDowns = Progress().wallSpeedCount, lives = Progress().livesCount;
        // Earlier events are cleared away, so that the comparison below finds exactly one event
        // and it belongs to this day.
        World().TakeEvents();
        Collect(c.day);
        EXPECT_EQ(Status(c.day), S::RECEIVED) << name;
        EXPECT_EQ(Progress().coins, coins + c.coins) << name;
        EXPECT_EQ(Progress().gems, gems + c.gems) << name;
        EXPECT_EQ(Progress().wallSpeedCount, slowDowns + c.slowDowns) << name;
        EXPECT_EQ(Progress().livesCount, lives + c.lives) << name;
        EXPECT_EQ(World().GameEvents(),
                  (std::vector<RecordedEvent>{{"streak_mission_rewarded",
                                               {{"userid", std::string("g-streak-1")}, {"mission", name}}}}))
            << name;
        EXPECT_EQ(Background(Card(c.day)), Screen().missionToRewarded) << name;
    }
    // Compared with what was stored and not only with the record in memory, so that a reward that
    // was never saved would fail here.
    const CloudVariables stored = Stored();
    EXPECT_EQ(stored.livesCount, Progress().livesCount);
    EXPECT_EQ(stored.wallSpeedCount, Progress().wallSpeedCount);
    EXPECT_EQ(stored.streakRewardsStatus[kDay14], S::RECEIVED);
}

TEST_F(StreakMissionsTest, DayEightShowsThePartnersBonusCodeOnItsCard) {
    // The code is set before the day is collected, and the card must show this text and not one of
    // its own.
    CloudGameVariables::instance->bonusCode = "HANGAR10";
    Collect(kDay8);
    EXPECT_TRUE(Shown(Card(kDay8), "BonusCodeReward"));
    EXPECT_FALSE(Shown(Card(kDay8), "CompleteText"));
    EXPECT_EQ(TextAt(Card(kDay8), "BonusCodeReward/BonusCodeText"), "HANGAR10");
    EXPECT_EQ(TextAt(Card(kDay8), "BonusCodeReward/ItemNameText"),
              Configuration::streakMissionsList()[kDay8].descirption);
}

TEST_F(StreakMissionsTest, MultiplierAndPremiumDaysGrantTheirBoostsForTheirTime) {
    // Taken before the press. The clock can move on while the reward is granted, so the end of the
    // boost is compared approximately.
    const LocalTime pressed = World().DeviceTime();
    Collect(kDay2);
    const StoredBoost coins = Boost("coinsSubscriptions");
    ASSERT_TRUE(coins.end.has_value());
    ExpectAbout(*coins.end, pressed + std::chrono::days{1});
    EXPECT_EQ(coins.multiplier, 2);
    EXPECT_TRUE(Progress().coinsSubsriptionActive);
    EXPECT_EQ(Progress().coinsMultiplier, 2);

    Collect(kDay5);
    const StoredBoost gems = Boost("gemsSubscriptions");
    ASSERT_TRUE(gems.end.has_value());
    EXPECT_EQ(gems.multiplier, 2);
    EXPECT_EQ(Progress().gemsMultiplier, 2);

    Collect(kDay7);
    const StoredBoost premium = Boost("subscriptions");
    ASSERT_TRUE(premium.end.has_value());
    // Measured from the time noted before the first of the three days was collected, so the
    // tolerance also has to cover the two collected in between.
    ExpectAbout(*premium.end, pressed + std::chrono::days{1});
    EXPECT_TRUE(Progress().subsriptionActive);
}

TEST_F(StreakMissionsTest, ABoostThatIsNotGrantedLeavesTheDayToCollectAgainAndIsGrantedOnce) {
    // Exactly one request fails, so the second attempt below goes through without further
    // preparation.
    Cloud().Faults().FailNext(1, FailureKind::Offline, "coinsSubscriptions");
    Collect(kDay2);
    // Has to be checked before the day is collected again, because Collect itself sets CAUGHT.
    EXPECT_EQ(Status(kDay2), S::CAUGHT);
    EXPECT_FALSE(Boost("coinsSubscriptions").end.has_value());
    EXPECT_FALSE(Progress().coinsSubsriptionActive);
    EXPECT_TRUE(Interactable(Card(kDay2), "RewardPanel/CoinsMultiplierButton"));
    EXPECT_EQ(Stored().streakRewardsStatus[kDay2], S::CAUGHT) << "the stored record says so too";

    // Read again, since the boost has to run from the press that was granted and not from the
    // failed one.
    const LocalTime pressed = World().DeviceTime();
    Collect(kDay2);
    EXPECT_EQ(Status(kDay2), S::RECEIVED);
    const StoredBoost boost = Boost("coinsSubscriptions");
    ASSERT_TRUE(boost.end.has_value());
    ExpectAbout(*boost.end, pressed + std::chrono::days{1});
    EXPECT_EQ(Stored().streakRewardsStatus[kDay2], S::RECEIVED);
}

TEST_F(StreakMissionsTest, TheCompleteTextCollectsAsTheRewardButtonDoes) {
    Progress().streakDays = 6;
    SetStatuses({{kDay6, S::CAUGHT}});
    Progress().updateMissions = true;
    World().Frame();
    OpenStreakScreen();
    const int lives = Progress().livesCount;
    // Two presses on the text must pay once: three lives and not six, and a single event.
    Press(Card(kDay6), "CompleteText", 2);
    EXPECT_EQ(Status(kDay6), S::RECEIVED);
    EXPECT_EQ(Progress().livesCount, lives + 3);
    EXPECT_EQ(CountEvents("streak_mission_rewarded"), 1);
    EXPECT_FALSE(Interactable(Card(kDay6), "CompleteText"));
}

}  // namespace
}  // namespace vortello::testing
