/*
 * Flies the craft with simulated taps and checks its speed, gravity, state and tallies after the
 * starting tap, later taps, collisions, a crash and a fall out of view. A tap's effect depends on
 * the time since the previous one, so the number of frames between taps matters throughout. Tests
 * with a table of cases build a new world for each case, because a crash or an earlier tap would
 * carry over into the next. The remaining tests check how coin credit is split and when power uses
 * are refilled.
 */
#include "flight/player.h"

#include "flight_fixture.h"
#include "progress/checked_math.h"

namespace vortello::testing {
namespace {

using PlayerTest = FlightTest;

// The starting tap differs from later ones: it sets isStarted and switches gravity on, but leaves
// the vertical speed at 0, so the craft begins to fall from its start height.
TEST_F(PlayerTest, StartingTapStartsWithoutPushAndGravityTakesOver) {
    Progress().tutorial = 1;
    Play();
    ASSERT_FALSE(Craft().isStarted);
    world.Tap();
    EXPECT_TRUE(Craft().isAlive);
    EXPECT_TRUE(Craft().isStarted);
    EXPECT_FLOAT_EQ(Body().velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(Body().gravityScale, 0.6f);
    EXPECT_FALSE(Active("Game/TapToStart"));
    EXPECT_EQ(Craft().animator->GetInteger("State"), 1);
    world.Frames(10);
    EXPECT_LT(Body().velocity.y, 0.0f);
    EXPECT_LT(Craft().Object().Position().y, 0.0f);
}

TEST_F(PlayerTest, TapSpeedDoublesOnlyWithinTheDoubleTapWindow) {
    struct Case {
        int framesBetween;  // 60 frames a second on the fixed-step clock
        float expectedSpeed;
    };
    // At 60 frames a second, 11 frames are about 0.183 s and still double the speed to 6, while 12
    // frames are 0.2 s and give the plain 3. The window is therefore shorter than 0.2 s, with 0.2
    // s itself outside.
    for (const Case c : {Case{9, 6.0f}, Case{11, 6.0f}, Case{12, 3.0f}, Case{15, 3.0f}, Case{30, 3.0f}}) {
        TestWorld fresh;
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        fresh.Tap();
        // The starting tap also counts as a previous tap, so the window has to run out before the
        // first measured tap.
        fresh.Frames(40);
        fresh.Tap();
        // Tap() advances one frame itself, hence one frame fewer here.
        fresh.Frames(c.framesBetween - 1);
        fresh.Tap();
        EXPECT_FLOAT_EQ(Player::instance->Body()->velocity.y, c.expectedSpeed)
            << c.framesBetween << " frames";
        EXPECT_FLOAT_EQ(Player::instance->Body()->velocity.x, 0.0f);
    }
}

TEST_F(PlayerTest, EveryTapComparesWithThePreviousTapOnly) {
    Fly();
    world.Frames(40);
    world.Tap();
    EXPECT_FLOAT_EQ(Body().velocity.y, 3.0f);
    world.Frames(5);
    world.Tap();  // 0.1 s later
    EXPECT_FLOAT_EQ(Body().velocity.y, 6.0f);
    world.Frames(5);
    world.Tap();  // again 0.1 s after the previous one
    // Still 6 and not 9 or 12: a tap sets the speed instead of adding to it, and a doubled tap is
    // an ordinary reference for the next one.
    EXPECT_FLOAT_EQ(Body().velocity.y, 6.0f);
}

TEST_F(PlayerTest, TapRightAfterTheStartingTapIsADoubleTap) {
    Progress().tutorial = 1;
    Play();
    world.Tap();
    world.Frames(5);
    world.Tap();
    EXPECT_FLOAT_EQ(Body().velocity.y, 6.0f);
}

TEST_F(PlayerTest, ControlsNeverFlap) {
    Progress().wallSpeedCount = 1;  // shows the slow-down button
    Fly();
    world.Frames(20);
    ASSERT_TRUE(Active("Game/SlowDownButton"));
    const float falling = Body().velocity.y;
    world.Press("Game/SlowDownButton");
    // Gravity keeps pulling during the press, so the speed must be lower than before. A flap would
    // have made it positive.
    EXPECT_LT(Body().velocity.y, falling) << "a press must not set an upward speed";
    // A plain tap that lands on a control is a press of it, not a flight tap. The press used the
    // slow-down and hid its button; show it again to tap on it.
    Game().EnableDisableSlowDownWall(true);
    ASSERT_TRUE(Active("Game/SlowDownButton"));
    const engine::Rect r =
        world.Object("Game/SlowDownButton")->GetComponent<engine::RectLayout>()->ScreenRect();
    // Sends a raw pointer tap to the button's centre, so the game itself has to tell a press of a
    // control from a flight tap.
    world.Scene().Pointer().QueueTap({r.x + r.width / 2, r.y + r.height / 2});
    world.Frame();
    EXPECT_LT(Body().velocity.y, 0.0f);
}

TEST_F(PlayerTest, CrashEndsTheFlightOnceAndTheWreckFalls) {
    Fly();
    world.Frames(5);
    Crash();
    EXPECT_FALSE(Craft().isAlive);
    EXPECT_EQ(Craft().animator->GetInteger("State"), 2);
    EXPECT_FLOAT_EQ(Body().gravityScale, 1.0f);
    EXPECT_EQ(Craft().Object().GetComponent<engine::SpriteRenderer>()->sprite, Craft().deadImage);
    EXPECT_TRUE(world.Logged("App: Player: Set dead"));
    // Falling out of view also ends a live flight, so the long fall checks that a craft already
    // dead does not send game_end a second time.
    world.Frames(200);  // the wreck falls out of view
    EXPECT_EQ(CountEvents("game_end"), 1);
}

TEST_F(PlayerTest, HarmlessTagsNeverKill) {
    // A box of the same kind tagged Wall ends the flight, so here it is the tag alone that spares
    // the craft.
    for (const char* tag : {"Gem", "GameController", "Power"}) {
        TestWorld fresh;
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        fresh.Tap();
        engine::GameObject& thing = fresh.Scene().CreateObject("Thing");
        thing.SetTag(tag);
        thing.SetPosition(Player::instance->Object().Position());
        thing.AddComponent<engine::BoxCollider>();
        fresh.Frame();
        EXPECT_TRUE(Player::instance->isAlive) << tag;
    }
}

TEST_F(PlayerTest, FirstCrashEverMovesTheStartColumnOnce) {
    Fly();
    // The height of 1 differs from the start height on purpose: the crash may move the start
    // column to x = -5.5 but must leave y at 0.
    Craft().Object().SetPosition(engine::Vector3{-5.5f, 1.0f, 0.0f});
    Crash();
    EXPECT_FLOAT_EQ(Craft().startPosition.x, -5.5f);
    EXPECT_FLOAT_EQ(Craft().startPosition.y, 0.0f);
    EXPECT_TRUE(Game().positionSet);
    world.Frame();
    world.Press("Game/FinalMenu/Buttons/RestartButton");
    EXPECT_FLOAT_EQ(Craft().Object().Position().x, -5.5f);
    world.Tap();
    // A second crash in another column must leave the stored start position alone, as positionSet
    // is already true.
    Craft().Object().SetPosition(engine::Vector3{-4.0f, 0.0f, 0.0f});
    Crash();
    EXPECT_FLOAT_EQ(Craft().startPosition.x, -5.5f);
}

TEST_F(PlayerTest, LeavingTheViewEndsTheFlightUnlessGhostOrDead) {
    struct Case {
        bool ghost;
        bool crashedFirst;
        int expectedEnds;
        bool aliveAfter;
    };
    // A live craft ends its flight by leaving, a ghost goes on living outside the view, and a
    // craft that crashed first keeps the single end from the crash.
    for (const Case c :
         {Case{false, false, 1, false}, Case{true, false, 0, true}, Case{false, true, 1, false}}) {
        TestWorld fresh;
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        fresh.Tap();
        GameManager::instance->ghostModeEnabled = c.ghost;
        if (c.crashedFirst) {
            engine::GameObject& wall = fresh.Scene().CreateObject("Wall");
            wall.SetTag("Wall");
            wall.SetPosition(Player::instance->Object().Position());
            wall.AddComponent<engine::BoxCollider>();
            fresh.Frame();
            fresh.Scene().Destroy(wall);
        }
        fresh.Frames(240);  // nothing holds the craft up: it drops out of the bottom
        // Makes sure the craft really left the view; otherwise the ghost case would pass without
        // testing anything.
        ASSERT_LT(Player::instance->Object().Position().y, -5.5f);
        int ends = 0;
        for (const auto& e : fresh.Events()) ends += e.name == "game_end";
        EXPECT_EQ(ends, c.expectedEnds) << c.ghost << c.crashedFirst;
        EXPECT_EQ(Player::instance->isAlive, c.aliveAfter);
    }
}

TEST_F(PlayerTest, ScoreTriggersScoreButPowerObjectsDoNot) {
    Fly();
    // Both obstacles are made the same way and differ in their tag alone, so the tag decides
    // whether passing one scores.
    PlaceObstacle("Power", true);
    world.Frame();
    EXPECT_FLOAT_EQ(ScoreCounter::instance->scoreCount, 0.0f);
    PlaceObstacle("Untagged", true);
    world.Frame();
    EXPECT_FLOAT_EQ(ScoreCounter::instance->scoreCount, 1.0f);
    EXPECT_TRUE(Craft().isAlive);
}

TEST_F(PlayerTest, MoneyMultiplierSplitsBaseAndPremiumParts) {
    struct Case {
        int multiplier;
        int coinBoost;  // 0: no coin boost
        bool premium;
        int credited, base, vip, vipInactive;
    };
    // The base is the multiplier times the boost, and the premium part is twice the base. First
    // case: 2 × 2 = 4, plus 8, gives 12. Last case: 1 × 3 = 3 is credited, and the 6 goes to the
    // inactive tally because premium is off.
    for (const Case c : {Case{2, 2, true, 12, 4, 8, 0}, Case{1, 0, false, 1, 1, 0, 2},
                         Case{2, 0, true, 6, 2, 4, 0}, Case{1, 3, false, 3, 3, 0, 6}}) {
        TestWorld fresh;
        CloudVariables& progress = *CloudVariables::instance;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        progress.coinsSubsriptionActive = c.coinBoost != 0;
        progress.coinsMultiplier = c.coinBoost != 0 ? c.coinBoost : 1;
        progress.subsriptionActive = c.premium;
        Player::instance->moneyMultiplier = c.multiplier;
        // Despite its name, the call also adds to the flight's tallies checked below, so it must
        // run once per case.
        EXPECT_EQ(Player::instance->GetMoneyMultiplier(), c.credited);
        GameManager& game = *GameManager::instance;
        EXPECT_EQ(game.coinsDuringGame, c.base);
        EXPECT_EQ(game.coinsVipDuringGame, c.vip);
        EXPECT_EQ(game.coinsVipDuringGameInactive, c.vipInactive);
    }
}

TEST_F(PlayerTest, AHugeCoinBoostCreditsTheHighestIntInsteadOfWrapping) {
    for (const bool premium : {false, true}) {
        TestWorld fresh;
        CloudVariables& progress = *CloudVariables::instance;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        progress.coinsSubsriptionActive = true;
        // Times the multiplier of 2 this is 4,000,000,000, above the int limit of 2,147,483,647.
        // The base is already held there, and the premium part must not push the sum past it.
        progress.coinsMultiplier = 2'000'000'000;
        progress.subsriptionActive = premium;
        Player::instance->moneyMultiplier = 2;
        EXPECT_EQ(Player::instance->GetMoneyMultiplier(), kIntMax) << premium;
        EXPECT_EQ(GameManager::instance->coinsDuringGame, kIntMax) << premium;
        EXPECT_TRUE(fresh.Logged("App: Player: coin credit held at 2147483647")) << premium;
    }
}

TEST_F(PlayerTest, PowerUsesRefillAtEveryStartAndContinue) {
    Progress().livesCount = 2;
    Progress().tutorial = 1;
    Play();
    Craft().specialPowerNumber = 2.0f;
    Craft().specialPowerCounter = 0.0f;
    world.Tap();
    EXPECT_FLOAT_EQ(Craft().specialPowerCounter, 2.0f);
    // Emptied again before the crash, so that the 2 found afterwards can come from the continue
    // alone and not from the starting tap.
    Craft().specialPowerCounter = 0.0f;
    Crash();
    world.Press("Game/FinalMenu/Buttons/ContinueButton");
    world.Frame();
    EXPECT_FLOAT_EQ(Craft().specialPowerCounter, 2.0f);
}

}  // namespace
}  // namespace vortello::testing
