/*
 * Drives the per-frame dispatcher that turns flags raised by other components into actions, and
 * checks which flags it consumes, in what order and on what conditions. A typical test brings a
 * TestWorld to some state, raises flags directly on the shared instances, advances frames, then
 * reads the flags, the screen and the log lines. Emptying the log before the frames of interest
 * matters, since set-up writes action lines too. Tables build a new world per case because the
 * components are reached through static instance pointers.
 */
#include "flight/request_flags.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cloud/firebase_interface.h"
#include "engine/button.h"
#include "engine/text.h"
#include "flight_fixture.h"
#include "menus/main_menu.h"
#include "progress/cloud_game_variables.h"
#include "progress/configuration.h"
#include "progress/missions.h"
#include "progress/shop_ui.h"
#include "progress/streak_missions.h"

namespace vortello::testing {
namespace {

using RequestFlagsTest = FlightTest;
// Table cases build one world per case and nothing else, so every shared instance is the case's own.

// The dispatcher's own action lines of the last frames, in the order they were written.
std::vector<std::string> ActionLines(TestWorld& world) {
    std::vector<std::string> lines;
    // TakeLogs hands the lines over and empties the log, so a second call covers just the frames
    // since the first. Tests call it once before the interesting frame to drop the lines of their
    // set-up.
    for (const std::string& line : world.TakeLogs())
        if (line.rfind("===> APP: ", 0) == 0) lines.push_back(line);
    return lines;
}

// Compares whole lines, not prefixes. "Send high score" therefore does not count "Send high score
// - after fail", and "Load game" does not count "Load game data".
int CountLine(const std::vector<std::string>& lines, const std::string& wanted) {
    int n = 0;
    for (const std::string& line : lines)
        if (line == wanted) ++n;
    return n;
}

// The buttons stand for the finished end panel: after EndGame they stay inactive until the score
// exchange has been answered.
bool ButtonsShown(TestWorld& world) {
    return world.IsActive("Game/FinalMenu/Buttons");
}

engine::Text& MakeText(TestWorld& world, const std::string& name) {
    return world.Scene().CreateObject(name).AddComponent<engine::Text>();
}

// The world's player, signed in by the games service without going through the dispatcher.
void SignIn(TestWorld& world) {
    world.Adapters().GamesService().Authenticate(false, [](SignInStatus) {});
    // The answer comes some frames after the request, so the sign-in state cannot be read straight
    // away.
    world.Frames(LocalGamesService::kAnswerFrames);
    // A failing ASSERT leaves this helper but not the test that called it, so the caller would
    // carry on without a signed-in player.
    ASSERT_TRUE(User::instance->IsUserAuthenticated());
}

TEST_F(RequestFlagsTest, FirstFrameClearsEveryFlagAndStampsTheCheckTime) {
    RequestFlags& flags = *RequestFlags::instance;
    std::vector<bool*> all = {&flags.disableSaveOptions,
                              &flags.internetConnectionProblem,
                              &flags.agreementsLoaded,
                              &flags.titleLoaded,
                              &flags.shopLoaded,
                              &flags.adLoaded,
                              &flags.giftsReady,
                              &flags.bugsReady,
                              &flags.webPagesReady,
                              &flags.adminReady,
                              &flags.testAdsReady,
                              &flags.subscriptionReady,
                              &flags.coinsSubscriptionReady,
                              &flags.gemsSubscriptionReady,
                              &flags.missionsLoaded};
    // Raised before the first frame, so that the checks below can tell a flag that was cleared
    // from one that merely started out false.
    for (bool* f : all) *f = true;
    // Set ahead of the frame because that frame stamps lastCheck. The text form puts the day
    // first: 3 June 2026 reads 03.06.2026.
    world.SetDeviceTime(MakeLocalTime(2026, 6, 3, 8, 30, 0));
    world.Frame();
    for (bool* f : all) EXPECT_FALSE(*f);
    EXPECT_EQ(FormatDateText(flags.lastCheck), "03.06.2026 08:30:00");
    EXPECT_TRUE(world.Logged("App: RequestFlags: Awake!"));
    EXPECT_TRUE(world.Logged("App: RequestFlags: Start!"));
    EXPECT_EQ(RequestFlags::instance, &flags);
}

TEST_F(RequestFlagsTest, InspectorKnowsEveryFieldByItsName) {
    world.Frame();
    for (const char* name :
         {"disableSaveOptions", "internetConnectionProblem", "agreementsLoaded", "titleLoaded", "shopLoaded",
          "adLoaded", "giftsReady", "bugsReady", "webPagesReady", "adminReady", "testAdsReady",
          "subscriptionReady", "coinsSubscriptionReady", "gemsSubscriptionReady", "missionsLoaded"}) {
        EXPECT_EQ(world.Read(std::string("RequestFlags.") + name), engine::FieldValue(false)) << name;
    }
    // The date crosses the inspector as text in the same day-first form, and must come back
    // unchanged to the second.
    world.Write("RequestFlags.lastCheck", engine::FieldValue("31.12.2025 23:59:58"));
    EXPECT_EQ(world.Read("RequestFlags.lastCheck"), engine::FieldValue("31.12.2025 23:59:58"));
    // Checks the kind of value alone, not which object it refers to.
    EXPECT_TRUE(std::holds_alternative<engine::ObjectReference>(
        world.Read("RequestFlags.confirmationNumberObj").value));
}

TEST_F(RequestFlagsTest, CrashEndsOnTheFinalPanelWithRestartEnabled) {
    Fly();
    world.Frames(20);
    world.TakeLogs();
    Crash();
    const auto lines = ActionLines(world);
    // Crash runs a single frame, so the hit, the failed exchange and the panel all have to fall
    // within it. With nobody signed in the exchange counts as failed, hence the "after fail" line.
    EXPECT_EQ(CountLine(lines, "===> APP: GAME MANAGER: UPDATE ACTION: Send high score - after fail"), 1);
    EXPECT_TRUE(Active("Game/FinalMenu"));
    EXPECT_TRUE(ButtonsShown(world));
    EXPECT_TRUE(Game().restartButton->interactable);
    EXPECT_EQ(ScoreCounter::instance->positionMenu->text, "Log-in\nto save score");
    EXPECT_FALSE(Game().updateScore);
    EXPECT_FALSE(User::instance->updateScoreFailed) << "consumed by the end-panel action";
    // Further frames would show a flag left raised, because the action would then run and log
    // again.
    world.Frames(30);
    EXPECT_EQ(
        CountLine(ActionLines(world), "===> APP: GAME MANAGER: UPDATE ACTION: Send high score - after fail"),
        0)
        << "one exchange, one panel";
    world.Press("Game/FinalMenu/Buttons/RestartButton");
    EXPECT_FALSE(Active("Game/FinalMenu"));
    EXPECT_TRUE(Craft().isAlive);
    EXPECT_FALSE(Craft().isStarted);
}

TEST_F(RequestFlagsTest, GrantedContinueResumesOnTheNextFrameWithTheWallsSlowedInThatPass) {
    Fly();
    // A score other than zero, so that the check further down can tell a continued flight from a
    // restarted one.
    ScoreCounter::instance->scoreCount = 6.0f;
    Crash();
    ASSERT_FALSE(Craft().isAlive);
    world.TakeLogs();
    // The reward arrives between two frames, as a network report does.
    AdManager::instance->HandleRewardBasedVideoRewarded(true);
    // The grant itself just raises these two flags. The craft comes back to life in the next pass,
    // which is why it is still dead here.
    EXPECT_TRUE(Game().startGame);
    EXPECT_TRUE(WallManager::instance->slowDownWall);
    EXPECT_FALSE(Craft().isAlive) << "nothing resumes inside the grant";
    world.Frame();
    EXPECT_FALSE(Game().startGame);
    EXPECT_FALSE(WallManager::instance->slowDownWall) << "the walls' action ran in the same pass";
    // Comparing the whole list also shows that slowing the walls writes no action line of its own.
    EXPECT_EQ(ActionLines(world),
              std::vector<std::string>{"===> APP: GAME MANAGER: UPDATE ACTION: Start game"});
    // Alive but not started, with gravity at zero: the craft hovers where it is until the player
    // taps.
    EXPECT_TRUE(Craft().isAlive);
    EXPECT_FALSE(Craft().isStarted);
    EXPECT_FLOAT_EQ(Body().gravityScale, 0.0f);
    EXPECT_TRUE(Active("Game/TapToStart"));
    EXPECT_FALSE(Active("Game/FinalMenu"));
    EXPECT_FLOAT_EQ(ScoreCounter::instance->scoreCount, 6.0f);
    world.Frames(30);
    EXPECT_FALSE(Craft().isStarted) << "the resumed flight waits for its first tap";
}

TEST(RequestFlagsCasesTest, ResumeAndSlowDownEachConsumeOnlyTheirOwnFlag) {
    struct Case {
        bool startGame;
        bool slowDownWall;
    };
    // Each flag is raised alone and then both together, so an action that ran on the other's flag,
    // or cleared it, would be found out.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        TestWorld fresh;
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        fresh.Tap();
        ASSERT_TRUE(Player::instance->isStarted);
        GameManager::instance->startGame = c.startGame;
        WallManager::instance->slowDownWall = c.slowDownWall;
        fresh.Frame();
        EXPECT_FALSE(GameManager::instance->startGame);
        EXPECT_FALSE(WallManager::instance->slowDownWall);
        // The flight was running before the flags were raised, so it must still be running when
        // the walls alone were slowed, and be at rest in the two cases with a resume.
        EXPECT_EQ(Player::instance->isStarted, !c.startGame) << "only a resume puts the craft at rest";
    }
}

TEST(RequestFlagsCasesTest, EndPanelWaitsForBothScoreFlags) {
    // The panel needs the game's flag together with one of the user's two answers. Any of them
    // alone is left raised for a later pass.
    struct Case {
        bool gameFlag;
        bool userScore;
        bool userFailed;
        bool panelShown;
        std::string line;
        // Whether updateScoreFailed is still set afterwards. When success and failure are both
        // raised, success is acted on and the failure stays behind, as the last case expects.
        bool failedLeft;
    };
    const std::string sent = "===> APP: GAME MANAGER: UPDATE ACTION: Send high score";
    for (const Case& c : {
             Case{true, false, false, false, "", false},
             Case{false, true, false, false, "", false},
             Case{false, false, true, false, "", true},
             Case{true, true, false, true, sent, false},
             Case{true, false, true, true, sent + " - after fail", false},
             Case{true, true, true, true, sent, true},
         }) {
        TestWorld fresh;
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        fresh.Tap();
        GameManager& game = *GameManager::instance;
        User& user = *User::instance;
        game.EndGame();
        // EndGame raises score flags itself, so the values of the case have to be written after it
        // or they would be overwritten.
        game.updateScore = c.gameFlag;
        user.updateScore = c.userScore;
        user.updateScoreFailed = c.userFailed;
        fresh.TakeLogs();
        fresh.Frame();
        const auto lines = ActionLines(fresh);
        EXPECT_EQ(ButtonsShown(fresh), c.panelShown) << c.gameFlag << c.userScore << c.userFailed;
        // Counts both variants together, so a pass that logged the wrong one, or both, fails as
        // well as one that logged nothing.
        EXPECT_EQ(CountLine(lines, sent) + CountLine(lines, sent + " - after fail"), c.line.empty() ? 0 : 1);
        if (!c.line.empty()) {
            EXPECT_EQ(CountLine(lines, c.line), 1);
        }
        // A flag survives exactly when it was raised and the panel did not appear; showing the
        // panel uses it up.
        EXPECT_EQ(game.updateScore, c.gameFlag && !c.panelShown);
        EXPECT_EQ(user.updateScore, c.userScore && !c.panelShown);
        EXPECT_EQ(user.updateScoreFailed, c.failedLeft);
    }
}

TEST_F(RequestFlagsTest, EndPanelAppearsInTheFirstPassAfterTheRankingAnswers) {
    Fly();
    Game().EndGame();
    // A signed-in exchange still running: the ranking has not answered yet.
    User::instance->updateScoreFailed = false;
    // There must be no time limit that shows the panel anyway: 45 frames without an answer leave
    // both the panel and the flag as they were.
    for (int i = 0; i < 45; ++i) {
        world.Frame();
        ASSERT_FALSE(ButtonsShown(world)) << "frame " << i;
        ASSERT_TRUE(Game().updateScore);
    }
    // The position is written before the flag, because the pass that finds the flag raised takes
    // the panel's text from it.
    User::instance->userPosition = 4;
    User::instance->updateScore = true;
    world.Frame();
    EXPECT_TRUE(ButtonsShown(world));
    EXPECT_EQ(ScoreCounter::instance->positionMenu->text, "4");
    EXPECT_FALSE(Game().updateScore);
    EXPECT_FALSE(User::instance->updateScore);
}

TEST(RequestFlagsCasesTest, ActionsRunInTheFixedOrderWithinOnePass) {
    // The indexes of this list are what the cases below refer to, so inserting a line means
    // renumbering them.
    const std::vector<std::string> order = {
        "===> APP: GAME MANAGER: UPDATE ACTION: Start game",
        "===> APP: GAME MANAGER: UPDATE ACTION: Send high score",
        "===> APP: MAIN MENU: UPDATE ACTION: Disable save options",
        "===> APP: MISSIONS: UPDATE ACTION: Missions update",
        "===> APP: SCORE COUNTER: UPDATE ACTION: Coins loaded",
        "===> APP: SCORE COUNTER: UPDATE ACTION: Show coins",
        "===> APP: USER: UPDATE ACTION: Load game data",
        "===> APP: USER: UPDATE ACTION: Login user",
        "===> APP: USER: UPDATE ACTION: Confirmation number",
        "===> APP: USER: UPDATE ACTION: Confirmation number: Set",
        "===> APP: AdManager: Request rewarded AD final action GoogleAds: True Unity: False",
    };
    // Each raiser sets the flags behind one or more of the lines above.
    const std::vector<std::function<void(TestWorld&)>> raise = {
        [](TestWorld&) { GameManager::instance->startGame = true; },
        [](TestWorld&) {
            GameManager::instance->updateScore = true;
            User::instance->updateScore = true;
        },
        [](TestWorld&) { RequestFlags::instance->disableSaveOptions = true; },
        [](TestWorld&) { CloudVariables::instance->updateMissions = true; },
        [](TestWorld&) { User::instance->isCloudDataLoaded = true; },
        [](TestWorld&) { FirebaseInterface::instance->isInitialized = true; },
        [](TestWorld& w) {
            CloudVariables::instance->confirmationNumber = 81;
            CloudVariables::instance->updateConfirmationNumber = true;
            // The text is made here because a confirmation request without one stays pending and
            // would not write its second line.
            RequestFlags::instance->confirmationNumberObj = &MakeText(w, "ConfirmationNumber");
        },
        [](TestWorld&) { User::instance->isRightsReady = true; },
    };
    // Which raisers each case uses (set in this order), and the lines it expects, by index in order.
    struct Case {
        // Listed from high to low, the reverse of the order in which the actions must run. A
        // dispatcher that followed the order of raising would fail.
        std::vector<int> raised;
        std::vector<int> lines;
    };
    for (const Case& c :
         {Case{{7, 6, 5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, Case{{7, 2, 0}, {0, 2, 10}},
          Case{{6, 3, 1}, {1, 3, 8, 9}}, Case{{5, 4}, {4, 5, 6, 7}}}) {
        // Unavailable cloud dependencies keep the backend down, so the user steps wait until
        // raiser 5 sets isInitialized.
        TestWorld fresh({.cloudDependencies = DependencyStatus::UnavailableOther});
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        fresh.Tap();
        fresh.TakeLogs();
        for (int r : c.raised) raise[static_cast<std::size_t>(r)](fresh);
        fresh.Frame();
        std::vector<std::string> expected;
        for (int i : c.lines) expected.push_back(order[static_cast<std::size_t>(i)]);
        EXPECT_EQ(ActionLines(fresh), expected);
    }
}

TEST(RequestFlagsCasesTest, MissingComponentsAreSkippedSafely) {
    struct Case {
        std::string name;
        // A function and not a pointer, because the instance belongs to the world built later. It
        // is called again after the removal, when it must give null.
        std::function<engine::Component*()> component;
        std::function<void(TestWorld&)> check;
    };
    const std::vector<Case> cases = {
        {"CloudVariables", [] { return CloudVariables::instance; },
         [](TestWorld& w) {
             // Without the progress record the pass stops before its first action, so requests for
             // components that do exist stay raised too.
             EXPECT_TRUE(GameManager::instance->startGame) << "no progress record: no pass at all";
             EXPECT_TRUE(WallManager::instance->slowDownWall);
             EXPECT_TRUE(RequestFlags::instance->disableSaveOptions);
             EXPECT_FALSE(w.Logged("App: RequestFlags: ShopUI instance: "));
         }},
        {"GameManager", [] { return GameManager::instance; },
         [](TestWorld&) { EXPECT_FALSE(WallManager::instance->slowDownWall); }},
        {"WallManager", [] { return WallManager::instance; },
         [](TestWorld&) { EXPECT_FALSE(GameManager::instance->startGame); }},
        {"MainMenu", [] { return MainMenu::instance; },
         [](TestWorld&) {
             // The request stays raised while the menu is gone, but the mission refresh that
             // follows it in the pass still happens.
             EXPECT_TRUE(RequestFlags::instance->disableSaveOptions);
             EXPECT_FALSE(CloudVariables::instance->updateMissions);
         }},
        {"Missions", [] { return Missions::instance; },
         [](TestWorld&) {
             // The refresh needs both mission components. With one gone, the other is not asked
             // either and the request is kept, so the two cannot get out of step.
             EXPECT_TRUE(CloudVariables::instance->updateMissions);
             EXPECT_EQ(StreakMissions::instance->updateRequests, 0);
         }},
        {"StreakMissions", [] { return StreakMissions::instance; },
         [](TestWorld&) {
             EXPECT_TRUE(CloudVariables::instance->updateMissions);
             EXPECT_EQ(Missions::instance->updateRequests, 0);
         }},
        {"ScoreCounter", [] { return ScoreCounter::instance; },
         [](TestWorld&) {
             // The text with the ranking position is gone together with the counter, yet the two
             // score flags must still be consumed.
             EXPECT_FALSE(GameManager::instance->updateScore) << "the exchange still ends";
             EXPECT_FALSE(User::instance->updateScore);
         }},
        {"User", [] { return User::instance; },
         [](TestWorld& w) {
             EXPECT_TRUE(GameManager::instance->updateScore) << "no answer to act on";
             EXPECT_TRUE(w.Logged("App: RequestFlags: User instance: "));
             EXPECT_FALSE(GameManager::instance->startGame);
         }},
        {"AdManager", [] { return AdManager::instance; },
         [](TestWorld& w) {
             EXPECT_TRUE(w.Logged("App: RequestFlags: AdManager instance: "));
             EXPECT_FALSE(RequestFlags::instance->testAdsReady);
         }},
        {"FirebaseInterface", [] { return FirebaseInterface::instance; },
         [](TestWorld& w) {
             // Both user steps depend on the backend, so neither may be logged when its component
             // is missing.
             EXPECT_FALSE(w.Logged("===> APP: USER: UPDATE ACTION: Load game data"));
             EXPECT_FALSE(w.Logged("===> APP: USER: UPDATE ACTION: Login user"));
             EXPECT_FALSE(RequestFlags::instance->adminReady);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld fresh({.cloudDependencies = DependencyStatus::UnavailableOther});
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        fresh.Tap();
        engine::Component* gone = c.component();
        ASSERT_NE(gone, nullptr);
        fresh.Scene().Destroy(*gone);
        // The frame carries out the removal; the static pointer is checked for null after it.
        fresh.Frame();
        ASSERT_EQ(c.component(), nullptr);
        fresh.TakeLogs();
        GameManager* game = GameManager::instance;
        // Any one of the components may be the missing one, so each flag is raised behind a null
        // check.
        if (game != nullptr) {
            game->startGame = true;
            game->updateScore = true;
        }
        if (WallManager::instance != nullptr) WallManager::instance->slowDownWall = true;
        if (User::instance != nullptr) {
            User::instance->updateScore = true;
            User::instance->isRightsReady = true;
        }
        if (CloudVariables::instance != nullptr) CloudVariables::instance->updateMissions = true;
        if (FirebaseInterface::instance != nullptr) FirebaseInterface::instance->isInitialized = true;
        RequestFlags::instance->disableSaveOptions = true;
        // Several passes, so that requests which stay raised meet the missing component again and
        // again.
        fresh.Frames(3);
        c.check(fresh);
    }
}

// Nobody has an account here: once the silent sign-in has been refused and the game variables'
// load has ended, nothing else starts.
void UntilSignInRefused(TestWorld& world) {
    ASSERT_TRUE(world.FramesUntil([] { return User::instance->isMessageShown; }));
    world.Frames(5);
    // Switches the save options on, so that the tests have a known state from which to see them go
    // off.
    MainMenu::instance->DisableEnableLoginOptions(true);
}

// A re-check answers what the probe before it found, so the options follow the connection one
// re-check late.
TEST_F(RequestFlagsTest, LostConnectionIsProbedAtMostEveryTenSeconds) {
    UntilSignInRefused(world);
    RequestFlags& flags = *RequestFlags::instance;
    MainMenu& menu = *MainMenu::instance;
    auto& web = world.Adapters().WebRequests();
    // Seconds on the device clock since the last check. The value drops back to about zero
    // whenever a check stamps the time.
    const auto since = [&] {
        return std::chrono::duration<double>(world.DeviceTime() - flags.lastCheck).count();
    };
    // Taking the requests empties the list, so each call counts the probes sent since the previous
    // call. Other traffic is left out by the HEAD method.
    const auto probes = [&web] {
        const auto sent = web.TakeRequests();
        return std::count_if(sent.begin(), sent.end(), [](const auto& request) { return request.method == "HEAD"; });
    };
    std::vector<std::string> errors;
    ASSERT_TRUE(Configuration::ApplyDeploymentSettings({{"CONNECTIVITY_PROBE_ADDRESS", "https://probe.example/"}}, &errors));
    // From here on requests are answered with a failure, which the probe started in the next line
    // receives.
    web.AnswerAll(Result<int>(Fail(FailureKind::Offline, "down")));
    User::instance->IsInternetAvailable();
    ASSERT_TRUE(world.FramesUntil([&flags] { return flags.internetConnectionProblem; }, 5))
        << "the failed probe asks for re-checks";
    // Restarts the ten seconds at a known moment. The call after it throws away the count of the
    // probe already sent.
    flags.lastCheck = world.DeviceTime();
    probes();

    while (since() < 9.9) {
        world.Frame();
        ASSERT_TRUE(menu.saveOptionsEnabled) << "no probe before 10 s";
    }
    // Passes the ten-second mark: 9.9 s plus 0.3 s makes about 10.2 s, so one check falls in
    // between and the clock since it reads roughly 0.2 s.
    world.Seconds(0.3);
    EXPECT_FALSE(menu.saveOptionsEnabled) << "the failed probe switches the options off";
    EXPECT_TRUE(flags.internetConnectionProblem);
    EXPECT_LT(since(), 0.3);
    EXPECT_EQ(probes(), 1);

    web.AnswerAll(Result<int>(204));
    // About 0.2 s have already passed since the check, and 9.5 s more make 9.7 s, still short of
    // ten.
    world.Seconds(9.5);
    EXPECT_FALSE(menu.saveOptionsEnabled) << "the next probe waits another 10 s";
    EXPECT_EQ(probes(), 0);
    // Now some 10.5 s have passed, so a second check runs. It reports the earlier failure and
    // sends a probe that succeeds, which the third check, ten seconds later, reports.
    world.Seconds(0.8);
    EXPECT_FALSE(menu.saveOptionsEnabled) << "this re-check answers the failed probe before it";
    world.Seconds(10);
    EXPECT_TRUE(menu.saveOptionsEnabled);
    EXPECT_FALSE(flags.internetConnectionProblem);
    // Covers the second and the third check, as the list was last emptied before both.
    EXPECT_EQ(probes(), 2);
    // Long enough for two more checks, had the problem flag still been raised.
    world.Seconds(25);
    EXPECT_EQ(probes(), 0) << "a working connection is not probed again";
}

TEST_F(RequestFlagsTest, DisableSaveOptionsIsActedOnOnce) {
    UntilSignInRefused(world);
    RequestFlags::instance->disableSaveOptions = true;
    world.TakeLogs();
    world.Frame();
    EXPECT_FALSE(MainMenu::instance->saveOptionsEnabled);
    EXPECT_FALSE(RequestFlags::instance->disableSaveOptions);
    // Switched back on by hand: if the request were still pending, the next passes would switch
    // the options off again.
    MainMenu::instance->saveOptionsEnabled = true;
    world.Frames(3);
    EXPECT_TRUE(MainMenu::instance->saveOptionsEnabled);
    EXPECT_EQ(CountLine(ActionLines(world), "===> APP: MAIN MENU: UPDATE ACTION: Disable save options"), 1);
}

TEST_F(RequestFlagsTest, MissionsRefreshOnRequest) {
    world.Frame();
    CloudVariables::instance->updateMissions = true;
    // Three passes with one request, so the counters below would read 3 if the flag were not
    // cleared.
    world.Frames(3);
    EXPECT_FALSE(CloudVariables::instance->updateMissions);
    EXPECT_EQ(Missions::instance->updateRequests, 1);
    EXPECT_EQ(StreakMissions::instance->updateRequests, 1);
}

TEST(RequestFlagsCasesTest, MissionSnapshotsAreTakenOnceTheRecordHasLoaded) {
    const std::size_t missions = Configuration::missionsList().size();
    const std::size_t streaks = Configuration::streakMissionsList().size();
    // The record may hold as many entries as the configured lists, fewer or more. The snapshot
    // takes its length from the configuration in all three cases.
    struct Case {
        std::size_t recordMissions;
        std::size_t recordStreaks;
    };
    for (const Case c : {Case{missions, streaks}, Case{3, 2}, Case{missions + 4, streaks + 1}}) {
        TestWorld fresh;
        CloudVariables& progress = *CloudVariables::instance;
        progress.rewardsStatus.assign(c.recordMissions, RewardStatus::RECEIVED);
        // One entry that differs from its neighbours shows that states are copied by position. The
        // shortest record has three entries, so index 1 exists in each case.
        progress.rewardsStatus[1] = RewardStatus::CAUGHT;
        progress.streakRewardsStatus.assign(c.recordStreaks, RewardStatus::INACTIVE);
        fresh.Frames(3);
        EXPECT_TRUE(Missions::instance->missionsStatus.empty()) << "nothing before the record loads";
        // Raising this flag stands in for a finished load, and the very next pass has to take both
        // snapshots.
        User::instance->isCloudDataLoaded = true;
        fresh.Frame();
        const auto& snapshot = Missions::instance->missionsStatus;
        const auto& streakSnapshot = StreakMissions::instance->missionsStatus;
        ASSERT_EQ(snapshot.size(), missions);
        ASSERT_EQ(streakSnapshot.size(), streaks);
        for (std::size_t i = 0; i < missions; ++i) {
            // Missions beyond the end of the record count as still to catch. With 3 recorded
            // entries, indexes 0 to 2 are copied and 3 onwards get TO_CATCH; with 4 entries too
            // many, the surplus is dropped.
            const RewardStatus want = i >= c.recordMissions ? RewardStatus::TO_CATCH
                                      : i == 1              ? RewardStatus::CAUGHT
                                                            : RewardStatus::RECEIVED;
            EXPECT_EQ(snapshot[i], want) << i;
        }
        for (std::size_t i = 0; i < streaks; ++i)
            EXPECT_EQ(streakSnapshot[i],
                      i < c.recordStreaks ? RewardStatus::INACTIVE : RewardStatus::TO_CATCH);
        EXPECT_TRUE(RequestFlags::instance->missionsLoaded);
        // Changes the record after the snapshot. Entry 1 must keep CAUGHT, or the missions would
        // be compared with a moving state.
        progress.rewardsStatus.assign(missions, RewardStatus::TO_CATCH);
        fresh.Frames(2);
        EXPECT_EQ(Missions::instance->missionsStatus[1], RewardStatus::CAUGHT) << "taken once only";
    }
}

TEST_F(RequestFlagsTest, CoinCountersStayHiddenUntilTheRecordHasLoaded) {
    Play();
    world.Frame();
    ScoreCounter& counter = *ScoreCounter::instance;
    EXPECT_FALSE(counter.coinsObject->ActiveSelf());
    EXPECT_FALSE(counter.gemsObject->ActiveSelf());
    // Shown by hand to prove that hiding is repeated in later passes and not done just once at the
    // start.
    counter.coinsObject->SetActive(true);
    world.Frame();
    EXPECT_FALSE(counter.coinsObject->ActiveSelf()) << "hidden again while nothing is loaded";
    // The amounts are in place before the load is reported, since the same pass writes them into
    // the texts.
    Progress().coins = 345;
    Progress().gems = 12;
    User::instance->isCloudDataLoaded = true;
    world.Frame();
    EXPECT_TRUE(counter.isCoinsLoaded);
    EXPECT_TRUE(counter.coinsObject->ActiveSelf());
    EXPECT_TRUE(counter.gemsObject->ActiveSelf());
    EXPECT_EQ(counter.coins->text, "345");
    EXPECT_EQ(counter.gems->text, "12");
}

// A failed exchange says nothing new of the best score: the ranking's known best may raise the local
// one, but a failure (a read before the backend is up) must never lower it.
TEST(RequestFlagsCasesTest, AFailedRankingAnswerRaisesTheLocalBestOnceAndNeverLowersIt) {
    struct Case {
        float local;
        std::int64_t ranking;
        float expected;
    };
    // The result is the larger of the two scores: 50 against 31 stays 50, 20 against 31 becomes
    // 31, and 3 against 0 stays 3.
    for (const Case c : {Case{50.0f, 31, 50.0f}, Case{20.0f, 31, 31.0f}, Case{3.0f, 0, 3.0f}}) {
        TestWorld fresh;
        fresh.Frame();
        ScoreCounter& counter = *ScoreCounter::instance;
        counter.highScoureCount = c.local;
        User::instance->userHighScore = c.ranking;
        User::instance->updateScoreFailed = true;
        fresh.Frame();
        EXPECT_TRUE(counter.isHighScoreLoaded);
        EXPECT_FLOAT_EQ(counter.highScoureCount, c.expected) << c.local << " " << c.ranking;
        // No flight has ended, so the failure flag has not been used up by the end panel. Even so,
        // the new ranking of 90 must not reach the local best.
        User::instance->userHighScore = 90;
        fresh.Frames(2);
        EXPECT_FLOAT_EQ(counter.highScoureCount, c.expected) << "once only";
    }
}

TEST(RequestFlagsCasesTest, UserStepsFollowBackendSignInAndLoads) {
    struct Case {
        std::string name;
        bool backend;
        bool signedIn;
        bool loadRunning;
        bool loginRunning;
        bool messageShown;
        // These three are the numbers of log lines expected from one pass. Game data loads when
        // the backend is up and no load is running; a login also needs nobody signed in, none
        // running and no message shown.
        int gameDataLoads;
        int recordLoads;
        int logins;
        // The rights are asked for when the backend is up, the player is signed in and no sign-in
        // is running. A running load does not hold them back.
        bool rightsAsked;
    };
    for (const Case& c : {
             Case{"no backend", false, false, false, false, false, 0, 0, 0, false},
             Case{"no backend, signed in", false, true, false, false, false, 0, 0, 0, false},
             Case{"backend, nobody", true, false, false, false, false, 1, 0, 1, false},
             Case{"refused sign-in on screen", true, false, false, false, true, 1, 0, 0, false},
             Case{"sign-in running", true, false, false, true, false, 1, 0, 0, false},
             // The game variables come first: the player's record waits for them.
             Case{"signed in", true, true, false, false, false, 1, 0, 0, true},
             Case{"signed in, load running", true, true, true, false, false, 0, 0, 0, true},
             Case{"signed in, sign-in running", true, true, false, true, false, 1, 0, 0, false},
         }) {
        SCOPED_TRACE(c.name);
        TestWorld fresh({.cloudDependencies = DependencyStatus::UnavailableOther, .player = {}});
        fresh.Frame();
        User& user = *User::instance;
        if (c.signedIn) SignIn(fresh);
        // Set after the sign-in, whose waiting frames would otherwise already run the backend
        // steps that this case wants to count.
        FirebaseInterface::instance->isInitialized = c.backend;
        fresh.TakeLogs();
        user.isCloudDataLoadSaveInProgress = c.loadRunning;
        user.isLoginInProgress = c.loginRunning;
        user.isMessageShown = c.messageShown;
        // Raised beforehand, and expected to be still raised after the pass, as no case starts
        // loading the player's record.
        user.isCloudDataLoadFailed = true;
        fresh.Frame();
        const std::vector<std::string> logs = fresh.Logs();
        EXPECT_EQ(CountLine(logs, "===> APP: USER: UPDATE ACTION: Load game data"), c.gameDataLoads);
        EXPECT_EQ(CountLine(logs, "===> APP: USER: UPDATE ACTION: Load game"), c.recordLoads);
        EXPECT_EQ(CountLine(logs, "===> APP: USER: UPDATE ACTION: Login user"), c.logins);
        EXPECT_TRUE(user.isCloudDataLoadFailed);
        EXPECT_EQ(CountLine(logs, "App: Firebase: Admin rights"), c.rightsAsked ? 1 : 0);
        EXPECT_EQ(RequestFlags::instance->adminReady, c.rightsAsked);
    }
}

TEST(RequestFlagsCasesTest, ConfirmationNumberShowsWhenItsTextExists) {
    struct Case {
        int number;
        std::string shown;
    };
    // Numbers of zero and below mean that there is none and read N/A; a positive one is shown as
    // its digits.
    for (const Case& c : {Case{0, "N/A"}, Case{-4, "N/A"}, Case{7281, "7281"}}) {
        TestWorld fresh;
        fresh.Frame();
        // A screen without the text: the request waits for one.
        RequestFlags::instance->confirmationNumberObj = nullptr;
        CloudVariables& progress = *CloudVariables::instance;
        progress.confirmationNumber = c.number;
        progress.updateConfirmationNumber = true;
        fresh.Frames(2);
        EXPECT_TRUE(progress.updateConfirmationNumber) << "kept until there is a text to show it in";
        engine::Text& text = MakeText(fresh, "ConfirmationNumber");
        // Old text in place makes it visible that the pass really wrote something.
        text.text = "old";
        RequestFlags::instance->confirmationNumberObj = &text;
        fresh.Frame();
        EXPECT_FALSE(progress.updateConfirmationNumber);
        EXPECT_EQ(text.text, c.shown);
    }
}

TEST(RequestFlagsCasesTest, RewardedLoadResultWaitsForTheRightsAndGoesToTheActiveScreen) {
    struct Case {
        std::string screen;
        std::string line;
    };
    for (const Case& c : {Case{"Game", "App: AdManager: Game: Rewarded: Failed to load with message"},
                          Case{"Menu", "App: AdManager: Menu: Rewarded: Failed to load"},
                          Case{"", "App: AdManager: Unknown scene"}}) {
        SCOPED_TRACE(c.screen);
        TestWorld fresh;
        // With both networks switched off the load ends as failed, so the three cases differ just
        // in the screen that receives the result.
        CloudGameVariables::instance->googleAdsEnabled = 0;
        CloudGameVariables::instance->unityAdsEnabled = 0;
        fresh.Frame();
        if (c.screen == "Game") fresh.Press("Menu/PlayButton");
        // With the menu inactive and no flight opened, neither screen is active, which is the case
        // for the unknown scene.
        if (c.screen.empty()) fresh.Object("Menu")->SetActive(false);
        AdManager& ads = *AdManager::instance;
        ads.requestRewardedAd = true;
        fresh.Frames(3);
        EXPECT_TRUE(ads.requestRewardedAd) << "no result before the rights are known";
        EXPECT_FALSE(RequestFlags::instance->testAdsReady);
        // Set before isRightsReady, so that the pass which finds the rights ready also sees the
        // player as a tester.
        User::instance->isTester = true;
        User::instance->isRightsReady = true;
        fresh.TakeLogs();
        fresh.Frame();
        EXPECT_FALSE(ads.requestRewardedAd);
        EXPECT_TRUE(RequestFlags::instance->testAdsReady);
        EXPECT_TRUE(fresh.Logged(c.line));
        if (c.screen == "Game") {
            // No network could load: the continue is offered and taking it needs no advertisement.
            EXPECT_EQ(GameManager::instance->continueCliced & Configuration::CONTINUE_AD_MASK,
                      Configuration::CONTINUE_AD_MASK);
            EXPECT_TRUE(ads.adLoadFailedStatus);
        }
    }
}

TEST_F(RequestFlagsTest, AbsentShopIsLoggedOnEveryPass) {
    world.Scene().Destroy(ShopUI::instance->Object());
    // This frame completes the removal, and its lines are dropped so that the count starts with
    // the shop gone.
    world.Frame();
    world.TakeLogs();
    world.Frames(3);
    // Three frames must give three lines. The wanted text ends in a space where an instance would
    // follow, and since whole lines are compared, that space matters.
    EXPECT_EQ(CountLine(world.TakeLogs(), "App: RequestFlags: ShopUI instance: "), 3);
    EXPECT_FALSE(RequestFlags::instance->shopLoaded);
}

// The shop is built in the first pass that finds the remote game variables loaded, and only then.
TEST_F(RequestFlagsTest, TheShopIsBuiltOnceTheGameVariablesHaveArrived) {
    // Counts the tabs by name: copies made by Instantiate get "(Clone)" added, so the template
    // itself is not counted.
    const auto tabs = [this] {
        engine::GameObject* row = world.Object("Menu/ShopMenu/MenuScroll/Panel");
        return std::count_if(row->Children().begin(), row->Children().end(),
                             [](const engine::GameObject* tab) { return tab->Name() == "MenuItem(Clone)"; });
    };
    int passes = 0;
    // The limit of 60 frames turns variables that do not arrive into a failed assertion instead of
    // an endless loop.
    while (!CloudGameVariables::instance->isGameDataLoaded && passes++ < 60) {
        EXPECT_FALSE(RequestFlags::instance->shopLoaded);
        EXPECT_EQ(tabs(), 0);
        world.Frame();
    }
    ASSERT_TRUE(CloudGameVariables::instance->isGameDataLoaded);
    // No frame runs between leaving the loop and this check, so the shop must have been built in
    // the same frame in which the variables arrived.
    EXPECT_TRUE(RequestFlags::instance->shopLoaded);
    EXPECT_EQ(tabs(), 4);
    world.Frames(5);
    // Still four after more passes: building again would add a second set of tabs.
    EXPECT_EQ(tabs(), 4);
}

}  // namespace
}  // namespace vortello::testing
