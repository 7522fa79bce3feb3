#pragma once

namespace vortello::game {
class GameRuntime;
}

namespace vortello::sim {

// Flies the craft: before each frame it looks at the walls ahead and decides whether to tap.
class Pilot {
public:
    virtual ~Pilot() = default;
    // Queues a tap for the coming frame when the craft needs one.
    virtual void BeforeFrame(game::GameRuntime& runtime) = 0;
};

}  // namespace vortello::sim
