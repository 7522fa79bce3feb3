#pragma once

#include <vector>

#include "engine/math.h"

namespace vortello::engine {

class GameObject;

// Pointer input of one frame. Presenters and tests queue taps before a frame; the scene makes them
// the frame's taps when the frame starts and clears them when it ends.
class Input {
public:
    // A tap (touch or left click) at a screen point during the next frame.
    void QueueTap(Vector2 screenPoint);
    // A press on a specific control during the next frame; the pointer goes to the control's centre.
    void QueuePress(GameObject& control);
    void SetPointerPosition(Vector2 screenPoint) { pointer_ = screenPoint; }

    bool TapThisFrame() const { return !taps_.empty(); }
    const std::vector<Vector2>& Taps() const { return taps_; }
    Vector2 PointerPosition() const { return pointer_; }

private:
    friend class Scene;
    void BeginFrame();
    void EndFrame() { taps_.clear(); presses_.clear(); }

    std::vector<Vector2> queuedTaps_;
    std::vector<GameObject*> queuedPresses_;
    std::vector<Vector2> taps_;
    std::vector<GameObject*> presses_;
    Vector2 pointer_;
};

}  // namespace vortello::engine
