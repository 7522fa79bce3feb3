#pragma once

#include <utility>

#include "engine/scene.h"
#include "game/deployment_file.h"
#include "platform/services.h"

namespace vortello::game {

// The adapters one runtime runs on, chosen by the composition root: the test set (tests and the
// simulator) or the desktop set (players). The set owns its adapters; `Service()` hands them to
// the components.
class AdapterSet {
public:
    virtual ~AdapterSet() = default;

    Services& Service() { return services_; }
    // Called by the runtime before each frame with the game time it steps; a game-time clock moves
    // on with it, a real clock ignores it.
    virtual void BeforeFrame(double frameSeconds) = 0;
    // Called once the scene exists, before the game is built into it: the scene's caught failures go
    // to the set's crash reporting, which logs them.
    // The scene's deployment settings are applied then too, as each world has its own.
    virtual void Attach(engine::Scene& scene);

    // Deployment settings for the runtimes built later, already checked (see DeploymentProblems).
    void SetDeployment(DeploymentValues values) { deployment_ = std::move(values); }

protected:
    Services services_;

private:
    DeploymentValues deployment_;
};

}  // namespace vortello::game
