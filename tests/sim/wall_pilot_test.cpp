#include <gtest/gtest.h>

#include "autopilot.h"
#include "flight/player.h"
#include "flight/wall_manager.h"
#include "support/test_world.h"

namespace vortello::sim {
namespace {

// The pulse phase of every group follows the running time, so a flight started later meets
// other shapes: the pilot has to get through each of them.
class WallPilotTest : public ::testing::TestWithParam<int> {};

TEST_P(WallPilotTest, FliesThroughTheFirstHundredGroups) {
    testing::TestWorld world;
    world.Press("Menu/PlayButton");
    world.Frames(GetParam());
    world.Tap();
    WallPilot pilot;
    // 150 s: past the pulsing groups whose blocks push each other to many times their speed.
    for (int frame = 0; frame < 150 * 60 && Player::instance->isAlive; ++frame) {
        pilot.BeforeFrame(world.Runtime());
        world.Frame();
    }
    ASSERT_TRUE(Player::instance->isAlive) << "crashed at group " << WallManager::instance->numberOfWalls;
    EXPECT_GE(WallManager::instance->numberOfWalls, 100.0f);
}

INSTANTIATE_TEST_SUITE_P(StartDelays, WallPilotTest, ::testing::Values(0, 71, 160));

}  // namespace
}  // namespace vortello::sim
