/*
 * Checks when coroutines started on a component resume, and what ends them. The timer component
 * records frame numbers as its routines resume and counts its updates, so a test can start a
 * routine, step the scene and compare the two. Waits are measured in scene time, which is why the
 * time scale can hold them still while updates go on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene.h"

namespace vortello::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Timer : public ComponentOf<Timer> {
public:
    std::string_view TypeName() const override { return "Timer"; }
    Routine Tick(double seconds, int times) {
        for (int i = 0; i < times; ++i) {
            co_await WaitSeconds(seconds);
            // Noting the frame rather than the time gives whole numbers to compare, with no
            // rounding.
            ticks.push_back(World().Clock().frameCount);
        }
    }
    Routine AfterFrame() {
        co_await EndOfFrame();
        sawUpdateBeforeEnd = updates > 0;
        endFrame = World().Clock().frameCount;
    }
    void Update() override { ++updates; }
    std::vector<std::int64_t> ticks;
    int updates = 0;
    bool sawUpdateBeforeEnd = false;
    std::int64_t endFrame = -1;
};

TEST(RoutineTest, WaitOfPointTwoSecondsEndsAfterTwelveFrames) {
    Scene scene;
    auto& timer = scene.CreateObject("t").AddComponent<Timer>();
    // At 60 frames a second 0.2 s is 12 frames, and each wait starts where the last ended, hence
    // 12, 24, 36. Rounding that pushed a wait one frame further would show here.
    timer.StartRoutine(timer.Tick(0.2, 3));
    for (int i = 0; i < 40; ++i) scene.Step(kFrame);
    EXPECT_EQ(timer.ticks, (std::vector<std::int64_t>{12, 24, 36}));
    EXPECT_FALSE(timer.HasRunningRoutines());
}

TEST(RoutineTest, EndOfFrameResumesInTheSameFrameAfterUpdates) {
    Scene scene;
    auto& timer = scene.CreateObject("t").AddComponent<Timer>();
    scene.Step(kFrame);  // Start
    scene.Step(kFrame);
    // Zeroed after two frames, so a count above zero at the end of the third can come just from
    // that frame's own update.
    timer.updates = 0;
    timer.StartRoutine(timer.AfterFrame());
    scene.Step(kFrame);
    EXPECT_EQ(timer.endFrame, 3);
    EXPECT_TRUE(timer.sawUpdateBeforeEnd);
}

TEST(RoutineTest, RoutinesStopWithTheirObject) {
    Scene scene;
    GameObject& object = scene.CreateObject("t");
    auto& timer = object.AddComponent<Timer>();
    timer.StartRoutine(timer.Tick(0.1, 100));
    // A tick is due every 6 frames, so seven steps give one. The 30 steps after reactivation would
    // add more if the routine had survived.
    for (int i = 0; i < 7; ++i) scene.Step(kFrame);
    ASSERT_EQ(timer.ticks.size(), 1u);
    object.SetActive(false);
    object.SetActive(true);
    for (int i = 0; i < 30; ++i) scene.Step(kFrame);
    EXPECT_EQ(timer.ticks.size(), 1u) << "deactivation ended the routine";

    auto& other = scene.CreateObject("u").AddComponent<Timer>();
    other.StartRoutine(other.Tick(0.1, 100));
    scene.Destroy(other.Object());
    scene.Step(kFrame);  // removal with a live routine must be clean
    EXPECT_EQ(scene.FindObjectsOfType<Timer>().size(), 1u);
}

TEST(RoutineTest, TimeScaleZeroFreezesScaledWaitsAndPhysicsButNotUpdates) {
    Scene scene;
    auto& timer = scene.CreateObject("t").AddComponent<Timer>();
    timer.StartRoutine(timer.Tick(0.2, 1));
    // Set after the wait has begun but before any step, so the 60 frozen frames add nothing to it.
    // Once the scale is back at 1, the full 12 frames are still needed.
    scene.Clock().timeScale = 0.0;
    for (int i = 0; i < 60; ++i) scene.Step(kFrame);
    EXPECT_TRUE(timer.ticks.empty());
    EXPECT_EQ(timer.updates, 60);
    EXPECT_DOUBLE_EQ(scene.Clock().time, 0.0);
    EXPECT_DOUBLE_EQ(scene.Clock().fixedTime, 0.0);
    EXPECT_NEAR(scene.Clock().unscaledTime, 1.0, 1e-9);
    scene.Clock().timeScale = 1.0;
    for (int i = 0; i < 12; ++i) scene.Step(kFrame);
    EXPECT_EQ(timer.ticks.size(), 1u);
}

TEST(RoutineTest, RoutineMayStopAllRoutinesOfItsOwnComponent) {
    class SelfStopper : public ComponentOf<SelfStopper> {
    public:
        std::string_view TypeName() const override { return "SelfStopper"; }
        Routine Run() {
            co_await NextFrame();
            ++steps;
            // Called from inside the routine it stops, so the coroutine must outlive this call and
            // run on to its next wait. It is not resumed from there, which leaves the count at 1.
            StopAllRoutines();
            co_await NextFrame();
            ++steps;
        }
        int steps = 0;
    };
    Scene scene;
    auto& stopper = scene.CreateObject("s").AddComponent<SelfStopper>();
    stopper.StartRoutine(stopper.Run());
    for (int i = 0; i < 5; ++i) scene.Step(kFrame);
    EXPECT_EQ(stopper.steps, 1);
    EXPECT_FALSE(stopper.HasRunningRoutines());
}

}  // namespace
}  // namespace vortello::engine
