#include "flight/wall_manager.h"

#include "engine/inspector.h"

namespace vortello {

void WallManager::ListFields(engine::FieldList& fields) {
    fields.Add("isGamePaused", isGamePaused);
    fields.Add("slowDownWall", slowDownWall);
}

void WallManager::ListMethods(engine::MethodList& methods) {
    methods.AddWithArguments("ResetWalls", 1, [this](const engine::FieldArray& args) {
        ResetWalls(args[0].AsBool().value_or(true));
        return std::nullopt;
    });
    methods.Add("SlowDownWallsAfterContinue", [this] { SlowDownWallsAfterContinue(); });
    methods.Add("startPause", [this] { startPause(); });
    methods.Add("endPause", [this] { endPause(); });
}

void WallManager::Start() {
    if (services_ != nullptr && services_->log != nullptr) services_->log->Info("App: WallManager: Start!");
    instance = this;
    isGamePaused = false;
    slowDownWall = false;
}

void WallManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// No walls exist yet, so there is nothing to remove or re-time.
void WallManager::ResetWalls(bool) {}

void WallManager::SlowDownWallsAfterContinue() {}

}  // namespace vortello
