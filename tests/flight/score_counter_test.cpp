/*
 * Drives the score counter through whole flights in a simulated world and checks what each point
 * changes: the score text, walls, coins, gems, the stored best, the bonus lines, the mission rows
 * and the end rank. A typical test starts the flight, writes its preconditions straight into the
 * shared progress and account objects, calls one counter method and reads the same objects back.
 * Those objects are reached through global instances, so state set early in a test stays in force
 * until the test changes it. Tests of the first frame build their own world, because stored
 * settings have to exist before that frame runs.
 */
#include "flight/score_counter.h"

#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/text.h"
#include "flight_fixture.h"
#include "menus/main_menu.h"
#include "progress/checked_math.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

// The accessors look up the global instances on each call and keep no pointers, so they need the
// fixture's world to be alive and always see its current objects.
class ScoreCounterTest : public FlightTest {
protected:
    using FlightTest::FlightTest;

    ScoreCounter& Score() { return *ScoreCounter::instance; }
    User& Account() { return *User::instance; }
    engine::Text& Rank() { return *Score().positionMenu; }
    engine::Text& NextMission() { return *Game().nextMissionText; }
    // Scores one point at a time, so n points step through each value on the way and trigger
    // whatever is tied to it. Points(20) from zero passes 19 and lands on 20; it never jumps over
    // a goal.
    void Points(int n) {
        for (int i = 0; i < n; ++i) Score().UpdateScore();
    }
    // Returns null when the row has no child of that name, which lets a test prove that a level is
    // absent. Callers that dereference the result directly must name a child that exists.
    engine::Text* RowChild(engine::GameObject* row, const std::string& name) {
        engine::GameObject* child = row->FindChild(name);
        return child != nullptr ? child->GetComponent<engine::Text>() : nullptr;
    }
    RewardStatus Mission(std::size_t i) { return Progress().rewardsStatus[i]; }
    // Index of the catalogue mission with this category and condition.
    std::size_t MissionIndex(MissionCategory category, int condition) {
        // The index found here is also the index into rewardsStatus, rewardsDates and
        // missionsProgress, which run parallel to the catalogue.
        const auto& missions = Configuration::missionsList();
        for (std::size_t i = 0; i < missions.size(); ++i)
            if (missions[i].conditionCategory == category && missions[i].condition == condition) return i;
        // ADD_FAILURE marks the test as failed but does not stop it, so a value still has to be
        // returned; the test then carries on with mission 0.
        ADD_FAILURE() << "no such mission";
        return 0;
    }
    // TO_CATCH is the state from which the evaluation may catch a mission. Zeroing the progress as
    // well means that any value found later was recorded by the test or by the call under test.
    void OpenAllMissions() {
        for (auto& s : Progress().rewardsStatus) s = RewardStatus::TO_CATCH;
        for (auto& s : Progress().streakRewardsStatus) s = RewardStatus::TO_CATCH;
        for (auto& p : Progress().missionsProgress) p = 0;
    }
};

// A player signed in with a record, whose saves reach the store.
class ScoreCounterSavesTest : public ScoreCounterTest {
protected:
    // Passes a signed-in setup to the constructor that ScoreCounterTest inherits from FlightTest.
    ScoreCounterSavesTest() : ScoreCounterTest(TestWorld::SignedIn()) {}
};

TEST_F(ScoreCounterTest, APointCountsTheWallAndCreditsCoinsOnlyOnceLoaded) {
    Fly();
    Progress().coins = 10;
    Progress().wallsOverall = 7;
    Points(1);
    EXPECT_FLOAT_EQ(Score().scoreCount, 1.0f);
    EXPECT_EQ(Score().score->text, "1");
    EXPECT_EQ(Progress().wallsOverall, 8);
    EXPECT_EQ(Progress().coins, 10) << "no coins before the progress is loaded";
    EXPECT_EQ(Score().scoreAudioData->TakeOneShots().size(), 1u);

    // The flag gates crediting only from now on: two more points take 10 to 12. The point scored
    // earlier is not made up for, which would have given 13.
    Score().isCoinsLoaded = true;
    Points(2);
    EXPECT_EQ(Progress().coins, 12);
    EXPECT_EQ(Score().coins->text, "12");
}

TEST_F(ScoreCounterTest, CoinsPerGroupFollowTheCraftAndTheBoosts) {
    struct Case {
        int craft;
        bool coinBoost;
        int coinFactor;
        bool premium;
        int perGroup;
    };
    // The expected amount is the craft's multiplier, times the coin factor when that boost is on,
    // times three with premium. The last row is therefore 2 x 2 x 3 = 12, and the second is 1 x 3
    // = 3.
    const Case cases[] = {{1, false, 1, false, 1}, {1, false, 1, true, 3}, {2, false, 1, false, 2},
                          {2, true, 2, false, 4},  {2, true, 2, true, 12}};
    Fly();
    Score().isCoinsLoaded = true;
    for (const Case& c : cases) {
        Craft().moneyMultiplier = c.craft;
        Progress().coinsSubsriptionActive = c.coinBoost;
        Progress().coinsMultiplier = c.coinFactor;
        Progress().subsriptionActive = c.premium;
        // The counters keep growing from case to case, so each case is judged by its own
        // difference. The five cases score five points in total, which stays below the 20 that
        // would pay the starter bonus and distort the coins.
        const int coins = Progress().coins, daily = Progress().dailyCoins, overall = Progress().coinsOverall;
        Score().UpdateScore();
        EXPECT_EQ(Progress().coins - coins, c.perGroup) << c.craft << c.coinBoost << c.premium;
        EXPECT_EQ(Progress().dailyCoins - daily, c.perGroup);
        EXPECT_EQ(Progress().coinsOverall - overall, c.perGroup);
    }
}

TEST_F(ScoreCounterTest, ADeadCraftScoresNothing) {
    Fly();
    Crash();
    // Taken after the crash, so only the point attempted by the dead craft can make a difference.
    const int walls = Progress().wallsOverall;
    Points(1);
    EXPECT_FLOAT_EQ(Score().scoreCount, 0.0f);
    EXPECT_EQ(Progress().wallsOverall, walls);
}

TEST_F(ScoreCounterTest, TheLocalBestRisesAndIsStored) {
    Fly();
    Points(3);
    EXPECT_FLOAT_EQ(Score().highScoureCount, 3.0f);
    EXPECT_EQ(Score().highScore->text, "World score: 3");
    // The best is already in the settings while the flight is still going on; no crash or reset is
    // needed to store it.
    EXPECT_FLOAT_EQ(world.Settings().GetFloat("HighScore"), 3.0f);
    EXPECT_TRUE(world.Logged("App: Score: New high score"));

    // The fourth point still counts for the flight, but with this flag set the best stays at 3
    // instead of following to 4.
    Account().updateScoreInProgress = true;
    Points(1);
    EXPECT_FLOAT_EQ(Score().highScoureCount, 3.0f) << "not while the ranking is being updated";
    Account().updateScoreInProgress = false;
    // Without the full reset the next two points would continue from 4 to 6 and raise the best.
    // From zero they reach 2, which is below 3.
    Score().ResetScore(true);
    Points(2);
    EXPECT_FLOAT_EQ(Score().highScoureCount, 3.0f) << "a lower flight leaves the best";
    EXPECT_FLOAT_EQ(Score().GetLocalHighScore(), 3.0f);
}

TEST(ScoreCounterStartTest, FirstFrameReadsTheStoredBest) {
    TestWorld::Setup setup;
    setup.settings["HighScore"] = 42.0f;
    TestWorld world(setup);
    // A single frame is enough for the counter to start up and read the setting prepared above.
    world.Frame();
    EXPECT_FLOAT_EQ(ScoreCounter::instance->highScoureCount, 42.0f);
    EXPECT_EQ(ScoreCounter::instance->highScore->text, "World score: 42");
    EXPECT_EQ(ScoreCounter::instance->positionMenu->text, "Connecting...");
    EXPECT_TRUE(User::instance->scoreCounterScriptInitialized);
    EXPECT_TRUE(world.Logged("App: ScoreCounter: Start!"));
}

TEST_F(ScoreCounterTest, CountersAtTheTopOfTheIntRangeStayThere) {
    struct Case {
        const char* name;
        // A pointer to member lets one loop body set, check and restore a different counter in
        // each case.
        int CloudVariables::*field;
        float pointsBefore;  // 19: the next point pays the starter bonus
    };
    // Coins are listed twice because they grow in two ways: by the credit for each point and by
    // the starter bonus. Both additions have to stop at the limit. Gems are tested through the
    // bonus, which is what pays them here.
    const Case cases[] = {
        {"wallsOverall", &CloudVariables::wallsOverall, 0.0f},
        {"coins", &CloudVariables::coins, 0.0f},
        {"dailyCoins", &CloudVariables::dailyCoins, 0.0f},
        {"coinsOverall", &CloudVariables::coinsOverall, 0.0f},
        {"coins", &CloudVariables::coins, 19.0f},
        {"gems", &CloudVariables::gems, 19.0f},
    };
    Fly();
    Score().isCoinsLoaded = true;
    for (const Case& c : cases) {
        // 0 means the bonus is still unpaid, so going from 19 to 20 pays it. 1 marks it as paid
        // and keeps it out of the cases that test the ordinary point.
        Progress().starterBonus = c.pointsBefore == 19.0f ? 0 : 1;
        Score().scoreCount = c.pointsBefore;
        // Starting exactly at the maximum means that adding even 1 would overflow, which is
        // undefined behaviour for a signed int.
        Progress().*c.field = kIntMax;
        // Old messages must go first: the two coins cases expect the same text, and the earlier
        // one would otherwise satisfy the later check.
        world.TakeLogs();
        Score().UpdateScore();
        EXPECT_EQ(Progress().*c.field, kIntMax) << c.name << " after " << c.pointsBefore;
        EXPECT_TRUE(world.Logged("App: ScoreCounter: " + std::string(c.name) + " held at 2147483647"))
            << c.name;
        // A counter left at the maximum would be held again in the following cases, since one
        // point changes several counters.
        Progress().*c.field = 0;
    }
}

TEST_F(ScoreCounterTest, AScoreBeyondTheIntRangeCountsAsTheHighestWholeNumber) {
    Fly();
    OpenAllMissions();
    Progress().starterBonus = 0;
    // 3e9 is above the int maximum of 2147483647, and converting such a float to int directly is
    // undefined. Neighbouring floats are 256 apart at this size, so adding one point changes
    // nothing and the text still reads 3000000000.
    Score().scoreCount = 3e9f;
    Score().UpdateScore();
    EXPECT_EQ(NextMission().text, "Reach 20 walls to get bonus!") << "far past the starter bonus goal";
    EXPECT_EQ(Score().score->text, "3000000000");
}

TEST(ScoreCounterStartTest, FirstFrameIgnoresANonFiniteStoredBest) {
    // No score can exceed positive infinity, and ordered comparisons with NaN are false, so a best
    // of either kind could not be beaten in the ordinary way. Each value gets a fresh world
    // because the setting is read at start-up.
    for (float stored : {NAN, INFINITY, -INFINITY}) {
        TestWorld::Setup setup;
        setup.settings["HighScore"] = stored;
        TestWorld world(setup);
        world.Frame();
        EXPECT_FLOAT_EQ(ScoreCounter::instance->highScoureCount, 0.0f) << stored;
        EXPECT_TRUE(world.Logged("App: ScoreCounter: Stored high score is not a finite number, ignored"))
            << stored;
    }
}

TEST_F(ScoreCounterTest, ReferralProgressOnlyForReferredPlayersAndCompletesAt500) {
    Fly();
    engine::Text& line = *Game().refferalBonusText;
    // The marker text shows whether the counter wrote to the line at all, even if it had written
    // something plausible.
    line.text = "untouched";
    Progress().wallsOverall = 498;
    Points(1);
    EXPECT_EQ(line.text, "untouched") << "a player who was not referred sees nothing";

    Progress().refferedBy = "ABC123";
    // Set back because the point above already raised the count to 499. The next two points then
    // give 499 and 500, and the last one goes past the goal to 501.
    Progress().wallsOverall = 498;
    Points(1);
    EXPECT_EQ(line.text, "Refferal bonus: 499/500");
    Points(1);
    EXPECT_EQ(line.text, "Refferal bonus: Completed!");
    EXPECT_EQ(line.colourPreset, Score().missionCompleted);
    Points(1);
    EXPECT_EQ(line.text, "Refferal bonus: Completed!") << "past the goal nothing changes";
}

TEST_F(ScoreCounterTest, StarterBonusPaysOnceAtTwentyThenTheDailyBonusLine) {
    Fly();
    Progress().coins = 100;
    Progress().gems = 5;
    // isCoinsLoaded is not set in this test, so ordinary points add no coins. The change from 100
    // to 1600 is the bonus alone.
    Points(19);
    EXPECT_EQ(NextMission().text, "Starter Bonus: 19/20");
    EXPECT_EQ(NextMission().colourPreset, Score().missionInProgress);
    Points(1);
    EXPECT_EQ(NextMission().text, "Starter bonus completed!");
    EXPECT_EQ(NextMission().colourPreset, Score().missionCompleted);
    EXPECT_EQ(Progress().coins, 100 + 1500);
    EXPECT_EQ(Progress().gems, 5 + 460);
    EXPECT_EQ(Score().gems->text, "465");
    EXPECT_EQ(Progress().starterBonus, 1);
    Points(1);
    EXPECT_EQ(Progress().coins, 1600) << "paid once";
    EXPECT_EQ(NextMission().text, "Starter bonus completed!") << "the 21st point leaves the line";

    // The next flight shows the first open streak mission of the day: "Day 1", 30 walls.
    Progress().streakDays = 1;
    // With all the others inactive, entry 0 is the only streak mission the line can pick, whatever
    // the list holds.
    Progress().streakRewardsStatus.assign(Progress().streakRewardsStatus.size(), RewardStatus::INACTIVE);
    Progress().streakRewardsStatus[0] = RewardStatus::TO_CATCH;
    // The daily line counts the points of the current flight, so the score must go back to zero: 1
    // point shows 1/30 and 29 more complete it.
    Score().ResetScore(true);
    Points(1);
    EXPECT_EQ(NextMission().text, "Daily Bonus: 1/30");
    Points(29);
    EXPECT_EQ(NextMission().text, "Daily bonus completed!");
    EXPECT_EQ(NextMission().colourPreset, Score().missionCompleted);
    Points(1);
    EXPECT_EQ(NextMission().text, "Daily bonus completed!");
    EXPECT_EQ(Progress().coins, 1600) << "the line pays nothing itself";
}

TEST_F(ScoreCounterTest, NoOpenStreakMissionLeavesTheLineAlone) {
    Fly();
    // With the starter bonus already paid, the line would belong to a streak mission. Having none
    // open then leaves nothing to show.
    Progress().starterBonus = 1;
    Progress().streakRewardsStatus.assign(Progress().streakRewardsStatus.size(), RewardStatus::RECEIVED);
    NextMission().text = "";
    Points(5);
    EXPECT_EQ(NextMission().text, "");
}

TEST_F(ScoreCounterTest, TheFirstPointOfTheFirstFlightPausesForTheTutorial) {
    Play();
    // Play() and Tap() are separate calls here so that the tutorial can be marked as not done
    // before the flight begins.
    Progress().tutorial = 0;
    world.Tap();
    Points(1);
    EXPECT_TRUE(Pause::instance->isTapPause);
    EXPECT_TRUE(WallManager::instance->isGamePaused);
    EXPECT_EQ(CountEvents("tutorial_finished"), 1);
    Points(1);
    EXPECT_EQ(CountEvents("tutorial_finished"), 1) << "only the first point";
    const auto& networkEvents = world.Adapters().SocialLogin().AppEvents();
    // The assertion stops the test on a wrong size, because the next line reads element 0.
    ASSERT_EQ(networkEvents.size(), 1u) << "the social network's event log has it too, once";
    EXPECT_EQ(networkEvents[0].name, "tutorial_finished");
}

TEST_F(ScoreCounterTest, NoTutorialPauseOnceTheTutorialIsDone) {
    Fly();
    Points(1);
    EXPECT_FALSE(Pause::instance->isTapPause);
    EXPECT_EQ(CountEvents("tutorial_finished"), 0);
}

TEST_F(ScoreCounterTest, EndRankShowsPlaceColourAndSize) {
    struct Case {
        int position;
        int season;  // highScoreType
        std::string text;
        int fontSize;
        std::string preset;
        bool winSound;
    };
    // Places 1 to 3 get a colour and the win sound; 4 gets neither. The larger number 150 is set
    // smaller, at 280, while 99 keeps 300. Place 0 means no known place, so the account's failure
    // message appears at size 60.
    const Case cases[] = {
        {1, 0, "1", 300, "gold", true},         {2, 0, "2", 300, "silver", true},
        {3, 0, "3", 300, "bronze", true},       {4, 0, "4", 300, "normal", false},
        {99, 0, "99", 300, "normal", false},    {150, 0, "150", 280, "normal", false},
        {0, 0, "No saved scores yet", 60, "normal", false}, {3, 1, "3", 300, "bronze", true},
    };
    Fly();
    Account().updateScoreFailedMessage = "No saved scores yet";
    for (const Case& c : cases) {
        // Clears the colour left by the previous case, so that the bronze of place 3 cannot carry
        // over to place 4.
        Rank().colourPreset = "normal";
        MainMenu::instance->highScoreType = c.season;
        // highScoreType chooses which of the two places is shown. The other one holds 777, so
        // reading the wrong field would put that number on the screen.
        Account().userPosition = c.season == 1 ? 777 : c.position;
        Account().userPositionSezon = c.season == 1 ? c.position : 777;
        // Empties the list of sounds played so far, so the count below belongs to this case only.
        Score().winAudioData->TakeOneShots();
        Score().SendHighScore();
        EXPECT_EQ(Rank().text, c.text) << c.position;
        EXPECT_EQ(Rank().fontSize, c.fontSize) << c.position;
        EXPECT_EQ(Rank().colourPreset, c.preset) << c.position;
        EXPECT_EQ(Score().winAudioData->TakeOneShots().size(), c.winSound ? 1u : 0u) << c.position;
        // The final panel is required only while the connection flag is false.
        EXPECT_TRUE(Game().isInternetConnectionAvailable || Active("Game/FinalMenu"));
    }
    EXPECT_TRUE(world.Logged("App: ScoreCounter: Send High Score - End"));
}

TEST_F(ScoreCounterSavesTest, SendHighScoreSavesOnlyWhenTheRecordLoadedAndShowsTheFullPanel) {
    world.UntilRecordLoaded();
    Fly();
    Crash();
    // Gives the crash time to play out before the number of saves is taken as the baseline.
    world.Frames(10);
    // After a failed load the local progress may not match the stored record, and SendHighScore
    // must then not write it. Clearing the flag allows exactly one more save.
    Account().isCloudDataLoadFailed = true;
    const int saves = world.RecordSaves();
    Score().SendHighScore();
    // A save gets two frames to reach the store before it is counted, in both halves of the test,
    // so the unchanged count is a fair comparison.
    world.Frames(2);
    EXPECT_EQ(world.RecordSaves(), saves);
    Account().isCloudDataLoadFailed = false;
    Score().SendHighScore();
    world.Frames(2);
    EXPECT_EQ(world.RecordSaves(), saves + 1);
    EXPECT_TRUE(Active("Game/FinalMenu/Buttons"));
}

TEST_F(ScoreCounterTest, MissionRowsColourReachedLevelsAndCompleteAtTheLast) {
    Fly();
    OpenAllMissions();
    engine::GameObject* points = Score().dailyPoints;
    ASSERT_NE(points, nullptr);
    // The goals are read from the texts of the row itself, so this pins the last one: 100 points
    // must leave the row open and 150 must complete it.
    ASSERT_EQ(RowChild(points, "Level3")->text, "150");
    Score().scoreCount = 100.0f;
    Score().UpdateMissionInGame();
    EXPECT_EQ(RowChild(points, "Name")->text, "Reach wall (100)");
    EXPECT_EQ(RowChild(points, "Level1")->colourPreset, Score().missionCompleted);
    EXPECT_EQ(RowChild(points, "Level2")->colourPreset, Score().missionCompleted);
    EXPECT_NE(RowChild(points, "Level3")->colourPreset, Score().missionCompleted);
    EXPECT_FALSE(points->FindChild("Completed")->ActiveSelf());

    // On reaching the last level the row switches form: the number leaves the name, the level
    // texts are hidden and the completed mark appears.
    Score().scoreCount = 150.0f;
    Score().UpdateMissionInGame();
    EXPECT_EQ(RowChild(points, "Name")->text, "Reach wall");
    EXPECT_FALSE(points->FindChild("Level1")->ActiveSelf());
    EXPECT_FALSE(points->FindChild("Level3")->ActiveSelf());
    EXPECT_TRUE(points->FindChild("Completed")->ActiveSelf());

    // A caught daily points mission counts as its level reached.
    Score().scoreCount = 0.0f;
    engine::GameObject* coins = Score().dailyCoins;
    // 600 coins reach the second level but not the last, so the name still carries the amount.
    Progress().dailyCoins = 600;
    Score().UpdateDailyCoinsMission();
    EXPECT_EQ(RowChild(coins, "Name")->text, "Earn coins (600)");
    EXPECT_EQ(RowChild(coins, "Level2")->colourPreset, Score().missionCompleted);

    // Places: reached at or below a level, never while unknown; the worst place is the first level.
    engine::GameObject* ranking = Score().uniqueWorldRanking;
    // Smaller places are better, so 0 would pass each level if it were compared like a real place.
    // It has to be excluded as unknown. Place 2 then reaches the second level, and place 1
    // completes the row.
    Account().userPosition = 0;
    Score().UpdateUniqueWorldRankingMission();
    EXPECT_EQ(RowChild(ranking, "Name")->text, "World ranking (0)");
    EXPECT_NE(RowChild(ranking, "Level1")->colourPreset, Score().missionCompleted);
    Account().userPosition = 2;
    Score().UpdateUniqueWorldRankingMission();
    EXPECT_EQ(RowChild(ranking, "Level2")->colourPreset, Score().missionCompleted);
    EXPECT_FALSE(ranking->FindChild("Completed")->ActiveSelf());
    Account().userPosition = 1;
    Score().UpdateUniqueWorldRankingMission();
    EXPECT_TRUE(ranking->FindChild("Completed")->ActiveSelf());

    EXPECT_NE(RowChild(Score().dailyGems, "Level4"), nullptr) << "the gems row has four levels";
    // Here null is the expected answer: this row has no third level.
    EXPECT_EQ(RowChild(Score().uniqueAdditionalLive, "Level3"), nullptr);
}

TEST_F(ScoreCounterTest, ACaughtPointsMissionMarksItsLevel) {
    Fly();
    OpenAllMissions();
    // With only 3 points in this flight, the mark on the first level has to come from the
    // mission's status. RECEIVED, the state after the reward is taken, counts as reached too.
    Progress().rewardsStatus[0] = RewardStatus::RECEIVED;
    Score().scoreCount = 3.0f;
    Score().UpdateDailyPointsMission();
    EXPECT_EQ(RowChild(Score().dailyPoints, "Level1")->colourPreset, Score().missionCompleted);
    EXPECT_NE(RowChild(Score().dailyPoints, "Level2")->colourPreset, Score().missionCompleted);
}

TEST_F(ScoreCounterTest, ABrokenLevelTextSpoilsOnlyItsRow) {
    Fly();
    // A goal that is not a number makes its row unreadable. The row must keep its old name, shown
    // by the marker text below, and the refresh must go on to the slow down row.
    RowChild(Score().dailyCoins, "Level2")->text = "five";
    RowChild(Score().dailyCoins, "Name")->text = "before";
    Progress().slowDownUsedCounter = 1;
    Score().UpdateMissionInGame();
    EXPECT_EQ(RowChild(Score().dailyCoins, "Name")->text, "before");
    EXPECT_EQ(RowChild(Score().uniqueSlowDown, "Name")->text, "Slow down (1)") << "later rows still refresh";
}

TEST_F(ScoreCounterTest, DailyMissionEvaluationFollowsEachCategoryRule) {
    Fly();
    OpenAllMissions();
    const std::size_t points50 = MissionIndex(MissionCategory::POINTS, 50);
    const std::size_t points100 = MissionIndex(MissionCategory::POINTS, 100);
    const std::size_t coins100 = MissionIndex(MissionCategory::COINS, 100);
    const std::size_t place1 = MissionIndex(MissionCategory::PLACE, 1);
    const std::size_t place3 = MissionIndex(MissionCategory::PLACE, 3);
    const std::size_t slow1 = MissionIndex(MissionCategory::SLOW_DOWN, 1);
    const std::size_t live1 = MissionIndex(MissionCategory::ADDITIONAL_LIVE, 1);
    const std::size_t live10 = MissionIndex(MissionCategory::ADDITIONAL_LIVE, 10);

    // 60 points catch the 50 mission but not the 100 one. That one already holds 80 from before,
    // and the lower 60 must not replace it.
    Score().scoreCount = 60.0f;
    Progress().dailyCoins = 40;
    Progress().missionsProgress[points100] = 80;
    Progress().slowDownUsedCounter = 2;
    // Three lives overshoot the mission for 1 and fall short of the one for 10, so neither is
    // caught, yet both record 3. Slow downs differ: 2 is enough for a condition of 1.
    Progress().additioanlLivesUsedCounter = 3;
    Account().userPosition = 0;
    Score().UpdateMissionsProgress();
    EXPECT_EQ(Mission(points50), RewardStatus::CAUGHT);
    EXPECT_TRUE(Progress().updateMissions);
    EXPECT_EQ(Progress().missionsProgress[points100], 80) << "points progress is only raised";
    EXPECT_EQ(Mission(coins100), RewardStatus::TO_CATCH);
    EXPECT_EQ(Progress().missionsProgress[coins100], 40);
    EXPECT_EQ(Mission(slow1), RewardStatus::CAUGHT) << "at least the condition";
    EXPECT_EQ(Mission(live1), RewardStatus::TO_CATCH) << "lives must equal the condition";
    EXPECT_EQ(Progress().missionsProgress[live1], 3);
    EXPECT_EQ(Progress().missionsProgress[live10], 3);
    EXPECT_EQ(Mission(place3), RewardStatus::TO_CATCH) << "no place known, nothing recorded";
    EXPECT_EQ(Progress().missionsProgress[place3], 0);
    // The number in this message is not the player's place: place 5 is logged as 2 further down.
    EXPECT_TRUE(world.Logged("App: ScoreCounter: Send High Score: Place: 0"));
    EXPECT_FALSE(world.Logged("App: ScoreCounter: Send High Score: Place: 2"));

    Score().scoreCount = 90.0f;
    Progress().additioanlLivesUsedCounter = 1;
    // A stored progress of 0 means that no place is recorded yet, so 5 is taken although it is
    // numerically larger. After that only a smaller place replaces it: 7 is ignored and 3 is
    // stored.
    Account().userPosition = 5;
    Score().UpdateMissionsProgress();
    EXPECT_EQ(Progress().missionsProgress[points100], 90);
    EXPECT_EQ(Mission(live1), RewardStatus::CAUGHT);
    EXPECT_EQ(Progress().missionsProgress[place3], 5);
    EXPECT_TRUE(world.Logged("App: ScoreCounter: Send High Score: Place: 2"));

    Account().userPosition = 7;
    Score().UpdateMissionsProgress();
    EXPECT_EQ(Progress().missionsProgress[place3], 5) << "a worse place is not stored";
    Account().userPosition = 3;
    Score().UpdateMissionsProgress();
    EXPECT_EQ(Mission(place3), RewardStatus::CAUGHT);
    EXPECT_EQ(Mission(place1), RewardStatus::TO_CATCH);
    EXPECT_EQ(Progress().missionsProgress[place1], 3);
}

TEST_F(ScoreCounterTest, OnlyOpenMissionsAreCaughtAndTheirDateSet) {
    Fly();
    OpenAllMissions();
    const std::size_t points50 = MissionIndex(MissionCategory::POINTS, 50);
    Progress().rewardsStatus[points50] = RewardStatus::INACTIVE;
    // Kept so the test can show that a mission which is not open keeps its date as well as its
    // status.
    const LocalTime before = Progress().rewardsDates[points50];
    Score().scoreCount = 50.0f;
    Score().UpdateMissionsProgress();
    EXPECT_EQ(Mission(points50), RewardStatus::INACTIVE);
    EXPECT_EQ(Progress().rewardsDates[points50], before);
    Progress().rewardsStatus[points50] = RewardStatus::TO_CATCH;
    Score().UpdateMissionsProgress();
    EXPECT_EQ(Mission(points50), RewardStatus::CAUGHT);
    // The date comes from the device's clock at the moment the mission is caught.
    EXPECT_EQ(Progress().rewardsDates[points50], world.DeviceTime());
}

TEST_F(ScoreCounterTest, StreakMissionsCompleteByPointsFromTheirDay) {
    Fly();
    OpenAllMissions();
    Progress().streakDays = 2;
    Score().scoreCount = 30.0f;
    Score().UpdateMissionsProgress();
    const auto& streak = Configuration::streakMissionsList();
    for (std::size_t j = 0; j < streak.size(); ++j) {
        // Both conditions must hold: the mission's day has come by day 2 and 30 points meet its
        // goal. Expectations are computed from the catalogue, whose order matches
        // streakRewardsStatus, so the test covers each entry without naming it.
        const bool due = streak[j].minDay <= 2 && streak[j].condition <= 30;
        EXPECT_EQ(Progress().streakRewardsStatus[j], due ? RewardStatus::CAUGHT : RewardStatus::TO_CATCH)
            << streak[j].name;
    }
}

TEST_F(ScoreCounterTest, ResetScoreClearsOnlyOnAFullReset) {
    Fly();
    Points(4);
    Score().ResetScore(false);
    EXPECT_FLOAT_EQ(Score().scoreCount, 4.0f) << "a continue keeps the score";
    // Replaces the text so that the reset has something to undo; otherwise the placeholder could
    // simply have been there all along.
    Rank().text = "12";
    Score().ResetScore(true);
    EXPECT_FLOAT_EQ(Score().scoreCount, 0.0f);
    EXPECT_EQ(Score().score->text, "0");
    EXPECT_EQ(Rank().text, "Connecting...");
    EXPECT_EQ(Rank().fontSize, 60);
}

}  // namespace
}  // namespace vortello::testing
