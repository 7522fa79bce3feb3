/*
 * Presses the power and slow-down buttons in simulated flights and checks the craft, the walls,
 * the recorded events and the scene. ReadyWith selects a craft and restarts the game; FlyStill
 * adds the starting tap, then takes away gravity and new groups, so that little moves beyond what
 * a test sets up. Bullet tests build wall groups by hand from short tables, and ghost tests run a
 * five-second countdown past its end or interrupt it. Two of the ghost tests build a separate
 * TestWorld for each case, because one flight's end would spoil the next.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/collider.h"
#include "engine/scene.h"
#include "engine/text.h"
#include "flight/bullet_prefab.h"
#include "flight/gem.h"
#include "flight/ghost_power.h"
#include "flight/slow_down_wall.h"
#include "flight/special_power_controller.h"
#include "flight/wall.h"
#include "flight_fixture.h"
#include "progress/checked_math.h"

namespace vortello::testing {
namespace {

constexpr int kBall = 2;   // shoots, 2 uses
constexpr int kGhost = 5;  // fades through walls, 4 uses

class SpecialPowerTest : public FlightTest {
protected:
    using FlightTest::FlightTest;

    WallManager& Walls() { return *WallManager::instance; }

    // Ready with the chosen craft, its uses refilled and its button shown.
    void ReadyWith(int craft) {
        Progress().tutorial = 1;
        Progress().planeNumber = craft;  // as the shop leaves it
        Play();
        // The craft is set before the restart, so that the refill and the button belong to the new
        // craft and not to the one chosen before.
        Game().setPlayer(craft);
        Game().RestartGame();
    }
    // Flying, held still at its place, with no group coming unless a test makes one.
    void FlyStill(int craft) {
        ReadyWith(craft);
        world.Tap();
        Hold();
        // A wait of a million seconds outlasts any test here. A slow-down sets the interval anew,
        // so groups come again after one.
        Walls().timeToNextWall = 1e6f;
    }
    // Switching off gravity alone would let the craft drift on with the velocity it already has,
    // so both are cleared.
    void Hold() {
        Body().gravityScale = 0.0f;
        Body().velocity = {0.0f, 0.0f};
    }
    void PressPower() { world.Press("Game/SpecialPowerButton"); }
    std::vector<engine::GameObject*> Bullets() { return world.Scene().FindAllWithTag("Power"); }
    // Groups are told apart by size alone. Two groups of equal size would come back as one list,
    // so tests that need to separate them give them different sizes, such as 4 and 2.
    std::vector<Wall*> GroupOf(int size) {
        std::vector<Wall*> group;
        for (Wall* w : world.Scene().FindObjectsOfType<Wall>())
            if (w->numberOfWallsInGroup == size) group.push_back(w);
        return group;
    }
    // GetComponent returns the first collider, which on a block is the solid outline. The score
    // area on the lowest block is a further collider and is not looked at here.
    static bool FirstColliderOn(const Wall& block) {
        return block.Object().GetComponent<engine::Collider>()->Enabled();
    }
    // Empties the whole event record: events with other names are dropped too, and a second call
    // sees just what was logged in between.
    std::vector<RecordedEvent> TakeEventsNamed(const std::string& name) {
        std::vector<RecordedEvent> named;
        for (RecordedEvent& e : world.TakeEvents())
            if (e.name == name) named.push_back(std::move(e));
        return named;
    }
    std::string CountText() {
        return world.Object("Game/SpecialPowerButton/Count")->GetComponent<engine::Text>()->text;
    }
    float CraftAlpha() { return Craft().Object().GetComponent<engine::SpriteRenderer>()->colour.a; }
    bool CraftColliderOn() { return Craft().Object().GetComponent<engine::Collider>()->Enabled(); }
    // The cast gives null for a craft with another power, so this may be called only when the
    // ghost craft is selected.
    GhostPower& Ghost() { return *dynamic_cast<GhostPower*>(Craft().specialPowerObject); }
    void PlaceCraft(float y) {
        engine::Vector3 p = Craft().Object().Position();
        p.y = y;
        Craft().Object().SetPosition(p);
    }
};

// A player signed in with a record, whose saves reach the store.
class SpecialPowerSavesTest : public SpecialPowerTest {
protected:
    SpecialPowerSavesTest() : SpecialPowerTest(TestWorld::SignedIn()) {}
};

TEST_F(SpecialPowerTest, TwoUsesFireTwiceThenTheButtonHides) {
    FlyStill(kBall);
    ASSERT_TRUE(Active("Game/SpecialPowerButton"));
    ASSERT_EQ(CountText(), "2");
    // Drops the events logged during the set-up, so that the comparison below covers the two
    // presses alone.
    world.TakeEvents();

    PressPower();
    EXPECT_FLOAT_EQ(Craft().specialPowerCounter, 1.0f);
    EXPECT_EQ(Bullets().size(), 1u);
    EXPECT_TRUE(Active("Game/SpecialPowerButton"));
    EXPECT_EQ(CountText(), "1");

    PressPower();
    EXPECT_FLOAT_EQ(Craft().specialPowerCounter, 0.0f);
    EXPECT_EQ(Bullets().size(), 2u);
    EXPECT_FALSE(Active("Game/SpecialPowerButton"));

    // The parentheses select the count constructor: two equal events, one for each press.
    const std::vector<RecordedEvent> expected(
        2, RecordedEvent{"game_special_power", {{"userid", std::string()}, {"player", std::string("Ball")}}});
    EXPECT_EQ(TakeEventsNamed("game_special_power"), expected);
    EXPECT_TRUE(world.Logged("App: SpecialPowerController: Use special power!"));
}

TEST_F(SpecialPowerTest, ABulletStartsAtTheCraftAndFliesRightAtTheWallSpeed) {
    FlyStill(kBall);
    PressPower();
    ASSERT_EQ(Bullets().size(), 1u);
    engine::GameObject& bullet = *Bullets().front();
    // Speeds are in units per second and a frame lasts a sixtieth of one, so a speed of 3 would
    // give a step of 0.05.
    const float step = Walls().wall_speed / 60.0f;
    // It left the craft in the press frame and has made that frame's step.
    EXPECT_NEAR(bullet.Position().x, Craft().Object().Position().x + step, 1e-4f);
    EXPECT_FLOAT_EQ(bullet.Position().y, Craft().Object().Position().y);
    EXPECT_EQ(bullet.GetComponent<engine::Animator>()->GetInteger("State"), BulletPrefab::STATE_FLYING);
    const float x = bullet.Position().x;
    // Sixty frames make one second, so the distance covered equals the speed itself. The tolerance
    // is wider than above because sixty rounded steps add up.
    world.Frames(60);
    EXPECT_NEAR(bullet.Position().x - x, Walls().wall_speed, 1e-3f);
    // A pause holds it where it is.
    Walls().startPause();
    const float held = bullet.Position().x;
    world.Frames(30);
    EXPECT_FLOAT_EQ(bullet.Position().x, held);
}

TEST_F(SpecialPowerTest, NoUsesLeftOnlyHidesTheButton) {
    FlyStill(kBall);
    // The counter is emptied directly instead of by firing. No bullet exists beforehand, so an
    // empty list after the press proves that it fired none.
    Craft().specialPowerCounter = 0.0f;
    Game().EnableSpecialPower();
    PressPower();
    EXPECT_TRUE(Bullets().empty());
    EXPECT_FALSE(Active("Game/SpecialPowerButton"));
    EXPECT_TRUE(world.Logged("App: SpecialPowerController: Disable special power!"));
}

TEST_F(SpecialPowerSavesTest, BeforeTheFirstTapThePowerDoesNothingButTheSlowDownWorks) {
    // The stock is set after the record has arrived, so the test works on the loaded progress.
    world.UntilRecordLoaded();
    Progress().wallSpeedCount = 2;
    ReadyWith(kBall);
    ASSERT_TRUE(Active("Game/SpecialPowerButton"));
    ASSERT_TRUE(Active("Game/SlowDownButton"));
    world.TakeEvents();

    PressPower();
    EXPECT_FLOAT_EQ(Craft().specialPowerCounter, 2.0f);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_TRUE(Active("Game/SpecialPowerButton"));
    EXPECT_TRUE(TakeEventsNamed("game_special_power").empty());

    // Stock and used counter both change in one press, yet they must reach the store as a single
    // save. Two frames are allowed for it.
    const int saves = world.RecordSaves();
    world.Press("Game/SlowDownButton");
    EXPECT_EQ(Progress().wallSpeedCount, 1);
    EXPECT_EQ(Progress().slowDownUsedCounter, 1);
    EXPECT_TRUE(Game().slowDownUsed);
    EXPECT_FALSE(Active("Game/SlowDownButton"));
    world.Frames(2);
    EXPECT_EQ(world.RecordSaves(), saves + 1);
    const std::vector<RecordedEvent> expected{{"game_slow_down", {{"userid", User::instance->GetUserId()}}}};
    EXPECT_EQ(TakeEventsNamed("game_slow_down"), expected);
    EXPECT_FALSE(Craft().isStarted) << "a press is not the starting tap";
}

TEST_F(SpecialPowerTest, SlowDownsUsedAtTheTopOfTheIntRangeStayThere) {
    Progress().wallSpeedCount = 1;
    // Adding one to the largest int would overflow, which is undefined for signed numbers. The
    // count has to stay put and log that, while the slow-down itself is still spent: the stock
    // goes from 1 to 0.
    Progress().slowDownUsedCounter = kIntMax;
    FlyStill(kBall);
    world.Press("Game/SlowDownButton");
    EXPECT_EQ(Progress().wallSpeedCount, 0);
    EXPECT_EQ(Progress().slowDownUsedCounter, kIntMax);
    EXPECT_TRUE(world.Logged("App: SlowDownWall: slowDownUsedCounter held at 2147483647"));
}

TEST_F(SpecialPowerTest, SlowDownWithAnEmptyStockOnlyHidesTheButton) {
    FlyStill(kBall);
    // The stock is 0 here, so the button is switched on by hand to give the press something to
    // refuse.
    Game().EnableDisableSlowDownWall(true);
    world.TakeEvents();
    const float speed = Walls().wall_speed;
    world.Press("Game/SlowDownButton");
    EXPECT_FALSE(Active("Game/SlowDownButton"));
    EXPECT_EQ(Progress().wallSpeedCount, 0);
    EXPECT_EQ(Progress().slowDownUsedCounter, 0);
    EXPECT_FALSE(Game().slowDownUsed);
    EXPECT_FLOAT_EQ(Walls().wall_speed, speed);
    EXPECT_TRUE(TakeEventsNamed("game_slow_down").empty());
}

TEST_F(SpecialPowerTest, AfterASlowDownTheNextGroupsHaveTwoBlocksAndEverythingSlows) {
    Progress().wallSpeedCount = 1;
    FlyStill(kBall);
    // Late in a flight: level 2, groups of 4, fast walls.
    Walls().level = 2;
    Walls().wall_scale_y = 4.0f;
    Walls().wall_speed = 6.0f;
    // From index 0 the group made below takes height 4.0 and leaves the index at 1. The group
    // after the slow-down must then start at 2.0; a table that began again would give 4.0 once
    // more.
    Walls().wallTable = {4.0, 2.0, -2.0};
    Walls().powerTable = {0.0};
    Walls().CreateWall();
    engine::GameObject& gem = world.Scene().Instantiate(*Walls().gem, {5.0f, -3.0f, 0.0f}, 0.0f);
    gem.SetActive(true);
    world.Frame();
    ASSERT_EQ(GroupOf(4).size(), 4u);
    const int row = Walls().wallIndex;

    // Calls the button's handler directly, so no frame passes between the slow-down and the checks
    // on speed and level.
    SlowDownWall::instance->OnPointerDown();
    // The starting speed is 3 units per second scaled by the craft's own multiplier, so the
    // expected value has to follow the chosen craft.
    const float start = 3.0f * Craft().speedMultiplier;
    EXPECT_EQ(Walls().level, 0);
    EXPECT_FLOAT_EQ(Walls().wall_speed, start);
    for (Wall* w : GroupOf(4)) EXPECT_FLOAT_EQ(w->wallSpeed, start);
    EXPECT_FLOAT_EQ(gem.GetComponent<Gem>()->gemSpeed, start);

    // The start interval has run out at once, so the next group comes in the next frame.
    world.Frame();
    const std::vector<Wall*> next = GroupOf(2);
    ASSERT_EQ(next.size(), 2u);
    // The search promises no order by height, so the smaller y of the two is taken: the lowest
    // block is the one that stands at the table's height.
    EXPECT_FLOAT_EQ(std::min(next[0]->Object().Position().y, next[1]->Object().Position().y),
                    static_cast<float>(Walls().wallTable[static_cast<std::size_t>(row)]))
        << "the table goes on where it was";
}

TEST_F(SpecialPowerTest, ABulletHittingTheLowestBlockRemovesExactlyItsGroup) {
    FlyStill(kBall);
    // A group of 4 standing up from the craft's height, and one frame later a group of 2 above it:
    // its column is only 0.05 to the right.
    Walls().wallTable = {0.0, 4.0};
    // Two zero powers keep both groups from moving other than to the left, so the gap between
    // their columns stays as it was made.
    Walls().powerTable = {0.0, 0.0};
    Walls().wall_scale_y = 4.0f;
    Walls().CreateWall();
    // This single frame makes the gap: at about 3 units per second the first group moves 0.05 to
    // the left before the second one appears at the spawn column.
    world.Frame();
    Walls().wall_scale_y = 2.0f;
    Walls().CreateWall();
    const std::vector<Wall*> hit = GroupOf(4);
    const std::vector<Wall*> kept = GroupOf(2);
    ASSERT_EQ(hit.size(), 4u);
    ASSERT_EQ(kept.size(), 2u);
    // The group of 4 must be nearer to the craft, otherwise the bullet could meet the other group
    // first and the test would prove nothing.
    ASSERT_GT(kept[0]->Object().Position().x - hit[0]->Object().Position().x, 0.04f);

    PressPower();
    BulletPrefab* bullet = Bullets().front()->GetComponent<BulletPrefab>();
    // Stops in the very frame of the hit, so the next checks see the state before the crash has
    // played out. The limit of 600 frames is ten seconds.
    for (int i = 0; i < 600 && !bullet->isCollided; ++i) world.Frame();
    ASSERT_TRUE(bullet->isCollided);
    // The delay counts the blocks up from 0 at the bottom, so the smallest delay marks the lowest
    // block.
    const Wall* lowest = *std::min_element(hit.begin(), hit.end(), [](Wall* a, Wall* b) { return a->delay < b->delay; });
    EXPECT_EQ(bullet->collisionObject.Get(), &lowest->Object());
    EXPECT_EQ(bullet->animator->GetInteger("State"), BulletPrefab::STATE_CRASH);
    // The craft could pass the broken group already; the other group is untouched.
    for (const Wall* w : hit) EXPECT_FALSE(FirstColliderOn(*w));
    for (const Wall* w : kept) EXPECT_TRUE(FirstColliderOn(*w));

    // It rides back with the group while the crash plays.
    const float bulletX = bullet->Object().Position().x;
    const float blockX = lowest->Object().Position().x;
    world.Frame();
    EXPECT_NEAR(bullet->Object().Position().x - bulletX, lowest->Object().Position().x - blockX, 1e-4f);
    EXPECT_LT(bullet->Object().Position().x, bulletX);

    // Enough time for the crash to finish, which takes away the broken group and the bullet
    // together.
    world.Seconds(0.4);
    EXPECT_TRUE(GroupOf(4).empty());
    EXPECT_EQ(GroupOf(2).size(), 2u);
    EXPECT_TRUE(Bullets().empty());
    EXPECT_TRUE(Craft().isAlive);
    EXPECT_TRUE(world.Logged("App: BulletPrefab: DestroyWallsOnSameY"));
}

TEST_F(SpecialPowerTest, ABulletMeetingNothingLeavesTheViewAndIsRemoved) {
    // At the craft's usual height, and from a craft at the top edge whose bullet is never in view.
    FlyStill(kBall);
    for (const float y : {0.0f, 5.3f}) {
        PlaceCraft(y);
        // Counted before the shot, so that an equal count at the end shows that the bullet left
        // nothing behind in the scene.
        const std::size_t objects = FlightObjectCount();
        PressPower();
        ASSERT_EQ(Bullets().size(), 1u);
        // From the craft's column past the right edge takes about 5.3 s at this craft's speed.
        world.Seconds(5.0);
        EXPECT_EQ(Bullets().size(), 1u) << "still on its way at y " << y;
        world.Seconds(1.0);
        EXPECT_TRUE(Bullets().empty()) << "y " << y;
        EXPECT_EQ(FlightObjectCount(), objects) << "y " << y;
        EXPECT_TRUE(Craft().isAlive) << "y " << y;
        // Refills the two uses and shows the button again, so both heights start from the same
        // state.
        Craft().specialPowerCounter = 2.0f;
        Game().EnableSpecialPower();
    }
}

TEST_F(SpecialPowerTest, ABulletPassesThroughAScoreAreaAndAGemWithoutBreakingAnything) {
    FlyStill(kBall);
    // Stands in for the score area of a block: it carries the wall tag but is a trigger. At 20
    // units tall the bullet cannot pass above or below it, so a hit decided by the tag alone would
    // show up here.
    engine::GameObject& area = world.Scene().CreateObject("ScoreArea");
    area.SetTag("Wall");
    area.SetPosition(engine::Vector3{-3.0f, 0.0f, 0.0f});
    auto& box = area.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {0.2f, 20.0f};
    engine::GameObject& gem = world.Scene().Instantiate(*Walls().gem, {-1.0f, 0.0f, 0.0f}, 0.0f);
    gem.SetActive(true);
    // The gem is stopped so that it waits in the bullet's path at x -1.
    gem.GetComponent<Gem>()->gemSpeed = 0.0f;
    PressPower();
    BulletPrefab* bullet = Bullets().front()->GetComponent<BulletPrefab>();
    world.Seconds(2.5);
    EXPECT_FALSE(bullet->isCollided);
    EXPECT_TRUE(box.Enabled());
    EXPECT_TRUE(world.Scene().IsLive(&gem));
    // A positive x means the bullet went past both obstacles, at -3 and -1, and did not stop at
    // either.
    EXPECT_GT(bullet->Object().Position().x, 0.0f);
}

TEST_F(SpecialPowerTest, GhostModeFadesTheCraftAndTakesAwayItsTouch) {
    FlyStill(kGhost);
    PressPower();
    // The countdown ran once in the press frame.
    constexpr float kFrame = 1.0f / 60.0f;
    EXPECT_TRUE(Ghost().isActive);
    EXPECT_NEAR(Ghost().timeRemaining, 5.0f - kFrame, 1e-4f);
    EXPECT_FLOAT_EQ(CraftAlpha(), 0.3f);
    EXPECT_FALSE(CraftColliderOn());
    EXPECT_TRUE(Game().ghostModeEnabled);
    EXPECT_FLOAT_EQ(Craft().specialPowerCounter, 3.0f);

    Crash();
    EXPECT_TRUE(Craft().isAlive) << "walls do not touch a ghost";
    // A second use while active starts the countdown over.
    world.Seconds(1.0);
    // About 4 seconds were left before this press. The countdown must go back to 5, not up to 9 as
    // it would if the uses were added together.
    PressPower();
    EXPECT_NEAR(Ghost().timeRemaining, 5.0f - kFrame, 1e-4f);
}

TEST_F(SpecialPowerTest, GhostModeEndingInsideTheViewResumesCollisions) {
    FlyStill(kGhost);
    PressPower();
    // After 2.9 of the 5 seconds about 2.1 are left, just short of the blinking.
    world.Seconds(2.9);
    EXPECT_FLOAT_EQ(CraftAlpha(), 0.3f) << "steady until the last two seconds";
    // The last two seconds blink.
    std::vector<float> alphas;
    // The 100 frames cover about 1.7 seconds of the blinking, and the half second after the loop
    // carries the countdown past its end. Alpha is recorded only while the ghost is active, so the
    // final return to 1.0 cannot pass for a blink.
    for (int i = 0; i < 100; ++i) {
        world.Frame();
        if (Ghost().isActive) alphas.push_back(CraftAlpha());
    }
    EXPECT_NE(std::find(alphas.begin(), alphas.end(), 1.0f), alphas.end());
    EXPECT_NE(std::find(alphas.begin(), alphas.end(), 0.3f), alphas.end());
    world.Seconds(0.5);
    ASSERT_FALSE(Ghost().isActive);
    EXPECT_FLOAT_EQ(CraftAlpha(), 1.0f);
    EXPECT_TRUE(CraftColliderOn());
    EXPECT_FALSE(Game().ghostModeEnabled);
    EXPECT_TRUE(Craft().isAlive);
    // The same crash that a ghost survives must end the flight now, which shows that the collider
    // really works again.
    Crash();
    EXPECT_FALSE(Craft().isAlive);
}

TEST_F(SpecialPowerTest, GhostModeEndingOutsideTheViewEndsTheFlightThere) {
    struct Case {
        float y;
        bool survives;
    };
    // The heights 7 and -6.5 lie above and below the view and 4 lies inside it. Only the position
    // at the moment the ghost ends decides the outcome.
    for (const Case c : {Case{7.0f, false}, Case{-6.5f, false}, Case{4.0f, true}}) {
        // The fixture's own world is a different one, so presses, taps and frames must go to this
        // one.
        TestWorld fresh;
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        GameManager::instance->setPlayer(kGhost);
        GameManager::instance->RestartGame();
        fresh.Tap();
        Player& craft = *Player::instance;
        craft.Body()->gravityScale = 0.0f;
        fresh.Press("Game/SpecialPowerButton");
        engine::Vector3 p = craft.Object().Position();
        p.y = c.y;
        craft.Object().SetPosition(p);
        fresh.Seconds(1.0);
        EXPECT_TRUE(craft.isAlive) << "outside the view while a ghost: y " << c.y;
        // Together with the second above this makes 5.2 seconds, just past the five of the ghost.
        fresh.Seconds(4.2);
        EXPECT_EQ(craft.isAlive, c.survives) << "y " << c.y;
        // Counts the events instead of looking for one, so a flight that ended twice would fail as
        // well.
        int ends = 0;
        for (const auto& e : fresh.Events()) ends += e.name == "game_end" ? 1 : 0;
        EXPECT_EQ(ends, c.survives ? 0 : 1) << "y " << c.y;
        if (!c.survives) {
            EXPECT_FLOAT_EQ(craft.Body()->gravityScale, 0.0f) << "no falling gravity on this death";
            EXPECT_EQ(craft.animator->GetInteger("State"), 2);
        }
    }
}

TEST_F(SpecialPowerTest, ThePauseButtonFreezesTheGhostCountdownTheTutorialPauseDoesNot) {
    struct Case {
        const char* pause;
        bool frozen;
    };
    for (const Case c : {Case{"button", true}, Case{"tutorial", false}}) {
        TestWorld fresh;
        CloudVariables::instance->tutorial = 1;
        fresh.Frame();
        fresh.Press("Menu/PlayButton");
        GameManager::instance->setPlayer(kGhost);
        GameManager::instance->RestartGame();
        fresh.Tap();
        fresh.Press("Game/SpecialPowerButton");
        auto& ghost = *dynamic_cast<GhostPower*>(Player::instance->specialPowerObject);
        // Converted to a string because comparing two char pointers would compare addresses, not
        // text.
        if (std::string(c.pause) == "button")
            fresh.Press("Game/PauseButton");
        else
            Pause::instance->startTapPause();
        // The frozen case has to match this value exactly. The running case allows 0.02, a little
        // more than the length of one frame.
        const float before = ghost.timeRemaining;
        fresh.Seconds(1.0);
        if (c.frozen)
            EXPECT_FLOAT_EQ(ghost.timeRemaining, before) << c.pause;
        else
            EXPECT_NEAR(ghost.timeRemaining, before - 1.0f, 0.02f) << c.pause;
    }
}

TEST_F(SpecialPowerTest, APausePressBeforeTheFlightDoesNotFreezeTheGhostLater) {
    ReadyWith(kGhost);
    world.Press("Game/PauseButton");  // refused while resting, but leaves pauseState set
    ASSERT_TRUE(Pause::instance->pauseState);
    world.Tap();
    Hold();
    PressPower();
    world.Seconds(1.0);
    // Five seconds less the press frame and one second leave about 3.98, which is within the
    // tolerance of 4.
    EXPECT_NEAR(Ghost().timeRemaining, 4.0f, 0.02f);
}

TEST_F(SpecialPowerTest, QuittingDuringGhostModeLeavesNoGhostForTheNextFlight) {
    FlyStill(kGhost);
    PressPower();
    // Nearly all of the five seconds are left, so the quit itself has to undo the fading, the
    // missing collider and the game's ghost flag; the countdown has not done it.
    world.Press("Game/QuitButton");
    EXPECT_FALSE(Game().ghostModeEnabled);
    EXPECT_FALSE(Ghost().isActive);
    EXPECT_FLOAT_EQ(CraftAlpha(), 1.0f);
    EXPECT_TRUE(CraftColliderOn());
}

TEST_F(SpecialPowerTest, ButtonsAreSharedOnceShown) {
    // One slow-down in stock makes the restart show that button as well, so both controllers can
    // be compared below.
    Progress().wallSpeedCount = 1;
    ReadyWith(kBall);
    world.Frame();
    EXPECT_EQ(SpecialPowerController::instance,
              world.Object("Game/SpecialPowerButton")->GetComponent<SpecialPowerController>());
    EXPECT_EQ(SlowDownWall::instance, world.Object("Game/SlowDownButton")->GetComponent<SlowDownWall>());
}

}  // namespace
}  // namespace vortello::testing
