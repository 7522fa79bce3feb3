/*
 * Builds a whole game in memory for a test, then drives it frame by frame and reads back its
 * state, logs and events. Construction runs in a fixed order: settings, adapters, the cloud's
 * script, then the runtime. Input is queued on the scene's pointer and followed by one frame.
 * Failed helpers record a non-fatal test failure and carry on, so the test body keeps running
 * after them.
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <cmath>

#include "accounts/user.h"

namespace vortello::testing {

// The adapters take ownership of the store, while `keep` holds a plain pointer to it for the test.
// That pointer is written while adapters_ is being initialised, so settings_ must stay declared
// before adapters_, or its nullptr initialiser would run later and wipe it.
std::unique_ptr<LocalSettings> TestWorld::MakeSettings(const Setup& setup, MemorySettings*& keep) {
    auto settings = std::make_unique<MemorySettings>(setup.settings);
    settings->SetPersistenceProblem(setup.persistenceProblem);
    keep = settings.get();
    return settings;
}

TestWorld::TestWorld() : TestWorld(Setup{}) {}

TestWorld::TestWorld(Setup setup)
    : adapters_({.seed = setup.seed,
                 .startTime = setup.startTime,
                 .echoLog = setup.echoLog,
                 .cloudSeed = VORTELLO_CLOUD_SEED,
                 .cloudFile = setup.cloudFile,
                 .player = setup.player},
                MakeSettings(setup, settings_)),
      runtime_(ScriptCloud(adapters_, setup)) {}

game::TestAdapters& TestWorld::ScriptCloud(game::TestAdapters& adapters, const Setup& setup) {
    adapters.CloudSignIn().FailSignIns(setup.cloudSignInFailure);
    adapters.CloudSignIn().SetDependencyStatus(setup.cloudDependencies);
    adapters.AppleSignIn().SetSupported(setup.appleSignIn);
    return adapters;
}

void TestWorld::Seconds(double seconds) {
    // Part frames round up: at 1/60 s, 0.01 s is 0.6 of a frame and runs 1. The 1e-9 keeps a
    // quotient such as 30.000000000000004 from costing an extra frame.
    Frames(static_cast<int>(std::ceil(seconds / game::GameRuntime::kFrameSeconds - 1e-9)));
}

bool TestWorld::FramesUntil(const std::function<bool()>& done, int limit) {
    // The condition is tested before each frame, so none runs if it already holds. It is called
    // again for the result and must bear repeated calls.
    for (int i = 0; i < limit && !done(); ++i) Frame();
    return done();
}

void TestWorld::UntilRecordLoaded() {
    const bool loaded = FramesUntil([] { return User::instance != nullptr && User::instance->isCloudDataLoaded; });
    if (!loaded) ADD_FAILURE() << "the player's record never loaded";
    Frames(10);  // the writes that follow a load have landed
}

int TestWorld::RecordSaves() const {
    int saves = 0;
    // Matches the log text exactly, so rewording that message makes the count 0.
    for (const std::string& line : Logs())
        saves += line.starts_with("App: Firebase: Load Temporary user: Data received: ") ? 1 : 0;
    return saves;
}

void TestWorld::Tap() {
    const auto point = Scene().FreeTapPoint();
    if (!point) {
        ADD_FAILURE() << "no free place on the screen for a tap";
        return;
    }
    Scene().Pointer().QueueTap(*point);
    Frame();
}

void TestWorld::Press(const std::string& path) {
    engine::GameObject* control = Scene().Find(path);
    if (control == nullptr) {
        ADD_FAILURE() << "no active control at " << path;
        return;
    }
    Scene().Pointer().QueuePress(*control);
    Frame();
}

bool TestWorld::IsActive(const std::string& path) {
    engine::GameObject* object = Object(path);
    return object != nullptr && object->ActiveInHierarchy();
}

engine::FieldValue TestWorld::Read(const std::string& target) {
    const game::StateInspector inspector(Scene());
    auto result = inspector.Read(target);
    if (!result.value) {
        ADD_FAILURE() << result.error;
        // An empty value lets the caller go on after the failure.
        return {};
    }
    return *result.value;
}

void TestWorld::Write(const std::string& componentField, const engine::FieldValue& value) {
    const game::StateInspector inspector(Scene());
    const std::string error = inspector.Write(componentField, value);
    if (!error.empty()) ADD_FAILURE() << error;
}

std::vector<RecordedEvent> TestWorld::GameEvents() const {
    std::vector<RecordedEvent> events = Events();
    // Events() returns a copy, so the recording keeps its "ad_" events.
    std::erase_if(events, [](const RecordedEvent& event) { return event.name.starts_with("ad_"); });
    return events;
}

std::vector<std::string> TestWorld::EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : Events()) names.push_back(e.name);
    return names;
}

}  // namespace vortello::testing
