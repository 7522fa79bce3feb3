#pragma once

#include "engine/scene.h"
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
    virtual void Attach(engine::Scene& scene);

protected:
    Services services_;
};

}  // namespace vortello::game
