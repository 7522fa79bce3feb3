/*
 * Takes the game manager through whole flights: from the menu to Ready, the first tap, the crash
 * and the end panel, then on to a continue, a restart or the quit. Tests press buttons by path or
 * call the manager directly, then read panels, the shared instances and the recorded analytics
 * events. Ending or resuming a flight raises a request that a dispatcher carries out on a later
 * pass, so the state before and after that pass is checked separately. Tests that loop over cases
 * build a fresh world for each one, and the instance pointers then refer to that world.
 */
#include "flight/game_manager.h"

#include <algorithm>

#include "adapters/local_ad_network.h"
#include "engine/audio_source.h"
#include "engine/button.h"
#include "engine/image.h"
#include "engine/text.h"
#include "flight/special_power.h"
#include "flight_fixture.h"
#include "menus/main_menu.h"
#include "progress/checked_math.h"
#include "progress/missions.h"

namespace vortello::testing {
namespace {

using Value = decltype(AnalyticsParameter::value);
using GameManagerTest = FlightTest;

// A player signed in with a record, whose saves reach the store.
class GameManagerSavesTest : public FlightTest {
protected:
    GameManagerSavesTest() : FlightTest(TestWorld::SignedIn()) {}
};

std::string TextAt(TestWorld& world, const std::string& path) {
    engine::GameObject* object = world.Object(path);
    return object != nullptr && object->GetComponent<engine::Text>() != nullptr
               ? object->GetComponent<engine::Text>()->text
               : "<none>";
}

// Unlike TextAt this has no fallback: the path must lead to an object that carries a Button.
bool Interactable(TestWorld& world, const std::string& path) {
    return world.Object(path)->GetComponent<engine::Button>()->interactable;
}

TEST_F(GameManagerTest, MenuThenReadyOnPlay) {
    world.Frame();
    EXPECT_TRUE(Active("Menu"));
    EXPECT_FALSE(Active("Game"));
    world.Press("Menu/PlayButton");
    EXPECT_FALSE(Active("Menu"));
    EXPECT_TRUE(Active("Game"));
    EXPECT_FALSE(MainMenu::instance->mainMenuActive);
    EXPECT_TRUE(Active("Game/Players/GreenPlane"));
    EXPECT_EQ(Player::instance, Game().currentPlayer);
    EXPECT_TRUE(Craft().isAlive);
    EXPECT_FALSE(Craft().isStarted);
    // With no gravity and isStarted false the craft stays at its start position until the first
    // tap.
    EXPECT_FLOAT_EQ(Body().gravityScale, 0.0f);
    EXPECT_EQ(Craft().Object().Position(), (engine::Vector3{-6.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(Active("Game/TapToStart"));
    EXPECT_FALSE(Active("Game/FinalMenu"));
    EXPECT_TRUE(Pause::instance->backgroundAudio->IsPlaying()) << "each flight start plays the flight music";
    world.Frames(30);
    EXPECT_FALSE(Craft().isStarted) << "the craft waits for the first tap";
}

TEST_F(GameManagerTest, PlayPressedInTheFirstFrameComesAfterTheManagersStartUp) {
    // No frame is run beforehand on purpose: the press has to cope with managers that have not
    // started yet.
    world.Press("Menu/PlayButton");
    const std::vector<std::string> logs = world.Logs();
    // Gives the position of a log line, or the number of lines when it is absent.
    const auto at = [&logs](const std::string& line) {
        return std::find(logs.begin(), logs.end(), line) - logs.begin();
    };
    // The craft's line must exist before the order means anything. Once it does, the next check
    // also proves the manager's line is there, since an absent one would get the larger position.
    ASSERT_LT(at("App: Plane: Awake!"), static_cast<std::ptrdiff_t>(logs.size()));
    EXPECT_LT(at("App: GameManager: Start!"), at("App: Plane: Awake!"));
    // The flight set up by the press is not set up over again by a late start-up.
    const std::vector<std::string> events = world.EventNames();
    const auto restart = std::find(events.begin(), events.end(), "game_restart");
    ASSERT_NE(restart, events.end());
    // The search begins at the restart, so a start-up event before it is accepted and one after it
    // is not.
    EXPECT_EQ(std::find(restart, events.end(), "game_game_manager_start"), events.end());
    EXPECT_TRUE(Active("Game/TapToStart"));
}

TEST_F(GameManagerTest, FirstFrameOpensTheMissionsPanelOnlyBeforeTheTutorial) {
    world.Frame();
    EXPECT_TRUE(Game().missionsMenu->ActiveSelf());
    EXPECT_FALSE(Game().missionsMenuHidden->ActiveSelf());
    TestWorld::Setup later;
    TestWorld done(later);
    // The flag is set before the first frame because the manager's start-up, which runs in that
    // frame, decides which form of the panel to show.
    CloudVariables::instance->tutorial = 1;
    done.Frame();
    EXPECT_FALSE(GameManager::instance->missionsMenu->ActiveSelf());
    EXPECT_TRUE(GameManager::instance->missionsMenuHidden->ActiveSelf());
}

TEST_F(GameManagerTest, CrashShowsTheFinalPanelAfterTheScoreExchange) {
    Fly();
    world.Frames(10);
    Crash();
    EXPECT_EQ(CountEvents("game_end"), 1);
    EXPECT_FALSE(Craft().isAlive);
    // Not signed in: the exchange fails at once and the dispatcher shows the full panel.
    EXPECT_TRUE(Active("Game/FinalMenu"));
    EXPECT_TRUE(Active("Game/FinalMenu/Buttons"));
    EXPECT_EQ(TextAt(world, "Game/FinalMenu/Position"), "Log-in\nto save score");
    // The request flag has dropped again, which shows that the exchange has ended and the panel is
    // no longer in its waiting form.
    EXPECT_FALSE(Game().updateScore);
    EXPECT_FALSE(Game().isInternetConnectionAvailable);
    EXPECT_FLOAT_EQ(Pause::instance->backgroundAudio->volume, 0.0f) << "music muted at the crash";
    EXPECT_TRUE(Game().endGameAudioData->IsPlaying());
}

TEST_F(GameManagerTest, GameEndEventCarriesTheFlightInOrder) {
    Fly();
    // The score and the coins get different numbers, so a value that lands in the wrong parameter
    // is noticed.
    ScoreCounter::instance->scoreCount = 7.0f;
    Game().coinsDuringGame = 5;
    Crash();
    RecordedEvent end;
    // The last matching event is kept. With no match the record stays empty and the comparison of
    // names fails.
    for (const auto& e : world.Events())
        if (e.name == "game_end") end = e;
    std::vector<std::string> names;
    for (const auto& p : end.parameters) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"userid", "scores", "player", "background", "wall", "coins",
                                               "coinsVip", "gems", "gemsVip", "continueClicked",
                                               "subscriptionActive", "coinsSubscriptionActive",
                                               "gemsSubscriptionActive", "sessionLength"}));
    ASSERT_EQ(end.parameters.size(), 14u);
    EXPECT_EQ(end.parameters[1].value, (Value{7.0}));
    EXPECT_EQ(end.parameters[2].value, (Value{std::string("Plane")}));
    EXPECT_EQ(end.parameters[5].value, (Value{std::int64_t{5}}));
    // The flag travels as the text "false", not as a boolean, while the score is a double and the
    // coins a 64-bit integer.
    EXPECT_EQ(end.parameters[10].value, (Value{std::string("false")}));
    EXPECT_TRUE(std::holds_alternative<double>(end.parameters[13].value));
}

TEST_F(GameManagerTest, EndPanelWaitingConnectedAndDisconnectedForms) {
    struct Case {
        bool online;
        int offered;
        bool continueEnabled;
        bool restartEnabled;
        std::string rank;
    };
    // Restart needs just the connection, while continue needs the connection and at least one
    // offered bit. The last case offers both continues, 3, yet leaves both buttons off because the
    // network is out of reach.
    for (const Case& c : {Case{true, 1, true, true, "Log-in\nto save score"},
                          Case{true, 0, false, true, "Log-in\nto save score"},
                          Case{false, 3, false, false, "No internet\nconnection"}}) {
        TestWorld fresh;
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        fresh.Tap();
        GameManager& game = *GameManager::instance;
        fresh.Adapters().WebRequests().SetReachability(c.online ? NetworkReachability::ViaLocalAreaNetwork
                                                                : NetworkReachability::NotReachable);
        // The offer is set after the flight has started, since a flight start works it out afresh
        // and would overwrite it.
        game.continueCliced = c.offered;
        // EndGame is called directly, without a frame, so the waiting form can be seen before the
        // dispatcher's next pass replaces it.
        game.EndGame();
        // Waiting: panel up, its buttons hidden until the exchange ends.
        EXPECT_TRUE(fresh.IsActive("Game/FinalMenu"));
        EXPECT_FALSE(fresh.IsActive("Game/FinalMenu/Buttons"));
        EXPECT_EQ(TextAt(fresh, "Game/FinalMenu/Position"), "Connecting...");
        EXPECT_TRUE(game.updateScore);
        fresh.Frame();
        EXPECT_TRUE(fresh.IsActive("Game/FinalMenu/Buttons"));
        EXPECT_EQ(Interactable(fresh, "Game/FinalMenu/Buttons/ContinueButton"), c.continueEnabled);
        EXPECT_EQ(Interactable(fresh, "Game/FinalMenu/Buttons/RestartButton"), c.restartEnabled);
        EXPECT_EQ(game.continueText->colourPreset, c.continueEnabled ? "enabled" : "disabled");
        EXPECT_EQ(TextAt(fresh, "Game/FinalMenu/Position"), c.rank);
    }
}

TEST_F(GameManagerTest, ContinueButtonNeedsACompletedExchange) {
    Fly();
    // The offer alone is not enough: no exchange has marked the connection as available, so the
    // button must stay off.
    Game().continueCliced = 1;
    Game().ShowFinalMenu(false);  // a full display without an exchange
    EXPECT_FALSE(Interactable(world, "Game/FinalMenu/Buttons/ContinueButton"));
}

TEST_F(GameManagerTest, EndPanelMarksFollowTheOfferAndPremium) {
    struct Case {
        int offered;
        bool premium;
        bool ad, vip, shield;
    };
    // Offer 1 shows the advertisement mark, or the VIP mark for premium players, and offer 2 shows
    // the shield. With offer 3 no mark is shown, because pressing continue leads to a choice
    // first.
    for (const Case c : {Case{1, false, true, false, false}, Case{1, true, false, true, false},
                         Case{2, false, false, false, true}, Case{3, false, false, false, false}}) {
        TestWorld fresh;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        GameManager& game = *GameManager::instance;
        CloudVariables::instance->subsriptionActive = c.premium;
        game.continueCliced = c.offered;
        // The flag has to be raised just before the display, as a full display clears it again.
        game.isInternetConnectionAvailable = true;
        game.ShowFinalMenu(false);
        EXPECT_EQ(game.adIcon->ActiveSelf(), c.ad) << c.offered << c.premium;
        EXPECT_EQ(game.vipIcon->ActiveSelf(), c.vip) << c.offered << c.premium;
        EXPECT_EQ(game.shieldIcon->ActiveSelf(), c.shield) << c.offered << c.premium;
        EXPECT_FALSE(game.isInternetConnectionAvailable) << "every full display uses the exchange up";
    }
}

TEST_F(GameManagerTest, EndPanelShowsPremiumExtrasOrTheInactiveOnes) {
    for (const bool premium : {false, true}) {
        TestWorld fresh;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        GameManager& game = *GameManager::instance;
        CloudVariables::instance->subsriptionActive = premium;
        // Three different numbers make it plain which counter a text was filled from: premium
        // players see 8 in the VIP row, others see 9 in the inactive row.
        game.coinsDuringGame = 4;
        game.coinsVipDuringGame = 8;
        game.coinsVipDuringGameInactive = 9;
        game.ShowFinalMenu(true);
        EXPECT_EQ(TextAt(fresh, "Game/FinalMenu/Coins/CoinsText"), "4");
        EXPECT_EQ(fresh.IsActive("Game/FinalMenu/CoinsVip"), premium);
        EXPECT_EQ(fresh.IsActive("Game/FinalMenu/CoinsVipInactive"), !premium);
        EXPECT_EQ(TextAt(fresh, premium ? "Game/FinalMenu/CoinsVip/CoinsText"
                                        : "Game/FinalMenu/CoinsVipInactive/CoinsText"),
                  premium ? "8" : "9");
    }
}

TEST_F(GameManagerSavesTest, ALiveContinueSavesTheGame) {
    world.UntilRecordLoaded();
    // The lives are set once the record is in, so that loading it cannot replace them.
    Progress().livesCount = 2;
    Fly();
    Crash();
    ASSERT_TRUE(world.FramesUntil([this] { return Active("Game/FinalMenu/Buttons/ContinueButton"); }));
    // Once the advertisement has loaded both continues are offered, and the choice comes first.
    ASSERT_TRUE(world.FramesUntil([this] { return (Game().continueCliced & 3) == 3; }));
    // A few quiet frames let saves that belong to the crash finish before the count is taken, so
    // the one extra save below comes from the continue.
    world.Frames(10);
    const int saves = world.RecordSaves();
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    world.Press("Game/FinalSelectMenu/LiveButton");
    world.Frames(2);
    EXPECT_EQ(world.RecordSaves(), saves + 1);
    EXPECT_EQ(Progress().livesCount, 1);
}

// The offer is a set of bits: 1 for an advertisement continue and 2 for a live continue. The live
// bit needs at least two lives, so a player with one life gets 0 and a player with two gets 2.
TEST_F(GameManagerTest, RestartOffersContinueBitsByLives) {
    struct Case {
        int livesCount;
        bool premium;
        int bitsAfterRestart;  // without premium the advertisement bit waits for a loaded advertisement
        int bitsOnceLoaded;
    };
    for (const Case c : {Case{0, false, 0, 1}, Case{1, false, 0, 1}, Case{2, false, 2, 3},
                         Case{5, false, 2, 3}, Case{1, true, 1, 1}, Case{2, true, 3, 3}}) {
        TestWorld fresh;
        CloudVariables::instance->livesCount = c.livesCount;
        CloudVariables::instance->subsriptionActive = c.premium;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        EXPECT_EQ(GameManager::instance->continueCliced, c.bitsAfterRestart) << c.livesCount << c.premium;
        // The handler is called directly, so the case does not depend on the ad network's timing.
        // It adds bit 1 to what is there: 2 becomes 3, and a premium player's 1 stays 1.
        AdManager::instance->HandleRewardBasedVideoLoaded();
        EXPECT_EQ(GameManager::instance->continueCliced, c.bitsOnceLoaded) << c.livesCount << c.premium;
    }
}

TEST_F(GameManagerTest, LiveContinueCostsOneLiveCountsAndWorksOnce) {
    Progress().livesCount = 2;
    Fly();
    ScoreCounter::instance->scoreCount = 5.0f;
    Crash();
    // The flight was too short for an advertisement to load, so just the live bit is set. With a
    // single kind on offer the button spends the life at once and opens no choice panel.
    ASSERT_EQ(Game().continueCliced, 2);
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    EXPECT_EQ(Progress().livesCount, 1);
    EXPECT_EQ(Progress().additioanlLivesUsedCounter, 1);
    EXPECT_EQ(CountEvents("game_continue_live"), 1);
    // The whole offer is cleared, not just the bit that was used, which is what limits the flight
    // to one continue.
    EXPECT_EQ(Game().continueCliced, 0);
    EXPECT_FALSE(Active("Game/FinalMenu"));
    // Resuming: the dispatcher takes the request on its next pass, back to Ready with the score kept.
    world.Frame();
    EXPECT_FALSE(Game().startGame);
    EXPECT_TRUE(Craft().isAlive);
    EXPECT_FALSE(Craft().isStarted);
    EXPECT_FLOAT_EQ(Body().gravityScale, 0.0f);
    EXPECT_TRUE(Active("Game/TapToStart"));
    EXPECT_FLOAT_EQ(ScoreCounter::instance->scoreCount, 5.0f);
    EXPECT_TRUE(world.Logged("===> APP: GAME MANAGER: UPDATE ACTION: Start game"));
    // The resumed flight crashes in turn. Resuming is not a restart, so the offer was not worked
    // out again and the button stays off.
    world.Tap();
    Crash();
    EXPECT_FALSE(Interactable(world, "Game/FinalMenu/Buttons/ContinueButton"));
    Game().ContinueGameLive();  // a stray second use
    EXPECT_EQ(Progress().livesCount, 1);
    EXPECT_EQ(CountEvents("game_continue_live"), 1);
    EXPECT_FALSE(Game().startGame);
}

TEST_F(GameManagerTest, LivesUsedAtTheTopOfTheIntRangeStayThere) {
    Progress().livesCount = 2;
    // One more use would overflow the counter. It is held at the top of the range, while the life
    // is still taken and the continue goes ahead.
    Progress().additioanlLivesUsedCounter = kIntMax;
    Fly();
    Crash();
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    EXPECT_EQ(Progress().livesCount, 1);
    EXPECT_EQ(Progress().additioanlLivesUsedCounter, kIntMax);
    EXPECT_TRUE(world.Logged("App: GameManager: additioanlLivesUsedCounter held at 2147483647"));
}

TEST_F(GameManagerTest, BothContinuesOpenTheChoicePanel) {
    Progress().livesCount = 3;
    // Premium sets the advertisement bit at the flight start, so both continues are ready at the
    // crash without waiting for a load: 1 + 2 = 3.
    Progress().subsriptionActive = true;
    Fly();
    Crash();
    ASSERT_EQ(Game().continueCliced, 3);
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    EXPECT_TRUE(Active("Game/FinalSelectMenu"));
    EXPECT_FALSE(Active("Game/FinalMenu"));
    // The player holds 3 lives but the label says 2. That matches the number of live continues
    // they allow, since one life has to stay behind.
    EXPECT_EQ(TextAt(world, "Game/FinalSelectMenu/LiveButton/Lives"), "2");
    EXPECT_TRUE(Active("Game/FinalSelectMenu/AdButton/VipIcon"));
    EXPECT_FALSE(Active("Game/FinalSelectMenu/AdButton/AdIcon"));
    world.Press("Game/FinalSelectMenu/LiveButton");
    EXPECT_FALSE(Active("Game/FinalSelectMenu"));
    EXPECT_EQ(Progress().livesCount, 2);
    EXPECT_TRUE(Craft().isAlive) << "the dispatcher resumed in the press's own frame";
}

TEST_F(GameManagerTest, PremiumContinueResumesWithoutAnAdvertisement) {
    Progress().subsriptionActive = true;
    Fly();
    Crash();
    // There are no lives here, so the offer is the advertisement bit alone and the button goes
    // straight to that continue.
    ASSERT_EQ(Game().continueCliced, 1);
    EXPECT_TRUE(Active("Game/FinalMenu/Buttons/ContinueButton/VipIcon"));
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    EXPECT_EQ(CountEvents("game_continue_ad"), 1);
    // The flag goes up although no advertisement was played, so premium players resume by the same
    // route as those who watched one.
    EXPECT_TRUE(AdManager::instance->adShown);
    EXPECT_EQ(Game().continueCliced, 0);
    EXPECT_EQ(Game().clickedCounter, 1);
    world.Frame();
    EXPECT_TRUE(Craft().isAlive);
    EXPECT_FALSE(Craft().isStarted);
    EXPECT_FALSE(WallManager::instance->slowDownWall) << "the walls' action ran in the same pass";
}

TEST_F(GameManagerTest, AdvertisementContinueWaitsForTheAdvertisement) {
    Fly();
    Crash();
    world.Frames(LocalAdSchedule::kLoadFrames + 2);
    AdManager::instance->HandleRewardBasedVideoLoaded();
    // The panel was drawn at the crash, before the advertisement was ready, and that display used
    // up the connection flag. Raising the flag and drawing again turns the button on.
    Game().isInternetConnectionAvailable = true;
    Game().ShowFinalMenu(false);
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    // Watching: both panels hidden, nothing resumes until the advertisement reports.
    EXPECT_FALSE(Active("Game/FinalMenu"));
    EXPECT_FALSE(Active("Game/FinalSelectMenu"));
    world.Frames(5);
    EXPECT_FALSE(Game().startGame);
    EXPECT_FALSE(Craft().isAlive);
    // The report only puts in the request; the craft comes back in the frame that follows.
    AdManager::instance->HandleRewardBasedVideoRewarded(true);
    world.Frame();
    EXPECT_TRUE(Craft().isAlive);
    EXPECT_TRUE(Active("Game/TapToStart"));
}

TEST_F(GameManagerTest, RestartResetsTheFlight) {
    Progress().livesCount = 2;
    Fly();
    // The three values are moved away from their starting ones, 0, 3 and 0.6, so the checks below
    // would notice one that the restart left alone.
    ScoreCounter::instance->scoreCount = 4.0f;
    Background::instance->move_up_plane = 4.0f;
    Craft().gravity = 0.9f;
    Crash();
    world.Press("Game/FinalMenu/Buttons/RestartButton");
    EXPECT_EQ(CountEvents("game_restart"), 2) << "the play path restarts too";
    EXPECT_FLOAT_EQ(ScoreCounter::instance->scoreCount, 0.0f);
    EXPECT_FLOAT_EQ(Background::instance->move_up_plane, 3.0f);
    EXPECT_FLOAT_EQ(Craft().gravity, 0.6f);
    EXPECT_TRUE(Craft().isAlive);
    EXPECT_FALSE(Craft().isStarted);
    // The offer is worked out again from the two lives still held, which a continue would not do.
    EXPECT_EQ(Game().continueCliced, 2);
    EXPECT_FALSE(Active("Game/FinalMenu"));
    EXPECT_TRUE(Active("Game/TapToStart"));
    // The rank text returns to its waiting words, so the next crash does not open with the old
    // result.
    EXPECT_EQ(TextAt(world, "Game/FinalMenu/Position"), "Connecting...");
}

TEST_F(GameManagerTest, EndGameIgnoredOffTheFlightScreen) {
    // The frame lets the managers start, so the call is ignored because the menu is showing and
    // not because nothing is set up yet.
    world.Frame();
    Game().EndGame();
    EXPECT_EQ(CountEvents("game_end"), 0);
    EXPECT_FALSE(Game().updateScore);
}

TEST_F(GameManagerTest, FlightStartTexts) {
    struct Case {
        int starterBonus;
        std::string refferedBy;
        int wallsOverall;
        std::string nextMission;
        bool referralShown;
        std::string referral;
    };
    // The first case has the starter bonus still open and no referral. The other two share a
    // referral code and differ in walls: 120 of 500 shows the progress, while 500 has reached the
    // goal and hides it.
    for (const Case& c : {Case{0, "", 10, "Reach 20 walls to get bonus!", false, ""},
                          Case{1, "CODE42", 120, "", true, "Refferal bonus: 120/500"},
                          Case{1, "CODE42", 500, "", false, ""}}) {
        TestWorld fresh;
        CloudVariables& progress = *CloudVariables::instance;
        progress.starterBonus = c.starterBonus;
        progress.refferedBy = c.refferedBy;
        progress.wallsOverall = c.wallsOverall;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        EXPECT_EQ(TextAt(fresh, "Game/NextMission"), c.nextMission);
        EXPECT_EQ(fresh.IsActive("Game/RefferalBonus"), c.referralShown);
        // The text is compared just when its panel is shown; what a hidden one holds does not
        // matter.
        if (c.referralShown) {
            EXPECT_EQ(TextAt(fresh, "Game/RefferalBonus/Text"), c.referral);
        }
    }
}

TEST_F(GameManagerTest, PowerButtonShowsTheUsesLeft) {
    Progress().tutorial = 1;
    Play();
    // The counter is a float, yet the label must read "3" without decimals.
    Craft().specialPowerCounter = 3.0f;
    Game().EnableSpecialPower();
    EXPECT_TRUE(Active("Game/SpecialPowerButton"));
    EXPECT_EQ(TextAt(world, "Game/SpecialPowerButton/Count"), "3");
    // The power's picture on the button's face.
    EXPECT_EQ(world.Object("Game/SpecialPowerButton/Icon")->GetComponent<engine::Image>()->sprite,
              Craft().specialPowerObject->icon);
    // The power's picture goes on the child icon, so the button's own image must keep a sprite of
    // its own.
    EXPECT_NE(world.Object("Game/SpecialPowerButton")->GetComponent<engine::Image>()->sprite, "");
    Game().DisableSpecialPower();
    EXPECT_FALSE(Active("Game/SpecialPowerButton"));
}

TEST_F(GameManagerTest, SetPlayerSwapsCraftsAndKeepsTheStartPosition) {
    Play();
    // This place differs from the usual (-6, 0, 0), so finding it on the ghost craft proves it was
    // handed over by the swap.
    Craft().startPosition = {-5.0f, 0.5f, 0.0f};
    Game().setPlayer(5);  // the ghost craft
    EXPECT_TRUE(Active("Game/Players/Ghost"));
    EXPECT_FALSE(Active("Game/Players/GreenPlane"));
    EXPECT_EQ(Player::instance, Game().currentPlayer);
    EXPECT_EQ(Craft().startPosition, (engine::Vector3{-5.0f, 0.5f, 0.0f}));
    Game().setPlayer(5);  // the active craft again: off until the next flight start
    EXPECT_FALSE(Active("Game/Players/Ghost"));
    Game().RestartGame();
    EXPECT_TRUE(Active("Game/Players/Ghost"));
    // No craft has this index, so the call must leave the current one active.
    Game().setPlayer(99);
    EXPECT_TRUE(Active("Game/Players/Ghost"));
}

TEST_F(GameManagerTest, BadgesPlayForAFifthOfASecond) {
    world.Frame();
    Game().ShowBonusComplete();
    auto state = [&](engine::GameObject* badge) {
        return badge->GetComponent<engine::Animator>()->GetInteger("state");
    };
    EXPECT_EQ(state(Game().characterUnlocked), 1);
    EXPECT_EQ(state(Game().rewardStartBonus), 1);
    // A fifth of a second is 12 frames at 60 a second; the thirteenth makes sure the time has run
    // out.
    world.Frames(13);
    EXPECT_EQ(state(Game().characterUnlocked), 0);
    EXPECT_EQ(state(Game().rewardStartBonus), 0);
}

TEST_F(GameManagerTest, QuitGoesBackToTheMenuWithTheCraftAtRest) {
    Fly();
    world.Press("Game/QuitButton");
    EXPECT_TRUE(Active("Menu"));
    EXPECT_FALSE(Active("Game"));
    EXPECT_TRUE(MainMenu::instance->mainMenuActive);
    EXPECT_FALSE(Craft().isStarted);
    // The quit asks for a missions refresh, which the dispatcher takes in the same frame.
    EXPECT_EQ(Missions::instance->updateRequests, 1);
    EXPECT_FALSE(Progress().updateMissions);
}

}  // namespace
}  // namespace vortello::testing
