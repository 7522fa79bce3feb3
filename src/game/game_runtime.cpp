#include "game/game_runtime.h"

#include <chrono>

#include "game/game_builder.h"

namespace vortello::game {

GameRuntime::GameRuntime(Options options, std::unique_ptr<LocalSettings> settings)
    : clock_(options.startTime),
      clockBase_(options.startTime),
      log_(options.echoLog),
      crypto_(options.seed),
      random_(options.seed),
      settings_(std::move(settings)) {
    services_.clock = &clock_;
    services_.settings = settings_.get();
    services_.log = &log_;
    services_.analytics = &analytics_;
    services_.crypto = &crypto_;
    services_.mainLoop = &mainLoop_;
    services_.random = &random_;
    scene_ = std::make_unique<engine::Scene>();
    // Completions posted by adapters run at the start of the next frame, on the main loop.
    scene_->AddFrameStartHook([this] { mainLoop_.Drain(); });
    BuildGame(*scene_, services_);
}

GameRuntime::~GameRuntime() {
    // Components may still talk to the adapters while the scene is torn down.
    scene_.reset();
}

void GameRuntime::SetDeviceTime(LocalTime now) {
    clockBase_ = now;
    framesSinceClockBase_ = 0;
    clock_.Set(now);
}

void GameRuntime::Frame() {
    // Counted from the last set time so that 60 frames are exactly one second of device time.
    ++framesSinceClockBase_;
    const auto elapsed = std::chrono::milliseconds(framesSinceClockBase_ * 1000 / 60);
    clock_.Set(clockBase_ + elapsed);
    scene_->Step(kFrameSeconds);
}

void GameRuntime::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

}  // namespace vortello::game
