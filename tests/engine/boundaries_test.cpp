// What crosses frames and component boundaries: shared instances per world, checked handles, owned
// continuations, and failures caught where they happen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/continuation.h"
#include "engine/handle.h"
#include "engine/scene.h"
#include "engine/shared_instance.h"

namespace vortello::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Awake runs inside AddComponent on an active object, so Keeper::instance is set by the time that
// call returns.
class Keeper : public ComponentOf<Keeper>, public SharedInstance<Keeper> {
public:
    std::string_view TypeName() const override { return "Keeper"; }
    void Awake() override { ClaimInstance(this); }
    void OnDestroy() override { ReleaseInstance(this); }
    int value = 0;
};

class Thrower : public ComponentOf<Thrower> {
public:
    std::string_view TypeName() const override { return "Thrower"; }
    void Update() override {
        // Counted before the throw, so the number shows whether Update is called again after a
        // failure.
        ++updates;
        throw std::runtime_error("boom");
    }
    int updates = 0;
};

class Counter : public ComponentOf<Counter> {
public:
    std::string_view TypeName() const override { return "Counter"; }
    void Update() override { ++updates; }
    Routine FailLater() {
        // Puts the throw behind a suspension: it comes out when a later frame resumes the
        // coroutine, not at the call to FailLater.
        co_await NextFrame();
        throw std::logic_error("late");
    }
    int updates = 0;
    int value = 0;
};

// A scene whose failure lines are kept.
struct ReportingScene {
    ReportingScene() {
        // The sink captures this, so lines reach the vector of the very object that was built
        // here. Each view is copied into a string of its own, which keeps it readable after the
        // call.
        scene.SetFailureSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    Scene scene;
    std::vector<std::string> lines;
};

// Keeper::instance follows the current world. Building a Scene, stepping it and MakeCurrent each
// switch that world, which is why the same expression gives a, b or null below.
TEST(SharedInstanceTest, EachSceneSeesItsOwnInstance) {
    auto first = std::make_unique<Scene>();
    Keeper& a = first->CreateObject("k").AddComponent<Keeper>();
    Scene second;
    EXPECT_EQ(Keeper::instance, nullptr) << "a new world starts with no instances";
    Keeper& b = second.CreateObject("k").AddComponent<Keeper>();
    EXPECT_EQ(Keeper::instance, &b);

    first->Step(kFrame);
    EXPECT_EQ(Keeper::instance, &a);
    second.Step(kFrame);
    EXPECT_EQ(Keeper::instance, &b);

    // Made current first, so that instance points at a when its world goes. It must then read
    // null, neither the dead keeper nor the one of the other scene.
    first->MakeCurrent();
    first.reset();
    EXPECT_EQ(Keeper::instance, nullptr) << "a world that goes takes its instances with it";
    second.Step(kFrame);
    EXPECT_EQ(Keeper::instance, &b);
}

#ifndef NDEBUG
// The check is an assert, which NDEBUG removes, hence the guard around this test. The death test
// runs its statement in a child process, and the pattern is matched against what that process
// prints.
TEST(SharedInstanceDeathTest, ASecondLiveInstanceInOneWorldIsCaught) {
    Scene scene;
    scene.CreateObject("first").AddComponent<Keeper>();
    EXPECT_DEATH(scene.CreateObject("second").AddComponent<Keeper>(), "instance == nullptr");
}
#endif

TEST(SharedInstanceTest, WorldLocalTablesAreKeptPerWorld) {
    struct Prices {
        int coins = 100;
    };
    Scene first;
    WorldLocal<Prices>::Get().coins = 50;
    Scene second;
    // The second world gets a table with its default values, and the 50 written in the first is
    // found again once that world is current.
    EXPECT_EQ(WorldLocal<Prices>::Get().coins, 100);
    first.MakeCurrent();
    EXPECT_EQ(WorldLocal<Prices>::Get().coins, 50);
}

TEST(HandleTest, ReadsNullOnceTheTargetIsRemoved) {
    Scene scene;
    GameObject& object = scene.CreateObject("wall");
    Handle<GameObject> toObject(&object);
    Handle<Keeper> toComponent(&object.AddComponent<Keeper>());
    // Destroy only marks the object: the handle still reads true but is no longer live. The end of
    // the step clears it, and the handle to the component on that object with it.
    scene.Destroy(object);
    EXPECT_TRUE(toObject) << "removal waits for the end of the frame";
    EXPECT_FALSE(toObject.IsLive());
    scene.Step(kFrame);
    EXPECT_FALSE(toObject);
    EXPECT_EQ(toComponent.Get(), nullptr);
}

// The memory of dropped flags is reused: a handle that outlives its target must not read a newer
// object's flag.
TEST(HandleTest, AGoneTargetStaysGoneWhileNewObjectsComeAndGo) {
    Scene scene;
    GameObject& first = scene.CreateObject("wall");
    Handle<GameObject> toFirst(&first);
    scene.Destroy(first);
    scene.Step(kFrame);
    for (int round = 0; round < 3; ++round) {
        GameObject& next = scene.CreateObject("wall");
        Handle<GameObject> toNext(&next);
        // This unnamed handle ends with the statement while its gem stays in the scene, so a
        // handle also goes before its target does.
        Handle<GameObject>{&scene.CreateObject("gem")};
        scene.Step(kFrame);
        EXPECT_TRUE(toNext) << round;
        EXPECT_FALSE(toFirst) << round;
        scene.Destroy(next);
        scene.Step(kFrame);
        EXPECT_FALSE(toNext) << round;
    }
}

TEST(ContinuationTest, RunsForALiveOwnerAndIsDroppedForAGoneOne) {
    Scene scene;
    std::vector<std::function<void(int)>> pending;
    Counter& stays = scene.CreateObject("stays").AddComponent<Counter>();
    GameObject& leaving = scene.CreateObject("leaves");
    Counter& goes = leaving.AddComponent<Counter>();
    pending.emplace_back(ForOwner(stays, [&stays](int v) { stays.value = v; }));
    // The lambda holds a plain reference to a component that is gone after the step. ForOwner must
    // therefore drop the call before the lambda runs, and the test can't read goes afterwards
    // either; only the value of stays is compared.
    pending.emplace_back(ForOwner(goes, [&goes](int v) { goes.value = v; }));
    scene.Destroy(leaving);
    scene.Step(kFrame);

    for (auto& work : pending) work(7);
    EXPECT_EQ(stays.value, 7);
}

TEST(ContinuationTest, AFailureInsideIsReportedAsTheOwners) {
    ReportingScene world;
    Keeper& owner = world.scene.CreateObject("k").AddComponent<Keeper>();
    // The wrapper catches the exception, so the caller sees none, and the line names the owner's
    // type, Keeper.
    auto work = ForOwner(owner, [] { throw std::runtime_error("no record"); });
    EXPECT_NO_THROW(work());
    EXPECT_EQ(world.lines, std::vector<std::string>{"App: Keeper: continuation failed: no record"});
}

TEST(FailurePolicyTest, AThrowingUpdateIsLoggedAndTheFrameGoesOn) {
    ReportingScene world;
    Thrower& thrower = world.scene.CreateObject("t").AddComponent<Thrower>();
    Counter& counter = world.scene.CreateObject("c").AddComponent<Counter>();
    world.scene.Step(kFrame);
    world.scene.Step(kFrame);
    EXPECT_EQ(thrower.updates, 2);
    EXPECT_EQ(counter.updates, 2);
    // Two steps give two equal lines: a component that throws is neither switched off nor silenced
    // after its first failure.
    EXPECT_EQ(world.lines, (std::vector<std::string>(2, "App: Thrower: Update failed: boom")));
}

TEST(FailurePolicyTest, AThrowingRoutineIsLoggedAndEnds) {
    ReportingScene world;
    Counter& counter = world.scene.CreateObject("c").AddComponent<Counter>();
    counter.StartRoutine(counter.FailLater());
    // Three steps leave room for a second resume, yet one line is expected, since a failed routine
    // is over. The component itself goes on: its Update ran in all three.
    for (int i = 0; i < 3; ++i) world.scene.Step(kFrame);
    EXPECT_EQ(world.lines, std::vector<std::string>{"App: Counter: routine failed: late"});
    EXPECT_FALSE(counter.HasRunningRoutines());
    EXPECT_EQ(counter.updates, 3);
}

TEST(FailurePolicyTest, AThrowingFrameStartHookIsLogged) {
    ReportingScene world;
    world.scene.AddFrameStartHook([] { throw std::runtime_error("queue"); });
    Counter& counter = world.scene.CreateObject("c").AddComponent<Counter>();
    world.scene.Step(kFrame);
    // The hook fails before the updates of the same step, which must still run. No component is
    // involved, so the line names Scene.
    EXPECT_EQ(counter.updates, 1);
    EXPECT_EQ(world.lines, std::vector<std::string>{"App: Scene: frame-start work failed: queue"});
}

}  // namespace
}  // namespace vortello::engine
