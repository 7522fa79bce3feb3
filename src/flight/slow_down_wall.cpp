/*
 * Answers a press on the slow-down button. When the progress shows stock left, it logs the use,
 * takes one from the stock, raises the use counter, has the wall manager slow the walls, then
 * checks missions and saves. The button is switched off afterwards. Each neighbour is reached
 * through its shared instance and skipped when there is none.
 */
#include "flight/slow_down_wall.h"

#include "accounts/user.h"
#include "engine/inspector.h"
#include "flight/game_manager.h"
#include "flight/wall_manager.h"
#include "progress/checked_math.h"
#include "progress/cloud_variables.h"
#include "progress/missions.h"
#include "progress/progress_saves.h"

namespace vortello {

void SlowDownWall::ListMethods(engine::MethodList& methods) {
    methods.Add("OnPointerDown", [this] { OnPointerDown(); });
}

void SlowDownWall::Start() {
    ClaimInstance(this);
}

void SlowDownWall::OnDestroy() {
    ReleaseInstance(this);
}

void SlowDownWall::OnPointerDown() {
    CloudVariables* progress = CloudVariables::instance;
    GameManager* game = GameManager::instance;
    if (progress != nullptr && progress->wallSpeedCount > 0) {
        if (services_ != nullptr && services_->analytics != nullptr) {
            const std::string userId = User::instance != nullptr ? User::instance->GetUserId() : "";
            services_->analytics->LogEvent("game_slow_down", {{"userid", userId}});
        }
        if (game != nullptr) game->slowDownUsed = true;
        progress->wallSpeedCount -= 1;
        // The counter comes from the save and may already sit at the top of the int range.
        if (!AddHeld(progress->slowDownUsedCounter, 1) && services_ != nullptr && services_->log != nullptr)
            services_->log->Warning("App: SlowDownWall: slowDownUsedCounter held at " +
                                    std::to_string(progress->slowDownUsedCounter));
        if (WallManager::instance != nullptr) WallManager::instance->SlowDownWalls();
        if (Missions::instance != nullptr) Missions::instance->CheckMissionComplete();
        // Saved last, so the write comes after the stock and the counter have changed and the
        // missions were checked.
        if (ProgressSaves::instance != nullptr) ProgressSaves::instance->SaveProgress();
    }
    // Outside the stock check, so a press with nothing to spend reaches it too.
    if (game != nullptr) game->EnableDisableSlowDownWall(false);
}

}  // namespace vortello
