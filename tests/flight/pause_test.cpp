/*
 * Checks the two ways a flight is held and released: the pause button, and the tutorial pause at
 * the first point of a player's first flight. Both stop the walls and need two taps to end, but
 * the button pause resumes without a flap while the tutorial pause resumes with one. The paused
 * state is spread over Pause, WallManager, Background and the craft's body, so the tests check
 * that these change together.
 */
#include "flight/pause.h"

#include "engine/audio_source.h"
#include "flight_fixture.h"

namespace vortello::testing {
namespace {

using PauseTest = FlightTest;

// The press sets startPasue. The first tap clears it and sets the background's isGamePaused, and
// the second tap clears that flag and releases the walls, gravity and music.
TEST_F(PauseTest, PauseIsConfirmedByTheFirstTapAndEndedByTheSecond) {
    Fly();
    world.Frames(20);
    world.Press("Game/PauseButton");
    Pause& pause = *Pause::instance;
    EXPECT_TRUE(pause.pauseState);
    EXPECT_TRUE(pause.startPasue);
    EXPECT_TRUE(WallManager::instance->isGamePaused);
    EXPECT_FLOAT_EQ(Body().gravityScale, 0.0f);
    EXPECT_FLOAT_EQ(Body().velocity.y, 0.0f);
    EXPECT_TRUE(Active("Game/PauseOverlay"));
    EXPECT_FALSE(Active("Game/PauseButton"));
    EXPECT_FALSE(pause.backgroundAudio->IsPlaying());
    EXPECT_EQ(CountEvents("pause_start"), 1);
    const engine::Vector3 held = Craft().Object().Position();

    world.Tap();  // confirms only
    EXPECT_TRUE(Background::instance->isGamePaused);
    EXPECT_FALSE(pause.startPasue);
    EXPECT_TRUE(WallManager::instance->isGamePaused);
    world.Frames(30);
    // Compared without a tolerance: a paused craft must not drift at all in 30 frames.
    EXPECT_EQ(Craft().Object().Position(), held);

    world.Frames(20);
    world.Tap();  // resumes without a flap
    EXPECT_FALSE(Background::instance->isGamePaused);
    EXPECT_FALSE(pause.pauseState);
    EXPECT_FALSE(WallManager::instance->isGamePaused);
    EXPECT_FLOAT_EQ(Body().velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(Body().gravityScale, 0.6f);
    EXPECT_TRUE(Active("Game/PauseButton"));
    EXPECT_FALSE(Active("Game/PauseOverlay"));
    EXPECT_TRUE(pause.backgroundAudio->IsPlaying());
    // Waits 20 frames, about 0.33 s, so that the next tap falls outside the 0.2 s double-tap
    // window and gives 3 instead of 6.
    world.Frames(20);
    world.Tap();
    EXPECT_FLOAT_EQ(Body().velocity.y, 3.0f);
}

TEST_F(PauseTest, PauseRefusedWhileTheCraftIsNotFlying) {
    Progress().tutorial = 1;
    Play();
    world.Press("Game/PauseButton");
    // pauseState is true even though the pause was refused, so it does not tell whether the flight
    // is held; the walls' isGamePaused does.
    EXPECT_TRUE(Pause::instance->pauseState);
    EXPECT_FALSE(Pause::instance->startPasue);
    EXPECT_EQ(CountEvents("pause_start"), 0);
    EXPECT_FALSE(WallManager::instance->isGamePaused);
}

// The craft passes a score trigger, as it does a wall group.
void PassAGroup(TestWorld& world) {
    engine::GameObject& gate = world.Scene().CreateObject("Gate");
    gate.SetPosition(Player::instance->Object().Position());
    auto& box = gate.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    world.Frame();
    // The gate is removed after one frame, so that it counts as a single passed group.
    world.Scene().Destroy(gate);
    world.Frame();
}

TEST_F(PauseTest, FirstEverFlightPausesAtTheFirstPointThenFlapsOnTheSecondTap) {
    Play();
    // The tutorial pause depends on this being 0, so the test stops here if the record starts
    // otherwise.
    ASSERT_EQ(Progress().tutorial, 0);
    world.Tap();
    PassAGroup(world);
    Pause& pause = *Pause::instance;
    EXPECT_EQ(CountEvents("tutorial_finished"), 1);
    EXPECT_TRUE(pause.isTapPause);
    EXPECT_TRUE(Active("Game/DoubleTap"));
    EXPECT_FALSE(Active("Game/PauseButton"));
    EXPECT_TRUE(WallManager::instance->isGamePaused);
    EXPECT_TRUE(pause.backgroundAudio->IsPlaying()) << "the music keeps playing";
    EXPECT_EQ(CountEvents("pause_start"), 0);

    world.Frames(30);
    world.Tap();  // changes nothing visible
    EXPECT_TRUE(pause.isTapPause);
    EXPECT_TRUE(WallManager::instance->isGamePaused);
    EXPECT_FLOAT_EQ(Body().velocity.y, 0.0f);

    world.Frames(30);
    world.Tap();  // resumes and flaps
    EXPECT_FALSE(pause.isTapPause);
    EXPECT_FALSE(WallManager::instance->isGamePaused);
    EXPECT_FALSE(Active("Game/DoubleTap"));
    EXPECT_EQ(Progress().tutorial, 1);
    EXPECT_FLOAT_EQ(Body().velocity.y, 3.0f);

    // The second flight starts with tutorial at 1, so the same score trigger must neither pause
    // nor send the event again.
    Crash();
    world.Press("Game/FinalMenu/Buttons/RestartButton");
    world.Tap();
    PassAGroup(world);
    EXPECT_FALSE(pause.isTapPause) << "the next flight has no tutorial pause";
    EXPECT_EQ(CountEvents("tutorial_finished"), 1);
}

TEST_F(PauseTest, EveryFlightStartResumes) {
    Fly();
    world.Press("Game/PauseButton");
    Crash();  // paused flights can still be ended from outside, e.g. by the ghost power
    // Restarts directly, without the two taps, so the restart itself has to clear the pause.
    Game().RestartGame();
    EXPECT_FALSE(Pause::instance->pauseState);
    EXPECT_FALSE(WallManager::instance->isGamePaused);
    EXPECT_GE(CountEvents("pause_end"), 1);
}

}  // namespace
}  // namespace vortello::testing
