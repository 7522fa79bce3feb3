#pragma once

#include <cstdint>
#include <memory>

#include "adapters/capturing_log.h"
#include "adapters/fixed_clock.h"
#include "adapters/queued_main_loop.h"
#include "adapters/recording_analytics.h"
#include "adapters/seeded_crypto.h"
#include "engine/scene.h"
#include "platform/local_settings.h"
#include "platform/random.h"
#include "platform/services.h"

namespace vortello::game {

// One running game without a window: the scene, the chosen adapters and the frame loop at a fixed
// 1/60 s. The device clock is a settable clock that runs on with the frames, so runs repeat and a
// day can be moved forward. Tests, the simulator and benchmarks all run the game through this.
class GameRuntime {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    struct Options {
        std::uint64_t seed = 1;
        LocalTime startTime{};
        bool echoLog = false;  // also write log lines to stderr as they come
    };

    // The settings store is the caller's choice (in memory for tests, a file for the simulator).
    GameRuntime(Options options, std::unique_ptr<LocalSettings> settings);
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;
    ~GameRuntime();

    void Frame();
    void Frames(int count);

    engine::Scene& Scene() { return *scene_; }
    Services& Service() { return services_; }
    // Sets the device clock; it runs on from there with the frames.
    void SetDeviceTime(LocalTime now);
    LocalTime DeviceTime() const { return clock_.LocalNow(); }
    CapturingLog& CapturedLog() { return log_; }
    const CapturingLog& CapturedLog() const { return log_; }
    RecordingAnalytics& Analytics() { return analytics_; }
    const RecordingAnalytics& Analytics() const { return analytics_; }
    QueuedMainLoop& MainLoop() { return mainLoop_; }
    LocalSettings& Settings() { return *settings_; }

private:
    FixedClock clock_;
    LocalTime clockBase_;
    std::int64_t framesSinceClockBase_ = 0;
    CapturingLog log_;
    RecordingAnalytics analytics_;
    SeededCrypto crypto_;
    QueuedMainLoop mainLoop_;
    Random random_;
    std::unique_ptr<LocalSettings> settings_;
    Services services_;
    std::unique_ptr<engine::Scene> scene_;
};

}  // namespace vortello::game
