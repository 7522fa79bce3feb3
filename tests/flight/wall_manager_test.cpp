/*
 * Follows wall groups from their creation to their removal, mostly by running frames with a craft
 * that neither falls nor collides. WallManager times the groups, takes height and power from two
 * tables that wrap separately, and raises speed and group size as it goes; each Wall then moves
 * according to its power. Tests put in short tables to force one kind of motion, wait with
 * UntilNextGroup and fetch the blocks with NewestGroup. Tables must be replaced before the next
 * spawn to affect it. Contacts, pauses, resets, gems and skins are checked on top of this.
 */
#include "flight/wall_manager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/inspector.h"
#include "engine/scene.h"
#include "flight/gem.h"
#include "flight/wall.h"
#include "flight/wall_tables.h"
#include "flight_fixture.h"
#include "progress/configuration.h"

namespace vortello::testing {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class WallManagerTest : public FlightTest {
protected:
    WallManager& Walls() { return *WallManager::instance; }

    // A flight whose craft neither falls nor touches anything, so groups keep coming.
    void FlyUntouchable() {
        Fly();
        Craft().gravity = 0.0f;
        Body().gravityScale = 0.0f;
        Body().velocity = {0.0f, 0.0f};
        Craft().Object().GetComponent<engine::Collider>()->SetEnabled(false);
    }
    void FlyWithTables(std::vector<double> positions, std::vector<double> powers) {
        // The order matters: the first group is due on the first flying frame, so the tables are
        // swapped after the tap but before that frame runs. The very first group then already uses
        // them.
        FlyUntouchableBeforeFirstGroup();
        Walls().wallTable = std::move(positions);
        Walls().powerTable = std::move(powers);
    }
    // As FlyUntouchable, but the craft is frozen before the generator's first flying frame.
    void FlyUntouchableBeforeFirstGroup() {
        Progress().tutorial = 1;
        Play();
        Craft().Object().GetComponent<engine::Collider>()->SetEnabled(false);
        world.Tap();
        Craft().gravity = 0.0f;
        Body().gravityScale = 0.0f;
        Body().velocity = {0.0f, 0.0f};
    }
    std::vector<Wall*> Blocks() { return world.Scene().FindObjectsOfType<Wall>(); }
    // The blocks of the newest group: they stand at the spawn column, right of every other block.
    std::vector<Wall*> NewestGroup() {
        // Turning blocks swing out of their common column in their first frame of motion, so for
        // them this has to be called in the frame they appear. Without blocks the result is empty,
        // and callers that take element 0 must have made sure a group exists.
        std::vector<Wall*> all = Blocks();
        float right = -1e9f;
        for (Wall* w : all) right = std::max(right, w->Object().Position().x);
        std::vector<Wall*> group;
        for (Wall* w : all)
            if (std::fabs(w->Object().Position().x - right) < 1e-3f) group.push_back(w);
        // Sorted from the bottom up, so element 0 is the lowest block.
        std::sort(group.begin(), group.end(), [](Wall* a, Wall* b) { return a->delay < b->delay; });
        return group;
    }
    // Runs frames until the next group exists; returns how many frames that took (0: none came).
    int UntilNextGroup(int limit = 400) {
        // The counter goes up by one for each group, not for each block: after a first group of
        // two blocks it reads 1.
        const float before = Walls().numberOfWalls;
        for (int i = 1; i <= limit; ++i) {
            world.Frame();
            if (Walls().numberOfWalls != before) return i;
        }
        return 0;
    }
    // Looks through the box colliders because a block can carry the score area next to its solid
    // outline, which is a polygon.
    bool HasTrigger(const Wall& block) {
        for (auto* box : block.Object().GetComponents<engine::BoxCollider>())
            if (box->isTrigger) return true;
        return false;
    }
};

TEST_F(WallManagerTest, FirstGroupComesOnTheFirstFlyingFrameAndEachNextOneSooner) {
    Progress().tutorial = 1;
    Play();
    Craft().Object().GetComponent<engine::Collider>()->SetEnabled(false);
    world.Frames(90);
    EXPECT_EQ(Blocks().size(), 0u) << "nothing spawns while the craft rests";
    EXPECT_GT(Walls().timeFromLastWallCreation, 2.0f) << "time runs on at rest";
    world.Tap();
    Craft().gravity = 0.0f;
    Body().gravityScale = 0.0f;
    Body().velocity = {0.0f, 0.0f};
    // The tap frame ran the generator before the craft took off; the next one is the first flying frame.
    EXPECT_EQ(UntilNextGroup(1), 1);
    std::vector<Wall*> first = NewestGroup();
    ASSERT_EQ(first.size(), 2u);
    // Creating a group raises the speed from 3.0 to 3.1 and cuts the interval from 2.0 to 1.99
    // before the group is seen here.
    EXPECT_FLOAT_EQ(first[0]->wallSpeed, 3.1f);
    EXPECT_FLOAT_EQ(Walls().timeToNextWall, 1.99f);

    // Each interval is 0.01 s shorter; every group on screen takes the raised speed.
    for (int k = 2; k <= 10; ++k) {
        const float interval = Walls().timeToNextWall;
        const int frames = UntilNextGroup();
        // The timer has to pass the interval, not just reach it. For 1.99 s that is 119.4 frames,
        // so the group comes on frame 120; for 1.95 s, exactly 117 frames, it comes on frame 118.
        // The small addition keeps rounding from turning 117 into 116.
        EXPECT_EQ(frames, static_cast<int>(std::floor(interval / kFrame + 1e-4f)) + 1) << "group " << k;
        for (Wall* w : Blocks()) EXPECT_FLOAT_EQ(w->wallSpeed, Walls().wall_speed) << "group " << k;
    }
    // Ten steps of 0.1 on top of 3.0 make 4.0, and ten steps of 0.01 off 2.0 leave 1.9.
    EXPECT_NEAR(NewestGroup()[0]->wallSpeed, 4.0f, 1e-4f) << "the tenth group moves at 4.0";
    EXPECT_NEAR(Walls().timeToNextWall, 1.9f, 1e-4f);
}

TEST_F(WallManagerTest, GroupsGrowEveryTenUpToFiveBlocks) {
    FlyUntouchableBeforeFirstGroup();
    std::vector<int> sizes;
    // Forty-two groups go past the point where a sixth block would be due: ten groups each of 2, 3
    // and 4 blocks, then twelve of 5.
    while (sizes.size() < 42) {
        ASSERT_GT(UntilNextGroup(), 0);
        std::vector<Wall*> group = NewestGroup();
        sizes.push_back(static_cast<int>(group.size()));
        for (std::size_t i = 0; i < group.size(); ++i) {
            EXPECT_FLOAT_EQ(group[i]->delay, static_cast<float>(i));
            EXPECT_EQ(group[i]->numberOfWallsInGroup, static_cast<int>(group.size()));
        }
    }
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        const int expected = g < 10 ? 2 : g < 20 ? 3 : g < 30 ? 4 : 5;
        EXPECT_EQ(sizes[g], expected) << "group " << g + 1;
    }
    // The level goes on counting tens of groups after the size has stopped growing: size 5 is
    // reached at level 3 already.
    EXPECT_EQ(Walls().level, 4);
    EXPECT_TRUE(world.Logged("App: WallManager: Level: 4"));
    EXPECT_TRUE(world.Logged("App: WallManager: Gem level: 4"));
    EXPECT_TRUE(world.Logged("App: WallManager: Spawn gem"));
}

TEST_F(WallManagerTest, BlocksStandOneUnitApartFromTheTableHeightTheLowestInFront) {
    FlyUntouchableBeforeFirstGroup();
    ASSERT_GT(UntilNextGroup(), 0);
    const std::vector<Wall*> group = NewestGroup();
    ASSERT_EQ(group.size(), 2u);
    const engine::Rect view = world.Scene().MainCamera().ViewRect();
    for (std::size_t i = 0; i < group.size(); ++i) {
        const engine::Vector3 p = group[i]->Object().Position();
        EXPECT_NEAR(p.x, view.xMax(), 1e-4f);
        // The lowest block takes the height from the table and the next one stands a unit higher,
        // while z falls by one, from 2 to 1.
        EXPECT_NEAR(p.y, static_cast<float>(WallTable()[0]) + static_cast<float>(i), 1e-5f);
        EXPECT_FLOAT_EQ(p.z, 2.0f - static_cast<float>(i));
        EXPECT_EQ(group[i]->Object().Tag(), "Wall");
        EXPECT_EQ(group[i]->power, PowerTable()[0]);
    }
    EXPECT_EQ(group[0]->direction, 1) << "the first group of a flight turns one way";
    ASSERT_GT(UntilNextGroup(), 0);
    EXPECT_EQ(NewestGroup()[0]->direction, -1) << "the next the other";
}

TEST_F(WallManagerTest, OnlyTheLowestBlockKeepsTheScoreArea) {
    FlyUntouchableBeforeFirstGroup();
    // This value is the number of blocks in the next group, so five blocks come at once without
    // waiting for thirty groups.
    Walls().wall_scale_y = 5.0f;
    ASSERT_GT(UntilNextGroup(), 0);
    // Blocks are copied from a template that has a score area. The frame gives the upper ones time
    // to drop their copies.
    world.Frame();
    const std::vector<Wall*> group = NewestGroup();
    ASSERT_EQ(group.size(), 5u);
    for (Wall* w : group) EXPECT_EQ(HasTrigger(*w), w->delay == 0.0f) << "block " << w->delay;
    EXPECT_TRUE(HasTrigger(*Walls().wall->GetComponent<Wall>())) << "the template keeps its own";
}

TEST_F(WallManagerTest, PassingGroupsScoresOncePerGroupWithoutACrash) {
    // Groups well above the craft: the craft flies under them, through their score areas.
    Fly();
    Craft().gravity = 0.0f;
    Body().gravityScale = 0.0f;
    Body().velocity = {0.0f, 0.0f};
    // The blocks stand at 1.5 and 2.5, above the craft's path, while the score area still reaches
    // down to it.
    Walls().wallTable = {1.5};
    Walls().powerTable = {0};
    world.Seconds(10.0);
    int scoreAreas = 0;
    for (Wall* w : Blocks()) scoreAreas += HasTrigger(*w);
    // Ten seconds bring fewer than ten groups, so all of them still have two blocks and half the
    // blocks is the number of groups.
    EXPECT_EQ(scoreAreas, static_cast<int>(Blocks().size()) / 2);
    // No more groups; the ones on screen pass the craft.
    Walls().timeToNextWall = 1e9f;
    world.Seconds(6.0);
    EXPECT_TRUE(Craft().isAlive);
    const int groups = static_cast<int>(Walls().numberOfWalls);
    // Makes sure that several groups went by, since a score of 0 for 0 groups would also match.
    ASSERT_GE(groups, 4);
    EXPECT_FLOAT_EQ(ScoreCounter::instance->scoreCount, static_cast<float>(groups));
}

// The score area stays a line across the view however its block spins, turns or pulses, so each
// such group scores exactly once too.
class MovingScoreAreaTest : public WallManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(MovingScoreAreaTest, EachGroupScoresOnce) {
    Fly();
    Craft().gravity = 0.0f;
    Body().gravityScale = 0.0f;
    Body().velocity = {0.0f, 0.0f};
    Walls().wallTable = {1.5, 3.0};
    // A table of one row wraps on each read, so all groups get the power under test. The two
    // heights above take turns in the same way.
    Walls().powerTable = {static_cast<double>(GetParam())};
    world.Seconds(10.0);
    // Stops the generator first, so that the last groups have time to pass the craft and the count
    // of groups no longer changes.
    Walls().timeToNextWall = 1e9f;
    world.Seconds(6.0);
    EXPECT_TRUE(Craft().isAlive);
    const int groups = static_cast<int>(Walls().numberOfWalls);
    ASSERT_GE(groups, 4);
    EXPECT_FLOAT_EQ(ScoreCounter::instance->scoreCount, static_cast<float>(groups));
}

INSTANTIATE_TEST_SUITE_P(Powers, MovingScoreAreaTest,
                         ::testing::Values(Wall::POWER_SPIN, Wall::POWER_TURN, Wall::POWER_PULSE));

TEST_F(WallManagerTest, ContinueKeepsTablePositionsAndGemLevelFullResetDoesNot) {
    FlyUntouchableBeforeFirstGroup();
    // Twelve groups go just past the first step up, so level and gem level are both 1 and a later
    // 0 shows a real reset.
    for (int i = 0; i < 12; ++i) ASSERT_GT(UntilNextGroup(), 0);
    ASSERT_EQ(Walls().wallIndex, 12);
    ASSERT_EQ(Walls().gemLevel, 1);
    ASSERT_EQ(Walls().level, 1);

    // Passing false keeps the table rows and the gem level. The slow-down call that follows puts
    // the timer at 2.0, so the next group does not have to be waited for.
    Walls().ResetWalls(false);
    Walls().SlowDownWallsAfterContinue();
    EXPECT_FLOAT_EQ(Walls().timeFromLastWallCreation, 2.0f) << "ready for the first flying frame";
    world.Frame();
    // The craft still flies here, so the frame after the reset brings the next group at once.
    EXPECT_EQ(Blocks().size(), 2u);
    EXPECT_EQ(Walls().wallIndex, 13);
    EXPECT_EQ(Walls().powerIndex, 13);
    EXPECT_EQ(Walls().gemLevel, 1);
    EXPECT_EQ(Walls().level, 0);
    // These are the values after one new group, not after the reset itself: 3.0 has become 3.1,
    // 2.0 has become 1.99 and the group count has gone from 0 to 1.
    EXPECT_FLOAT_EQ(Walls().wall_speed, 3.1f);
    EXPECT_FLOAT_EQ(Walls().timeToNextWall, 1.99f);
    EXPECT_FLOAT_EQ(Walls().wall_scale_y, 2.0f);
    EXPECT_FLOAT_EQ(Walls().numberOfWalls, 1.0f);
    std::vector<Wall*> group = NewestGroup();
    ASSERT_EQ(group.size(), 2u);
    // Row 12 is the thirteenth row: the flight goes on with the first height it had not used yet.
    EXPECT_NEAR(group[0]->Object().Position().y, static_cast<float>(WallTable()[12]), 1e-5f);
    EXPECT_EQ(group[0]->power, PowerTable()[12]);
    EXPECT_FLOAT_EQ(group[0]->wallSpeed, 3.1f);

    // With true the tables and the gem level start again from 0.
    Walls().ResetWalls(true);
    EXPECT_EQ(Walls().wallIndex, 0);
    EXPECT_EQ(Walls().powerIndex, 0);
    EXPECT_EQ(Walls().gemLevel, 0);
}

TEST_F(WallManagerTest, SlowDownSlowsEverythingOnScreenAndKeepsTheTables) {
    FlyUntouchableBeforeFirstGroup();
    // Eleven groups bring the speed to 4.1 and the group size to 3, so the values 3.0 and 2 below
    // can only come from the slow-down.
    for (int i = 0; i < 11; ++i) ASSERT_GT(UntilNextGroup(), 0);
    const std::size_t onScreen = Blocks().size();
    ASSERT_GT(onScreen, 0u);
    Walls().SlowDownWalls();
    EXPECT_EQ(Blocks().size(), onScreen) << "the slow-down keeps the walls";
    for (Wall* w : Blocks()) EXPECT_FLOAT_EQ(w->wallSpeed, 3.0f);
    EXPECT_EQ(Walls().wallIndex, 11);
    EXPECT_FLOAT_EQ(Walls().wall_scale_y, 2.0f);
}

TEST_F(WallManagerTest, TableReadersWrapEachAtItsOwnLength) {
    struct Case {
        int wallIndex, powerIndex;
        std::size_t wallRow, powerRow;
    };
    // The cases take the first and last rows, then one past the end. Index 300 still is a valid
    // height but already wraps for the powers. An index outside the table goes to row 0 and is not
    // reduced by division: 1000 gives power row 0, not row 100.
    const Case cases[] = {{0, 0, 0, 0}, {499, 299, 499, 299}, {500, 300, 0, 0}, {300, 300, 300, 0},
                          {-3, 1000, 0, 0}};
    world.Frame();
    for (const Case& c : cases) {
        Walls().wallIndex = c.wallIndex;
        Walls().powerIndex = c.powerIndex;
        EXPECT_FLOAT_EQ(Walls().GetNexyWallYPosition(), static_cast<float>(WallTable()[c.wallRow])) << c.wallIndex;
        EXPECT_EQ(Walls().GetNextWallPower(), PowerTable()[c.powerRow]) << c.powerIndex;
        // The index is left one past the row just read. After the last height it stands at 500 and
        // goes back to 0 on the next read, not at once.
        EXPECT_EQ(Walls().wallIndex, static_cast<int>(c.wallRow) + 1);
        EXPECT_EQ(Walls().powerIndex, static_cast<int>(c.powerRow) + 1);
    }
    // Row 500 of positions is row 0 again while the powers, 300 long, are already at row 200.
    Walls().wallIndex = 0;
    Walls().powerIndex = 0;
    for (int i = 0; i < 500; ++i) {
        Walls().GetNexyWallYPosition();
        Walls().GetNextWallPower();
    }
    EXPECT_FLOAT_EQ(Walls().GetNexyWallYPosition(), static_cast<float>(WallTable()[0]));
    EXPECT_EQ(Walls().GetNextWallPower(), PowerTable()[200]);

    Walls().wallTable.clear();
    Walls().powerTable.clear();
    EXPECT_FLOAT_EQ(Walls().GetNexyWallYPosition(), 0.0f) << "empty tables never crash";
    EXPECT_EQ(Walls().GetNextWallPower(), 0);
}

TEST_F(WallManagerTest, StillBlocksOnlyScrollLeft) {
    FlyWithTables({0.0}, {0});
    ASSERT_GT(UntilNextGroup(), 0);
    Wall& block = *NewestGroup()[0];
    const engine::Vector3 before = block.Object().Position();
    world.Frames(2);
    const float travelled = before.x - block.Object().Position().x;
    // For the first group, at 3.1 units per second, two frames come to about 0.103.
    EXPECT_NEAR(travelled, 2.0f * block.wallSpeed * kFrame, 1e-3f);
    EXPECT_FLOAT_EQ(block.Object().Position().y, before.y);
    EXPECT_FLOAT_EQ(block.Object().Rotation(), 0.0f);
}

TEST_F(WallManagerTest, PatrollingBlocksShareOneDirectionAndTurnAtTheLimits) {
    // The blocks start at -4 and -3, so only the lower one is beyond the limit of -3.
    FlyWithTables({-4.0}, {1});
    ASSERT_EQ(Walls().direction, -1);
    ASSERT_GT(UntilNextGroup(), 0);
    const std::vector<Wall*> group = NewestGroup();
    const float lowY = group[0]->Object().Position().y;
    const float highY = group[1]->Object().Position().y;
    world.Frame();
    EXPECT_EQ(Walls().direction, 1) << "the low block below -3 turned everyone upwards";
    // Both blocks climb at one unit per second from the very frame of the turn, because the
    // direction is kept in the manager and not in the block.
    EXPECT_NEAR(group[0]->Object().Position().y - lowY, kFrame, 1e-4f);
    EXPECT_NEAR(group[1]->Object().Position().y - highY, kFrame, 1e-4f);

    // The next blocks stand at 3.5 and 4.5, above the upper limit, while the shared direction is
    // still upwards.
    Walls().wallTable = {3.5};
    Walls().wall_scale_y = 2.0f;
    ASSERT_GT(UntilNextGroup(), 0);
    world.Frames(2);
    EXPECT_EQ(Walls().direction, -1) << "a block above 3 while going up turned them down";
}

TEST_F(WallManagerTest, BlinkingHidesAndShowsWithoutLosingTheBlock) {
    FlyWithTables({0.0}, {2});
    ASSERT_GT(UntilNextGroup(), 0);
    const std::vector<Wall*> group = NewestGroup();
    ASSERT_EQ(group.size(), 2u);
    Wall& low = *group[0];
    Wall& high = *group[1];
    world.Frame();
    // 1000 ms for the lowest block, 1560 ms for the next.
    world.Seconds(1.0);
    // The block is hidden by switching off its renderer and collider. The object itself stays in
    // the scene, so its timer can bring it back.
    EXPECT_TRUE(low.intentionallyHidden);
    EXPECT_FALSE(low.objRenderer->Enabled());
    EXPECT_FALSE(low.objCollider->Enabled());
    EXPECT_FALSE(high.intentionallyHidden);
    // The total is now a little over 1.56 seconds, which is the upper block's own period.
    world.Seconds(0.56);
    EXPECT_TRUE(high.intentionallyHidden);
    EXPECT_TRUE(world.Scene().IsLive(&low.Object())) << "hiding is not leaving the view";
    // At a little over 2 seconds the lowest block has finished its second period and shows itself
    // again.
    world.Seconds(0.5);
    EXPECT_FALSE(low.intentionallyHidden);
    EXPECT_TRUE(low.objRenderer->Enabled());
    EXPECT_TRUE(low.objCollider->Enabled());
}

TEST_F(WallManagerTest, SpinningBlocksTurnAboutThemselves) {
    FlyWithTables({0.0}, {3});
    ASSERT_GT(UntilNextGroup(), 0);
    Wall& block = *NewestGroup()[0];
    const float y = block.Object().Position().y;
    world.Frames(30);
    // Half a second at 30 degrees per second makes 15 degrees.
    EXPECT_NEAR(block.Object().Rotation(), 30.0f * 30.0f * kFrame, 1e-2f);
    EXPECT_FLOAT_EQ(block.Object().Position().y, y);
}

TEST_F(WallManagerTest, TurningGroupsTurnAboutOneCentreInAlternatingDirections) {
    FlyWithTables({0.0}, {4});
    // Three blocks at heights 0, 1 and 2 give a centre at 1, where the middle block stands.
    Walls().wall_scale_y = 3.0f;
    ASSERT_GT(UntilNextGroup(), 0);
    std::vector<Wall*> group = NewestGroup();
    ASSERT_EQ(group.size(), 3u);
    for (Wall* w : group) EXPECT_NEAR(w->TurnCentre().y, 1.0f, 1e-5f) << "odd group: the middle block";
    const float x = group[1]->Object().Position().x;
    world.Frame();
    // One frame of turning: the middle block stays, the others swing about it by the same angle.
    const float angle = 30.0f * kFrame * static_cast<float>(group[0]->direction);
    for (Wall* w : group) EXPECT_NEAR(w->Object().Rotation(), angle, 1e-4f);
    // The middle block sits on the centre, so turning does not move it and its sideways motion is
    // the plain scrolling checked below.
    const engine::Vector3 middle = group[1]->Object().Position();
    EXPECT_NEAR(middle.y, 1.0f, 1e-5f);
    for (Wall* w : {group[0], group[2]}) {
        const engine::Vector3 p = w->Object().Position();
        // Turning keeps the distance to the centre: the outer blocks started one unit away and
        // must still be one unit away.
        EXPECT_NEAR(std::hypot(p.x - middle.x, p.y - middle.y), 1.0f, 1e-4f);
    }
    EXPECT_NEAR(x - middle.x, group[1]->wallSpeed * kFrame, 1e-4f);

    // An even group: both blocks turn about the point between them.
    Walls().wall_scale_y = 2.0f;
    ASSERT_GT(UntilNextGroup(), 0);
    std::vector<Wall*> pair = NewestGroup();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_NE(pair[0]->direction, group[0]->direction) << "successive groups turn opposite ways";
    // The two blocks stand at 0 and 1, so the centre lies between them at 0.5.
    EXPECT_NEAR(pair[0]->TurnCentre().y, 0.5f, 1e-5f);
    EXPECT_NEAR(pair[1]->TurnCentre().y, 0.5f, 1e-5f);
}

TEST_F(WallManagerTest, PulsingBlocksScaleWithTheRunningTime) {
    FlyWithTables({0.0}, {5});
    ASSERT_GT(UntilNextGroup(), 0);
    Wall& block = *NewestGroup()[0];
    world.Frames(3);
    // Read after the last frame, so it is the same time the block used for its scale in that
    // frame.
    const float t = static_cast<float>(world.Scene().Clock().time);
    // The scale is worked out from the original size each time and not from the previous frame, so
    // it swings between 1 minus and 1 plus the pulse amount without drifting.
    const float k = block.pulseAmount * std::sin(t * block.pulseSpeed) + 1.0f;
    EXPECT_NEAR(block.Object().LocalScale().x, block.originalScale.x * k, 1e-4f);
    EXPECT_NEAR(block.Object().LocalScale().y, block.originalScale.y * k, 1e-4f);
}

TEST_F(WallManagerTest, NothingMovesOrSpawnsWhilePaused) {
    FlyUntouchableBeforeFirstGroup();
    ASSERT_GT(UntilNextGroup(), 0);
    Wall& block = *NewestGroup()[0];
    world.Frame();
    Walls().startPause();
    const engine::Vector3 p = block.Object().Position();
    const float elapsed = Walls().timeFromLastWallCreation;
    // Five seconds are more than two intervals, so a timer that kept running would have brought
    // new groups.
    world.Seconds(5.0);
    EXPECT_EQ(block.Object().Position(), p);
    EXPECT_FLOAT_EQ(Walls().timeFromLastWallCreation, elapsed);
    EXPECT_FLOAT_EQ(Walls().numberOfWalls, 1.0f);
    // Even a direct call is refused during a pause; the rule does not depend on the timer alone.
    Walls().CreateWall();
    EXPECT_EQ(Blocks().size(), 2u) << "no group is created while paused";
    Walls().endPause();
    world.Frame();
    EXPECT_LT(block.Object().Position().x, p.x);
}

TEST_F(WallManagerTest, ContactsBetweenBlocksSpeedThePushedOneAndOthersRemoveIt) {
    FlyWithTables({2.0}, {0});
    ASSERT_GT(UntilNextGroup(), 0);
    Wall& block = *NewestGroup()[0];
    world.Frame();
    const float speed = block.wallSpeed;

    // The copy is placed exactly on the block, so the two overlap in the next frame whatever their
    // shapes are.
    engine::GameObject& pusherObject = world.Scene().Instantiate(*Walls().wall, block.Object().Position(), 0.0f);
    pusherObject.SetActive(true);
    Wall& pusher = *pusherObject.GetComponent<Wall>();
    pusher.wallSpeed = 4.0f;
    world.Frame();
    // The pushed block gains half the other's speed: 3.1 plus half of 4.0 makes 5.1.
    EXPECT_FLOAT_EQ(block.wallSpeed, speed + 4.0f * 0.5f) << "a pushed block speeds up";
    EXPECT_TRUE(world.Scene().IsLive(&block.Object()));
    EXPECT_TRUE(world.Scene().IsLive(&pusherObject)) << "neither block is removed";
    // Taken away so that the extra block cannot push the groups used in the cases below.
    world.Scene().Destroy(pusherObject);
    world.Frame();

    struct Case {
        std::string tag;
        bool removed;
    };
    // An object tagged as a power leaves the block in place; breaking a group is the bullet's own
    // work. The other two tags remove the block they touch.
    for (const Case& c : {Case{"Power", false}, Case{"GameController", true}, Case{"Gem", true}}) {
        ASSERT_GT(UntilNextGroup(), 0);
        engine::GameObject* target = &NewestGroup()[0]->Object();
        world.Frame();
        engine::GameObject& other = world.Scene().CreateObject("Other");
        other.SetTag(c.tag);
        other.SetPosition(target->Position());
        other.AddComponent<engine::BoxCollider>().size = {0.3f, 0.3f};
        world.Frame();
        // Only the address is compared: the block may be gone.
        EXPECT_EQ(!world.Scene().IsLive(target), c.removed) << c.tag;
        world.Scene().Destroy(other);
        world.Frame();
    }
    // None of these contacts may shake the device. That is kept for the craft's own crash.
    EXPECT_EQ(world.Scene().DeviceInfo().vibrations, 0);
}

TEST_F(WallManagerTest, TheCraftHittingABlockRemovesItShakesTheDeviceAndEndsTheFlight) {
    Fly();
    Craft().gravity = 0.0f;
    Body().gravityScale = 0.0f;
    Body().velocity = {0.0f, 0.0f};
    // Only the lowest block reaches the craft's height.
    Walls().wallTable = {0.3};
    Walls().powerTable = {0};
    ASSERT_GT(UntilNextGroup(), 0);
    std::vector<Wall*> group = NewestGroup();
    // The blocks get names because one of them is destroyed: looking a name up stays valid where a
    // pointer would not.
    group[0]->Object().SetName("Hit");
    group[1]->Object().SetName("Missed");
    for (int i = 0; i < 600 && Craft().isAlive; ++i) world.Frame();
    EXPECT_FALSE(Craft().isAlive);
    // The flight ends in the frame of the hit. One more frame lets the removal of the block take
    // effect before the names are looked up.
    world.Frame();
    EXPECT_EQ(world.Object("Hit"), nullptr);
    EXPECT_NE(world.Object("Missed"), nullptr);
    EXPECT_EQ(world.Scene().DeviceInfo().vibrations, 1);
    EXPECT_EQ(ScoreCounter::instance->scoreCount, 0.0f) << "a crash is no pass";
}

TEST_F(WallManagerTest, BlocksLeavingTheViewAreRemovedSoALongFlightStaysBounded) {
    FlyUntouchableBeforeFirstGroup();
    std::size_t most = 0;
    // The 150 groups hold 690 blocks in all: 20, 30 and 40 in the first thirty groups and 600
    // after that. A count that stays below 200 therefore proves that old blocks are removed.
    for (int g = 0; g < 150; ++g) {
        ASSERT_GT(UntilNextGroup(), 0) << g << Craft().isAlive << Craft().isStarted << Walls().isGamePaused;
        most = std::max(most, Blocks().size());
    }
    const engine::Rect view = world.Scene().MainCamera().ViewRect();
    for (Wall* w : Blocks()) EXPECT_GT(w->Object().Position().x, view.x - 7.0f);
    // At most the groups that fit between the spawn column and a little past the left edge.
    EXPECT_LT(most, 200u);
    EXPECT_LT(FlightObjectCount(), 600u);
}

TEST_F(WallManagerTest, AHiddenBlockLeavingTheViewIsKeptUntilItIsGoneForGood) {
    FlyWithTables({0.0}, {2});
    ASSERT_GT(UntilNextGroup(), 0);
    Wall& block = *NewestGroup()[0];
    block.Object().SetName("Tracked");
    world.Frame();
    // The timer would need about a billion seconds to bring the block back, so it stays hidden for
    // the rest of the test.
    block.timer = -1e9f;  // hidden for good from now on
    block.intentionallyHidden = true;
    block.objRenderer->SetEnabled(false);
    block.objCollider->SetEnabled(false);
    // Looks the block up anew each time, because the reference above dangles once the block has
    // been destroyed.
    const auto tracked = [this] { return world.Scene().FindIncludingInactive("Tracked"); };
    const engine::Rect view = world.Scene().MainCamera().ViewRect();
    while (tracked() != nullptr && tracked()->Position().x > view.x - 1.0f) world.Frame();
    ASSERT_NE(tracked(), nullptr) << "out of the view but hidden: kept";
    // At 3.1 units per second or more, four seconds carry the block over 12 units further, past
    // the limit where even hidden blocks are removed.
    world.Seconds(4.0);
    EXPECT_EQ(tracked(), nullptr) << "far past the left edge it goes";
}

TEST_F(WallManagerTest, PicturesRunThroughTheSkinAndRestartAfterAReset) {
    FlyUntouchableBeforeFirstGroup();
    const std::vector<std::string>& pictures = Walls().wall->GetComponent<Wall>()->SpriteList();
    ASSERT_EQ(pictures.size(), 3u);
    std::vector<std::string> seen;
    for (int g = 0; g < 3; ++g) {
        ASSERT_GT(UntilNextGroup(), 0);
        for (Wall* w : NewestGroup()) {
            seen.push_back(w->Object().GetComponent<engine::SpriteRenderer>()->sprite);
            EXPECT_EQ(w->Object().GetComponent<engine::SpriteRenderer>()->size, w->spriteBounds);
        }
    }
    // Three groups of two blocks use six pictures from a list of three. The place in the list
    // carries over between groups, so the second group starts with picture 2 and not with picture
    // 0.
    const std::vector<std::string> expected = {pictures[0], pictures[1], pictures[2], pictures[0],
                                               pictures[1], pictures[2]};
    EXPECT_EQ(seen, expected);
    Walls().ResetWalls(false);
    ASSERT_GT(UntilNextGroup(), 0);
    EXPECT_EQ(NewestGroup()[0]->Object().GetComponent<engine::SpriteRenderer>()->sprite, pictures[0]);
    // An index far outside the list, to show that it is checked before it is used to pick a
    // picture.
    Walls().lastSpriteIndex = 99;
    Walls().CreateWall();
    EXPECT_EQ(NewestGroup()[0]->Object().GetComponent<engine::SpriteRenderer>()->sprite, pictures[0])
        << "an index past the list falls back to picture 0";
}

TEST_F(WallManagerTest, SkinChoiceFollowsTheCatalogueAndIgnoresUnknownIndices) {
    world.Frame();
    const auto& skins = Configuration::shopList().at(Configuration::SHOP_CATEGORY_BLOCKS).elements;
    // The skins stand in the order of the catalogue, so a catalogue index can be passed to setWall
    // directly.
    ASSERT_EQ(Walls().wallsList.size(), skins.size());
    for (std::size_t i = 0; i < skins.size(); ++i) {
        engine::GameObject* skin = Walls().wallsList[i];
        EXPECT_EQ(skin->Name(), skins[i].id);
        EXPECT_EQ(skin->Tag(), "Wall");
        EXPECT_FALSE(skin->ActiveSelf());
        EXPECT_NE(skin->GetComponent<engine::PolygonCollider>(), nullptr);
        // Code that asks a block for its collider gets the first one. If the score area came
        // first, switching the collider off would leave the outline solid.
        EXPECT_EQ(dynamic_cast<engine::PolygonCollider*>(skin->GetComponent<engine::Collider>()),
                  skin->GetComponent<engine::PolygonCollider>())
            << "the solid outline is the first collider";
        EXPECT_NE(skin->GetComponent<engine::RectLayout>(), nullptr);
        ASSERT_NE(skin->GetComponent<Wall>(), nullptr);
        EXPECT_FALSE(skin->GetComponent<Wall>()->SpriteList().empty());
    }
    Walls().setWall(3);
    EXPECT_EQ(Walls().wall->Name(), skins[3].id);
    // A bad index keeps the skin chosen last, here skin 3; it does not go back to skin 0.
    for (int bad : {-1, 15, 1000}) {
        Walls().setWall(bad);
        EXPECT_EQ(Walls().wall->Name(), skins[3].id) << bad;
    }
}

TEST_F(WallManagerTest, FirstFrameChoosesTheSkinInUse) {
    TestWorld::Setup setup;
    TestWorld chosen(setup);
    // Set after the world is built but before its first frame, because that frame reads the number
    // and picks the skin.
    CloudVariables::instance->wallNumber = 5;
    chosen.Frame();
    const auto& skins = Configuration::shopList().at(Configuration::SHOP_CATEGORY_BLOCKS).elements;
    EXPECT_EQ(WallManager::instance->wall->Name(), skins[5].id);
    EXPECT_TRUE(chosen.Logged("App: WallManager: Start!"));
    EXPECT_EQ(WallManager::instance->direction, -1);
    EXPECT_EQ(WallManager::instance->directionAngle, -1);
}

TEST_F(WallManagerTest, AnOwedGemWaitsForRoomAndLoadedCoins) {
    FlyUntouchableBeforeFirstGroup();
    Walls().powerTable = {0};
    // Marks a gem as owed. The mark has to stay set through the groups that cannot take the gem,
    // so that a later group still places it.
    Walls().spawnGem = true;

    struct Case {
        double groupHeight;
        bool coinsLoaded;
        bool placed;
    };
    // Two blocks from y: the gem would sit at y + 1 + 1 + 0.5.
    const Case cases[] = {{2.0, true, false}, {0.0, false, false}, {-6.0, true, false}, {0.5, true, true}};
    for (const Case& c : cases) {
        Walls().wallTable = {c.groupHeight};
        ScoreCounter::instance->isCoinsLoaded = c.coinsLoaded;
        ASSERT_GT(UntilNextGroup(), 0);
        const auto gems = world.Scene().FindObjectsOfType<Gem>();
        EXPECT_EQ(gems.size(), c.placed ? 1u : 0u) << c.groupHeight;
        EXPECT_EQ(Walls().spawnGem, !c.placed) << c.groupHeight;
        if (c.placed) {
            const engine::Vector3 p = gems[0]->Object().Position();
            EXPECT_NEAR(p.y, 3.0f, 1e-5f);
            EXPECT_NEAR(p.x, NewestGroup()[0]->Object().Position().x, 1e-5f);
            EXPECT_FLOAT_EQ(gems[0]->gemSpeed, Walls().wall_speed);
        }
    }
    // One more group raises the wall speed again. The gem already on screen must take the new
    // speed, or it would drift away from its group.
    ASSERT_GT(UntilNextGroup(), 0);
    const auto gems = world.Scene().FindObjectsOfType<Gem>();
    ASSERT_EQ(gems.size(), 1u);
    EXPECT_FLOAT_EQ(gems[0]->gemSpeed, Walls().wall_speed) << "speed-ups reach the gems";
    Walls().ResetWalls(true);
    // The frame lets the removal of the gems take effect. The template they are copied from is no
    // gem in play and must outlive the reset.
    world.Frame();
    EXPECT_TRUE(world.Scene().FindObjectsOfType<Gem>().empty());
    EXPECT_NE(Walls().gem, nullptr);
    EXPECT_TRUE(world.Scene().IsLive(Walls().gem)) << "the template survives a reset";
}

TEST_F(WallManagerTest, AGemTemplateWithoutItsGemIsNotCopied) {
    FlyWithTables({0.5}, {0});
    // Height 0.5 and loaded coins would allow a gem, as in the test before, so the missing
    // component is the one reason left for not placing it.
    if (engine::Component* real = Walls().gem->FindComponentByTypeName("Gem")) world.Scene().Destroy(*real);
    Walls().spawnGem = true;
    ScoreCounter::instance->isCoinsLoaded = true;
    ASSERT_GT(UntilNextGroup(), 0);
    EXPECT_TRUE(world.Scene().FindAllWithTag("Gem").empty());
    // The gem remains owed, so nothing is lost by the refused copy.
    EXPECT_TRUE(Walls().spawnGem);
}

TEST_F(WallManagerTest, InspectorShowsTheDataModelByItsNames) {
    world.Frame();
    // The craft is still at rest, so no group has raised the starting speed of 3.0.
    EXPECT_EQ(world.Read("WallManager.wall_speed"), engine::FieldValue(3.0f));
    EXPECT_EQ(world.Read("WallManager.wall_scale_y"), engine::FieldValue(2.0f));
    const engine::FieldValue table = world.Read("WallManager.wallTable");
    // Checked first because std::get throws if the value holds another type.
    ASSERT_TRUE(std::holds_alternative<engine::FieldArray>(table.value));
    EXPECT_EQ(std::get<engine::FieldArray>(table.value).size(), 500u);
    EXPECT_EQ(std::get<engine::FieldArray>(world.Read("WallManager.powerTable").value).size(), 300u);
}

}  // namespace
}  // namespace vortello::testing
