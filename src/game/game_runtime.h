#pragma once

#include <memory>

#include "engine/scene.h"
#include "game/adapter_set.h"
#include "platform/services.h"

namespace vortello::game {

// One running game: the scene built on the adapters the composition root chose, stepped at a fixed
// 1/60 s. Tests, the simulator, benchmarks and the desktop game all run the game through this; the
// caller owns the adapter set, which must outlive the runtime.
class GameRuntime {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit GameRuntime(AdapterSet& adapters);
    GameRuntime(const GameRuntime&) = delete;
    GameRuntime& operator=(const GameRuntime&) = delete;
    ~GameRuntime();

    void Frame();
    void Frames(int count);

    // Makes this runtime's world current, so its shared instances are the ones reached.
    engine::Scene& Scene() {
        scene_->MakeCurrent();
        return *scene_;
    }
    Services& Service() { return adapters_.Service(); }
    AdapterSet& Adapters() { return adapters_; }
    // The adapter set as the type the caller chose (throws std::bad_cast for another set).
    template <class Set>
    Set& AdaptersAs() {
        return dynamic_cast<Set&>(adapters_);
    }
    LocalSettings& Settings() { return *adapters_.Service().settings; }

private:
    AdapterSet& adapters_;
    std::unique_ptr<engine::Scene> scene_;
};

}  // namespace vortello::game
