#include "game/game_runtime.h"

#include "game/game_builder.h"
#include "platform/main_loop.h"

namespace vortello::game {

GameRuntime::GameRuntime(AdapterSet& adapters) : adapters_(adapters), scene_(std::make_unique<engine::Scene>()) {
    adapters_.Attach(*scene_);
    // Completions posted by adapters run at the start of the next frame, on the main loop.
    MainLoop* mainLoop = adapters_.Service().mainLoop;
    scene_->AddFrameStartHook([mainLoop] { mainLoop->Drain(); });
    BuildGame(*scene_, adapters_.Service());
}

GameRuntime::~GameRuntime() {
    // Components may still talk to the adapters while the scene is torn down.
    scene_.reset();
}

void GameRuntime::Frame() {
    adapters_.BeforeFrame(kFrameSeconds);
    scene_->Step(kFrameSeconds);
}

void GameRuntime::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

}  // namespace vortello::game
