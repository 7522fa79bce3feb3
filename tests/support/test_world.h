#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapters/memory_settings.h"
#include "game/game_runtime.h"
#include "game/test_adapters.h"
#include "game/state_inspector.h"
#include "platform/date_text.h"

namespace vortello::testing {

// The whole game in memory with test adapters and a settable device clock, stepped at 1/60 s.
class TestWorld {
public:
    struct Setup {
        std::uint64_t seed = 1;
        LocalTime startTime = MakeLocalTime(2026, 6, 1, 12, 0, 0);
        SettingValues settings = {};  // local settings present before the game starts
        std::optional<std::string> persistenceProblem = {};  // the store cannot keep progress
        bool echoLog = false;
        // How the cloud's start-up goes: a sign-in failure, or what the dependency check answers.
        // Anything but success keeps the backend uninitialised (for tests that set
        // FirebaseInterface.isInitialized by hand, and tests of the start-up itself).
        std::optional<Failure> cloudSignInFailure = {};
        DependencyStatus cloudDependencies = DependencyStatus::Available;
        // The games service's local user: by default nobody has an account, so nothing is stored
        // in the cloud; see SignedIn.
        LocalGamesProfile player = NoAccount();
        // The cloud's database file, for worlds that play on one database; empty: one of its own.
        std::filesystem::path cloudFile = {};
        // A device with Apple sign-in from the start.
        bool appleSignIn = false;
    };

    // A device where nobody has a games-service account: nothing is stored in the cloud.
    static LocalGamesProfile NoAccount() { return {.id = std::string()}; }
    // The games service's own player (the settings' stable id), who signs in as the game starts.
    static Setup SignedIn() { return {.player = {}}; }

    TestWorld();
    explicit TestWorld(Setup setup);

    void Frame() { runtime_.Frame(); }
    void Frames(int count) { runtime_.Frames(count); }
    void Seconds(double seconds);
    // Frames until `done` holds, at most `limit`; whether it came to hold.
    bool FramesUntil(const std::function<bool()>& done, int limit = 600);
    // Frames until the player is signed in and the record is loaded (made first for a new player).
    // Fails the test when that does not happen.
    void UntilRecordLoaded();
    // The saves of the player's record so far whose look-up found the record.
    int RecordSaves() const;
    // A tap outside every control, during the next frame, which is then run.
    void Tap();
    // A press on the active control at the path; the frame is then run. Fails the test when the
    // control is not there.
    void Press(const std::string& path);

    engine::Scene& Scene() { return runtime_.Scene(); }
    Services& Service() { return runtime_.Service(); }
    game::GameRuntime& Runtime() { return runtime_; }
    MemorySettings& Settings() { return *settings_; }
    engine::GameObject* Object(const std::string& path) { return Scene().FindIncludingInactive(path); }
    bool IsActive(const std::string& path);

    // Inspector reads by the game's own names ("GameManager.continueCliced").
    engine::FieldValue Read(const std::string& target);
    void Write(const std::string& componentField, const engine::FieldValue& value);

    game::TestAdapters& Adapters() { return adapters_; }
    LocalGamesService& GamesService() { return adapters_.GamesService(); }
    // Sets the device clock; it runs on from there with the frames.
    void SetDeviceTime(LocalTime now) { adapters_.SetDeviceTime(now); }
    LocalTime DeviceTime() const { return adapters_.DeviceTime(); }

    std::vector<std::string> Logs() const { return adapters_.CapturedLog().Lines(); }
    std::vector<std::string> TakeLogs() { return adapters_.CapturedLog().TakeLines(); }
    bool Logged(const std::string& part) const { return adapters_.CapturedLog().Contains(part); }
    std::vector<RecordedEvent> Events() const { return adapters_.Analytics().Events(); }
    std::vector<RecordedEvent> TakeEvents() { return adapters_.Analytics().TakeEvents(); }
    // The events other than the advertisement networks' ("ad_..."), which come with their loads
    // whenever a network is on, whatever the test is about.
    std::vector<RecordedEvent> GameEvents() const;
    std::vector<std::string> EventNames() const;

private:
    static std::unique_ptr<LocalSettings> MakeSettings(const Setup& setup, MemorySettings*& keep);
    // Scripts the cloud's start-up before the game, whose backend signs in as it is made.
    static game::TestAdapters& ScriptCloud(game::TestAdapters& adapters, const Setup& setup);

    MemorySettings* settings_ = nullptr;
    game::TestAdapters adapters_;
    game::GameRuntime runtime_;
};

}  // namespace vortello::testing
